#pragma once
#include <functional>

#include <QString>
#include <QWidget>

class QLabel;

// The picture behind the screen: the built-in default (Image2) or a loaded file (Image1),
// both at the top-left corner of the main window's client area, under the screen surfaces.
class Skin_Layer : public QWidget {
    Q_OBJECT
public:
    explicit Skin_Layer(QWidget* main_window);
    void Load_Skin();     // "Load...": open-file dialog, then the chosen picture
    void Default_Skin();  // "Mirtal (default)"
    // Both pictures shown at this scale of their own sizes (1: as they are), with the picture of
    // the screen when the window is too small for the layout.
    void Set_Scale(qreal scale);

    QLabel* Image1;  // the picture loaded last, at its own size
    QLabel* Image2;  // the built-in 800x600 default

private:
    void Lay_Out();
    qreal scale_ = 1;
};

// The open-file dialog of "Load...": takes the parent and the filter list, returns the chosen
// file's full name or an empty one for Cancel. Tests replace it so that no dialog waits.
using Skin_Chooser = std::function<QString(QWidget* parent, const QString& filters)>;
extern Skin_Chooser Choose_Skin_File;

// The built-in default skin, drawn by the program.
QPixmap Default_Skin_Picture();

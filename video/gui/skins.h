#pragma once
#include <QWidget>

// The picture behind the screen: the built-in default (Image2) or a loaded file (Image1).
class Skin_Layer : public QWidget {
    Q_OBJECT
public:
    explicit Skin_Layer(QWidget* main_window);
    void Load_Skin();     // "Load...": open-file dialog, then the chosen picture
    void Default_Skin();  // "Mirtal (default)"
};

#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Options: the frame skip, typed, stored in the settings file and applied.
class Options_Form : public QDialog {
    Q_OBJECT
public:
    explicit Options_Form(QWidget* main_window);

    QTabWidget* SSTab1;  // the tab strip: "General Options" and "Controls"
    QLineEdit* Text3;    // the frame skip, 0..20
    QPushButton* Command3;  // "Let's Save", the default button
    QPushButton* Command4;  // "Cancelar"

private:
    void Save();
};

// View, "Options": modeless; filled from the settings file at each opening.
void Show_Options(QWidget* main_window);

// The dialog while it exists (hidden or shown), or nullptr.
Options_Form* Options_Window();

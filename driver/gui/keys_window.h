#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// Teclas ("keys"): which key does what.
class Keys_Form : public QDialog {
public:
    explicit Keys_Form(QWidget* main_window);
    QLabel* Labels[5];  // "A = Select", "Z = Button A", "Cursor Keys = Pad", "S = Start", "X = Button B"
    QPushButton* OK;
};

// Help, "&Keys": modal, centred on the main window.
void Show_Keys(QWidget* main_window);

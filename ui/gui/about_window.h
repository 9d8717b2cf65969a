#pragma once
#include <array>

#include <QDialog>

class QLabel;
class QPushButton;

// About: remarks on the program and its makers, and two joke buttons.
class About_Form : public QDialog {
    Q_OBJECT
public:
    explicit About_Form(QWidget* main_window);

    std::array<QLabel*, 4> Labels;  // Label1 .. Label4
    QLabel* Image1;
    QPushButton* command1;  // "&We Rulz !"
    QPushButton* Command2;  // "We Sux !"
};

// Builds the window (not shown).
About_Form* Make_About(QWidget* main_window);

// The red-on-black 100x32 picture of the window, drawn by the program.
QPixmap About_Picture();

// Help, "&About Mirtal 32": modal.
void Show_About(QWidget* main_window);

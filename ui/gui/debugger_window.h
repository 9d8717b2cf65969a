#pragma once
#include <array>
#include <string>

#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

// The debugger: register and disassembly boxes, Registros and Disa (Spanish for registers and
// disassembly), and four buttons, Boton_Paso ("step button"), that only set Debug_Cmd; the frame
// loop fills the boxes.
class Debugger_Form : public QWidget {
    Q_OBJECT
public:
    explicit Debugger_Form(QWidget* main_window);

    QPlainTextEdit* Registros;
    QPlainTextEdit* Disa;
    std::array<QFrame*, 2> Bars;               // bracket the fourth line of Disa
    std::array<QPushButton*, 4> Boton_Paso;  // Step, Run, BreakPt, Close: Debug_Cmd := index + 1
};

// The one debugger window of the run, created on first use and then only shown and hidden.
void Debugger_Window_Show(QWidget* main_window);
void Debugger_Window_Hide();
// The two boxes' texts (see Debugger_Text); the bars move to the fourth line of Disa.
void Debugger_Window_Fill(const std::string& registros, const std::string& disa);

// The window, or nullptr before its first use.
Debugger_Form* Debugger_Window();

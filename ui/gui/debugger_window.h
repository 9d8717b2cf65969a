#pragma once
#include <string>
class QWidget;

// The one debugger window of the run, created on first use and then only shown and hidden.
void Debugger_Window_Show(QWidget* main_window);
void Debugger_Window_Hide();
void Debugger_Window_Fill(const std::string& registros, const std::string& disa);

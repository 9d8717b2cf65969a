#pragma once
class QWidget;

// View, "Options": modeless; filled from the settings file at each opening.
void Show_Options(QWidget* main_window);

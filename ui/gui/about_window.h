#pragma once
class QWidget;

// Help, "&About Mirtal 32": modal.
void Show_About(QWidget* main_window);

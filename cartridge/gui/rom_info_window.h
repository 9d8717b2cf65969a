#pragma once
class QWidget;

// File, "ROM Info...": modal, filled once from the cartridge fields at opening.
void Show_ROM_Info(QWidget* main_window);

#pragma once
#include <array>

#include <QDialog>

class QLabel;

// rominfo ("ROM information"): the header facts of the cartridge file read last, as captions
// and values.
class ROM_Info_Form : public QDialog {
    Q_OBJECT
public:
    explicit ROM_Info_Form(QWidget* main_window);

    std::array<QLabel*, 12> Captions{};  // row 9 is empty and has none
    std::array<QLabel*, 12> Values{};    // rows 1 and 9 have none
};

// Builds the window filled from the cartridge fields as they are now (not shown).
ROM_Info_Form* Make_ROM_Info(QWidget* main_window);

// File, "ROM Info...": modal, filled once from the cartridge fields at opening.
void Show_ROM_Info(QWidget* main_window);

#include "cartridge/gui/rom_info_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include "core/machine_state.h"

namespace {

QString Yes_No(uint8_t flag) { return flag == 1 ? "Yes !" : "No"; }

QString Number(long value) { return QString::number(value); }

// Row r (0-based) of the two columns, 24 pixels apart.
QLabel* Cell(QWidget* parent, const QString& text, int left, int width, int row) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, 8 + 24 * row, width, 17);
    return label;
}

}  // namespace

ROM_Info_Form::ROM_Info_Form(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint) {
    setWindowTitle("Mirtal Game Information");
    resize(295, 300);
    const char* captions[12] = {"Rom Name : Not yet", "Int. Name : ", "Real Size :", "PRG Pages :",
                                "CHR Pages :", "Size :", "Mapper #:", "Mirror Vert.",
                                nullptr, "Battery :", "Trainer :", "4 screens :"};
    const iNES_Header& h = NES.NES_Header;
    const QString values[12] = {
        {},
        QString::fromLatin1(NES.ROM_InternalName.data(), qsizetype(NES.ROM_InternalName.size())),
        Number(NES.ROM_RealSize),
        Number(h.PRG_Pages),
        Number(h.CHR_Pages),
        "PRG*16K+CHR*8K=" + Number(NES.ROM_Size),
        Number(NES.Mapper_Num),
        Yes_No(NES.Mirror_Vert),
        {},
        Yes_No(NES.Has_Battery),
        Yes_No(NES.Has_Trainer),
        Yes_No(NES.Four_Screen)};
    for (int row = 0; row < 12; ++row) {
        // The first row has no value, so its fixed caption may use the value column too.
        if (captions[row]) Captions[row] = Cell(this, captions[row], 8, row == 0 ? 201 : 81, row);
        // Every value gets the width of the widest, so "PRG*16K+CHR*8K=" and its number, or a
        // long title, are not cut off.
        if (row != 0 && row != 8) Values[row] = Cell(this, values[row], 96, 193, row);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ROM_Info_Form* Make_ROM_Info(QWidget* main_window) { return new ROM_Info_Form(main_window); }

// Discarded on closing: each opening reads the fields afresh.
void Show_ROM_Info(QWidget* main_window) {
    QPointer<ROM_Info_Form> form = Make_ROM_Info(main_window);
    form->exec();
    delete form;
}

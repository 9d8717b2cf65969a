#include "cartridge/mapper.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/contact.h"
#include "core/host.h"
#include "core/interrupts.h"
#include "core/machine_state.h"

namespace {

constexpr int PRG_Page = 16384;
constexpr int CHR_Page = 8192;

// Copies count bytes of the image from index from on. Only image bytes that ROM_Data really
// holds are read (its last element is the byte after the image), so a header that no longer
// matches the data, as after a preview of another file, cannot make this read past it.
template <std::size_t N>
void Copy_ROM(std::array<uint8_t, N>& mem, int addr, int from, int count) {
    const int held = std::min<int>(NES.ROM_Size, int(NES.ROM_Data.size()) - 1);
    for (int i = 0; i < count; ++i) {
        const int src = from + i;
        if (src >= 0 && src < held) mem[addr + i] = NES.ROM_Data[src];
    }
}

void Place_PRG_1_Or_2() {
    if (NES.NES_Header.PRG_Pages == 1) {
        Copy_ROM(NES.CPU_Mem, 0xC000, 0, PRG_Page);
        Copy_ROM(NES.CPU_Mem, 0x8000, 0, PRG_Page);
    } else {
        Copy_ROM(NES.CPU_Mem, 0x8000, 0, 2 * PRG_Page);
    }
}

// The last 8 KiB of the image: with two character pages, the second.
void Place_Last_CHR() { Copy_ROM(NES.PPU_Mem, 0x0000, NES.ROM_Size - CHR_Page, CHR_Page); }

void Finish() {
    Reset_CPU();
    NES.ROM_Ready = true;
    NES.Menu_Start_Enabled = true;
    NES.Menu_Pause_Enabled = false;
    NES.Menu_Pause_Checked = false;
    NES.Menu_Reset_Enabled = false;
    The_Host->Menu_Changed();
}

bool Refuse_Pages(bool accepted, const std::string& text, const std::string& title) {
    if (!accepted) The_Host->Message_Box(text, title, Message_Icon::Error);
    return !accepted;
}

}  // namespace

void Rcheck_Mapper() {
    switch (NES.Mapper_Num) {
        case 0: Place_Mapper0(); break;
        case 64:  // BY DESIGN: read as mapper 0, their bank switching left out
        case 65:
            NES.Mapper_Num = 0;
            Place_Mapper0();
            break;
        case 113: Place_Mapper113(); break;
        default:
            The_Host->Message_Box(
                "Sorry, but this version don't support Mapper # " + std::to_string(NES.Mapper_Num) +
                    " please e-mail us, telling which game you tried to load with Mirtal, and we maybe will "
                    "make support for it first. E-mail: " +
                    Mapper_Report_Email + ",",
                "This game will not run yet ;(", Message_Icon::None);
    }
}

void Place_Mapper0() {
    const int prg = NES.NES_Header.PRG_Pages, chr = NES.NES_Header.CHR_Pages;
    const std::string lead = "Mirtal 32 don't know how to handle ROMs of Mapper 0 with ";
    if (Refuse_Pages(prg == 1 || prg == 2, lead + std::to_string(prg) + " PRG pages !", "God Damn !...")) return;
    if (Refuse_Pages(chr == 1 || chr == 2, lead + std::to_string(chr) + " CHR pages !", "Ó Fezes !")) return;
    Place_PRG_1_Or_2();
    Place_Last_CHR();
    Finish();
}

void Place_Mapper113() {
    const int prg = NES.NES_Header.PRG_Pages, chr = NES.NES_Header.CHR_Pages;
    const std::string lead = "Mirtal 32 não sabe como lidar com ROMs com ";
    if (Refuse_Pages(prg >= 1 && prg <= 8, lead + std::to_string(prg) + " páginas de PRG !", "Ah não...")) return;
    if (Refuse_Pages(chr >= 1 && chr <= 8, lead + std::to_string(chr) + " páginas de CHR !", "Puta merda !"))
        return;
    // Larger boards start with their first banks selected: the first 32 KiB of program
    // and the first 8 KiB of character data.
    if (prg <= 2)
        Place_PRG_1_Or_2();
    else
        Copy_ROM(NES.CPU_Mem, 0x8000, 0, 2 * PRG_Page);
    if (chr <= 2)
        Place_Last_CHR();
    else
        Copy_ROM(NES.PPU_Mem, 0x0000, prg * PRG_Page, CHR_Page);
    Finish();
}

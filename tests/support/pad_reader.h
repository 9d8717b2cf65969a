#pragma once
// A cartridge that shows in its trace which buttons each frame read.
#include "tests/support/ines_image.h"

// Reset at $8000 turns the NMI on and waits; the NMI at $9000 (in pass 28 of each frame)
// strobes the joypad and reads its eight buttons; $8100 holds an undefined opcode. One program
// page, seen at $8000 and $C000, and an empty character page.
inline Ines_Image Pad_Reader() {
    Ines_Image c;
    c.Fill_PRG(0xEA);
    c.Code(0x8000, {0xA9, 0x80, 0x8D, 0x00, 0x20, 0x4C, 0x05, 0x80});
    c.Code(0x9000, {0xA9, 0x01, 0x8D, 0x16, 0x40, 0xA9, 0x00, 0x8D, 0x16, 0x40});
    for (int i = 0; i < 8; ++i) c.Code(0x900A + 3 * i, {0xAD, 0x16, 0x40});
    c.Code(0x9022, {0x40});
    c.Code(0x8100, {0x02});
    c.Vectors(0x9000, 0x8000, 0x8000);
    return c;
}

#pragma once
// Mnemonic, addressing mode and cycles of each opcode, as one constant grid. Start-up copies it
// into NES.Opcode_Table, where the disassembler and the debugger read it; the interpreter reads
// the same grid at compile time and builds one handler per opcode from it.
#include <array>
#include <cstdint>

#include "core/machine_state.h"

namespace opcode_grid {
constexpr int16_t AbX = Addr_Abs_X, Imm = Addr_Immediate, Rel = Addr_Relative, AbY = Addr_Abs_Y,
                  Abs = Addr_Absolute, Zp = Addr_Zero_Page, ZpX = Addr_Zero_Page_X,
                  ZpY = Addr_Zero_Page_Y, Imp = Addr_Implied, IzX = Addr_Indirect_X,
                  IzY = Addr_Indirect_Y, Ind = Addr_Indirect;
constexpr Opcode_Entry Udf{"---", Addr_Unknown, 0};
}  // namespace opcode_grid

// Row = high digit of the opcode, column = low digit.
// BY DESIGN: immediate rows charge 3 cycles and the zero-page stores $84-$86 charge 2, not the
// console's 2 and 3; the slices' timing, and the games' waits on it, are built around these counts.
inline constexpr std::array<Opcode_Entry, 256> Opcode_Grid = [] {
    using namespace opcode_grid;
    return std::array<Opcode_Entry, 256>{{
  //x0            x1            x2            x3            x4            x5            x6            x7            x8            x9            xA            xB            xC            xD            xE            xF
    {"BRK",Imp,7},{"ORA",IzX,6},Udf,          Udf,          {"TSB",Zp,5}, {"ORA",Zp,3}, {"ASL",Zp,5}, Udf,          {"PHP",Imp,3},{"ORA",Imm,3},{"ASL",Imp,2},Udf,          {"TSB",Abs,4},{"ORA",Abs,4},{"ASL",Abs,6},Udf,  // 0x
    {"BPL",Rel,2},{"ORA",IzY,5},Udf,          Udf,          Udf,          {"ORA",ZpX,4},{"ASL",ZpX,6},Udf,          {"CLC",Imp,2},{"ORA",AbY,4},Udf,          Udf,          Udf,          {"ORA",AbX,4},{"ASL",AbX,7},Udf,  // 1x
    {"JSR",Abs,6},{"AND",IzX,6},Udf,          Udf,          {"BIT",Zp,3}, {"AND",Zp,3}, {"ROL",Zp,5}, Udf,          {"PLP",Imp,4},{"AND",Imm,3},{"ROL",Imp,2},Udf,          {"BIT",Abs,4},{"AND",Abs,4},{"ROL",Abs,6},Udf,  // 2x
    {"BMI",Rel,2},{"AND",IzY,5},Udf,          Udf,          Udf,          {"AND",ZpX,4},{"ROL",ZpX,6},Udf,          {"SEC",Imp,2},{"AND",AbY,4},Udf,          Udf,          Udf,          {"AND",AbX,4},{"ROL",AbX,7},Udf,  // 3x
    {"RTI",Imp,6},{"EOR",IzX,6},Udf,          Udf,          Udf,          {"EOR",Zp,3}, {"LSR",Zp,5}, Udf,          {"PHA",Imp,3},{"EOR",Imm,3},{"LSR",Imp,2},Udf,          {"JMP",Abs,3},{"EOR",Abs,4},{"LSR",Abs,6},Udf,  // 4x
    {"BVC",Rel,2},{"EOR",IzY,5},Udf,          Udf,          Udf,          {"EOR",ZpX,4},{"LSR",ZpX,6},Udf,          {"CLI",Imp,2},{"EOR",AbY,4},Udf,          Udf,          Udf,          {"EOR",AbX,4},{"LSR",AbX,7},Udf,  // 5x
    {"RTS",Imp,6},{"ADC",IzX,6},Udf,          Udf,          Udf,          {"ADC",Zp,3}, {"ROR",Zp,5}, Udf,          {"PLA",Imp,4},{"ADC",Imm,3},{"ROR",Imp,2},Udf,          {"JMP",Ind,5},{"ADC",Abs,4},{"ROR",Abs,6},Udf,  // 6x
    {"BVS",Rel,2},{"ADC",IzY,5},Udf,          Udf,          Udf,          {"ADC",ZpX,4},{"ROR",ZpX,6},Udf,          {"SEI",Imp,2},{"ADC",AbY,4},Udf,          Udf,          Udf,          {"ADC",AbX,4},{"ROR",AbX,7},Udf,  // 7x
    Udf,          {"STA",IzX,6},Udf,          {"STA",Zp,4}, {"STY",Zp,2}, {"STA",Zp,2}, {"STX",Zp,2}, Udf,          {"DEY",Imp,2},Udf,          {"TXA",Imp,2},Udf,          {"STY",Abs,4},{"STA",Abs,4},{"STX",Abs,4},Udf,  // 8x
    {"BCC",Rel,2},{"STA",IzY,6},Udf,          Udf,          {"STY",ZpX,4},{"STA",ZpX,4},{"STX",ZpY,4},Udf,          {"TYA",Imp,2},{"STA",AbY,5},{"TXS",Imp,2},Udf,          Udf,          {"STA",AbX,5},Udf,          Udf,  // 9x
    {"LDY",Imm,3},{"LDA",IzX,6},{"LDX",Imm,3},Udf,          {"LDY",Zp,3}, {"LDA",Zp,3}, {"LDX",Zp,3}, Udf,          {"TAY",Imp,2},{"LDA",Imm,3},{"TAX",Imp,2},Udf,          {"LDY",Abs,4},{"LDA",Abs,4},{"LDX",Abs,4},Udf,  // Ax
    {"BCS",Rel,2},{"LDA",IzY,5},Udf,          Udf,          {"LDY",ZpX,4},{"LDA",ZpX,4},{"LDX",ZpY,4},Udf,          {"CLV",Imp,2},{"LDA",AbY,4},{"TSX",Imp,2},Udf,          {"LDY",AbX,4},{"LDA",AbX,4},{"LDX",AbY,4},Udf,  // Bx
    {"CPY",Imm,3},{"CMP",IzX,6},Udf,          Udf,          {"CPY",Zp,3}, {"CMP",Zp,3}, {"DEC",Zp,5}, Udf,          {"INY",Imp,2},{"CMP",Imm,3},{"DEX",Imp,2},Udf,          {"CPY",Abs,4},{"CMP",Abs,4},{"DEC",Abs,6},Udf,  // Cx
    {"BNE",Rel,2},{"CMP",IzY,5},Udf,          Udf,          Udf,          {"CMP",ZpX,4},{"DEC",ZpX,6},Udf,          {"CLD",Imp,2},{"CMP",AbY,4},Udf,          Udf,          Udf,          {"CMP",AbX,4},{"DEC",AbX,7},Udf,  // Dx
    {"CPX",Imm,3},{"SBC",IzX,6},Udf,          Udf,          {"CPX",Zp,3}, {"SBC",Zp,3}, {"INC",Zp,5}, Udf,          {"INX",Imp,2},{"SBC",Imm,3},{"NOP",Imp,2},Udf,          {"CPX",Abs,4},{"SBC",Abs,4},{"INC",Abs,6},Udf,  // Ex
    {"BEQ",Rel,2},{"SBC",IzY,5},Udf,          Udf,          Udf,          {"SBC",ZpX,4},{"INC",ZpX,6},Udf,          {"SED",Imp,2},{"SBC",AbY,4},Udf,          Udf,          Udf,          {"SBC",AbX,4},{"INC",AbX,7},Udf,  // Fx
    }};
}();

// Fills NES.Opcode_Table from the grid.
void Build_Opcode_Table();

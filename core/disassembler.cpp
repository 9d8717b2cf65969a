#include "core/disassembler.h"

#include "core/machine_state.h"

Disasm_Work_Record Disasm_Work;

std::string Hex(uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return s;
}

std::string Hex2(uint32_t v) { return ("00" + Hex(v)).substr(Hex(v).size()); }
std::string Hex4(uint32_t v) { return ("0000" + Hex(v)).substr(Hex(v).size()); }

namespace {

// Bytes of each mode after the opcode.
int Operand_Bytes(int16_t mode) {
    switch (mode) {
    case Addr_Abs_X: case Addr_Abs_Y: case Addr_Absolute: case Addr_Indirect: return 2;
    case Addr_Immediate: case Addr_Relative: case Addr_Zero_Page: case Addr_Zero_Page_X:
    case Addr_Zero_Page_Y: case Addr_Indirect_X: case Addr_Indirect_Y: return 1;
    default: return 0;
    }
}

}  // namespace

// Reads the image directly, so showing code never touches a port. The bytes are read where
// the interpreter reads them: after an opcode at $FFFF they come from $0000 on.
std::string Disassemble_Line() {
    auto& w = Disasm_Work;
    const int32_t a = NES.Reg_PC & 0xFFFF;
    const uint8_t op = NES.CPU_Mem[a];
    NES.Cur_Opcode = op;
    const Opcode_Entry& entry = NES.Opcode_Table[op];
    w.Line_Text = Hex4(a) + "          : " + entry.Mnemonic + " ";
    w.Start_Addr = a;
    const int32_t p = (a + 1) & 0xFFFF;
    const int32_t lo = NES.CPU_Mem[p];
    const int32_t word = lo + 256 * NES.CPU_Mem[p + 1];
    switch (entry.Mode) {
    case Addr_Abs_X:
        NES.Eff_Addr = (word + NES.Reg_X) & 0xFFFF;
        w.Line_Text += "$" + Hex(word) + ",X";
        break;
    case Addr_Immediate:
        NES.Eff_Addr = p;
        w.Line_Text += "#$" + Hex(lo);
        break;
    case Addr_Relative:
        w.Branch_Offset = static_cast<int8_t>(lo);
        w.Line_Text += "$" + Hex((p + 1 + w.Branch_Offset) & 0xFFFF);
        break;
    case Addr_Abs_Y:
        NES.Eff_Addr = (word + NES.Reg_Y) & 0xFFFF;
        w.Line_Text += "$" + Hex(word) + ",Y";
        break;
    case Addr_Absolute:
        NES.Eff_Addr = word;
        w.Line_Text += "$" + Hex(word);
        break;
    case Addr_Zero_Page:
        NES.Eff_Addr = lo;
        w.Line_Text += "$" + Hex(lo);
        break;
    // BY DESIGN: the indexed zero-page and indirect modes leave the operand byte itself as the
    // effective address, unindexed and not followed through the pointer; the views show only it.
    case Addr_Zero_Page_X:
        NES.Eff_Addr = lo;
        w.Line_Text += "$" + Hex(lo) + ",X";
        break;
    case Addr_Zero_Page_Y:
        NES.Eff_Addr = lo;
        w.Line_Text += "$" + Hex(lo) + ",Y";
        break;
    case Addr_Indirect_X:
        NES.Eff_Addr = lo;
        w.Line_Text += "($" + Hex(lo) + ",X)";
        break;
    case Addr_Indirect_Y:
        NES.Eff_Addr = lo;
        w.Line_Text += "($" + Hex(lo) + "),Y";
        break;
    case Addr_Indirect:  // the pointer's address, not the pointer
        NES.Eff_Addr = word;
        w.Line_Text += "($" + Hex(word) + ")";
        break;
    default:  // implied, accumulator and undefined: nothing after the mnemonic's space
        break;
    }
    const int length = 1 + Operand_Bytes(entry.Mode);
    NES.Reg_PC = (p + length - 1) & 0xFFFF;

    // The instruction's bytes go into the gap after the address, three columns apart.
    w.Byte_Column = 6;
    for (int k = 0; k < length; ++k) {
        w.Byte_Index = k == 0 ? a : p + k - 1;
        w.Line_Text.replace(w.Byte_Column - 1, 2, Hex2(NES.CPU_Mem[w.Byte_Index]));
        w.Byte_Column += 3;
    }
    return w.Line_Text;
}

std::string Register_Dump() {
    auto& d = Disasm_Work.Dump_Text;
    d = "PC=$" + Hex4(NES.Reg_PC) + "    SP=$" + Hex4(NES.Reg_S + 256) + "\r\n";
    d += "AC=$" + Hex2(NES.Reg_A) + " XR=$" + Hex2(NES.Reg_X) + " YR=$" + Hex2(NES.Reg_Y) + "\r\n";
    d += "   flags= ";
    const struct { bool on; char letter; } flags[] = {
        {NES.Flag_N, 'n'}, {NES.Flag_V, 'v'}, {false, '-'}, {NES.Flag_B, 'b'},
        {NES.Flag_D, 'd'}, {NES.Flag_I, 'i'}, {NES.Flag_Z, 'z'}, {NES.Flag_C, 'c'}};
    for (const auto& f : flags) d += f.on ? static_cast<char>(f.letter - 'a' + 'A') : f.letter;
    return d;
}

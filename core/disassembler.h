#pragma once
#include <cstdint>
#include <string>

struct Disasm_Work_Record {
    std::string Line_Text;
    int16_t Branch_Offset = 0;
    int32_t Start_Addr = 0;
    int32_t Byte_Index = 0;
    int16_t Byte_Column = 0;
    std::string Dump_Text;
};
extern Disasm_Work_Record Disasm_Work;

// The instruction at Reg_PC as one line; advances Reg_PC past it.
std::string Disassemble_Line();
// Three lines: PC and SP, A X Y, flags.
std::string Register_Dump();

// Upper-case hex without leading zeros; Hex2/Hex4 keep the last 2/4 digits of a zero-padded Hex.
std::string Hex(uint32_t v);
std::string Hex2(uint32_t v);
std::string Hex4(uint32_t v);

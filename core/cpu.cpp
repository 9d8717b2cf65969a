#include "core/cpu.h"

#include <string>

#include "core/bus.h"
#include "core/disassembler.h"
#include "core/host.h"
#include "core/machine_state.h"

Trace_Fn Trace_Hook = nullptr;

uint8_t Pack_Status() {
    return (NES.Flag_N << 7) | (NES.Flag_V << 6) | (NES.Flag_B << 4) | (NES.Flag_D << 3) |
           (NES.Flag_I << 2) | (NES.Flag_Z << 1) | NES.Flag_C;
}

void Unpack_Status(uint8_t p) {
    NES.Flag_N = p & 0x80;
    NES.Flag_V = p & 0x40;
    NES.Flag_B = p & 0x10;
    NES.Flag_D = p & 0x08;
    NES.Flag_I = p & 0x04;
    NES.Flag_Z = p & 0x02;
    NES.Flag_C = p & 0x01;
}

namespace {

// The emulation cannot go on; the host shows the message and ends the program.
void Fatal(const std::string& text, const char* title) {
    if (The_Host) The_Host->Fatal(text, title);
    NES.CPU_Fault = true;
}

void Set_ZN(uint8_t v) {
    NES.Flag_Z = v == 0;
    NES.Flag_N = v & 0x80;
}

uint8_t Read_Operand() {
    uint8_t m = Bus_Read(NES.Eff_Addr);
    NES.Operand = m;
    return m;
}

void Advance_PC(int32_t n) { NES.Reg_PC = (NES.Reg_PC + n) & 0xFFFF; }

// Operand and pointer bytes come straight from the image; Reg_PC + 1 can reach element
// 65536, which is always 0. Returns false for an opcode without a mode (undefined).
bool Resolve_Address(int16_t mode) {
    const int32_t pc = NES.Reg_PC;
    const int32_t lo = NES.CPU_Mem[pc];
    switch (mode) {
    case Addr_Abs_X:
        NES.Eff_Addr = (lo + 256 * NES.CPU_Mem[pc + 1] + NES.Reg_X) & 0xFFFF;
        Advance_PC(2);
        return true;
    case Addr_Immediate:
        NES.Eff_Addr = pc;
        Advance_PC(1);
        return true;
    case Addr_Relative:
        NES.Operand = static_cast<int8_t>(lo);
        Advance_PC(1);
        return true;
    case Addr_Abs_Y:
        NES.Eff_Addr = (lo + 256 * NES.CPU_Mem[pc + 1] + NES.Reg_Y) & 0xFFFF;
        Advance_PC(2);
        return true;
    case Addr_Absolute:
        NES.Eff_Addr = lo + 256 * NES.CPU_Mem[pc + 1];
        Advance_PC(2);
        return true;
    case Addr_Zero_Page:
        NES.Eff_Addr = lo;
        Advance_PC(1);
        return true;
    case Addr_Zero_Page_X:
        NES.Eff_Addr = (lo + NES.Reg_X) & 0xFF;
        Advance_PC(1);
        return true;
    case Addr_Zero_Page_Y:
        NES.Eff_Addr = (lo + NES.Reg_Y) & 0xFF;
        Advance_PC(1);
        return true;
    case Addr_Implied:
        return true;
    case Addr_Indirect_X: {  // the pointer's high byte at $FF + 1 is $0100: no zero-page wrap
        const int32_t p = (lo + NES.Reg_X) & 0xFF;
        NES.Eff_Addr = NES.CPU_Mem[p] + 256 * NES.CPU_Mem[p + 1];
        Advance_PC(1);
        return true;
    }
    case Addr_Indirect_Y:
        NES.Eff_Addr = (NES.CPU_Mem[lo] + 256 * NES.CPU_Mem[lo + 1] + NES.Reg_Y) & 0xFFFF;
        Advance_PC(1);
        return true;
    case Addr_Indirect: {  // the high byte comes from q + 1 even across a page
        const int32_t q = lo + 256 * NES.CPU_Mem[pc + 1];
        NES.Eff_Addr = NES.CPU_Mem[q] + 256 * NES.CPU_Mem[q + 1];
        Advance_PC(2);
        return true;
    }
    default:
        return false;
    }
}

void Branch(bool taken) {
    if (!taken) return;
    NES.Reg_PC = (NES.Reg_PC + NES.Operand) & 0xFFFF;
    NES.Cycle_Count += 1;
}

void Compare(uint8_t reg) {
    const int16_t d = reg - Read_Operand();
    NES.Operand = d;
    NES.Flag_C = d >= 0;
    NES.Flag_Z = d == 0;
    NES.Flag_N = d & 0x80;
}

void ADC() {
    const uint8_t m = Read_Operand();
    const int s = NES.Reg_A + m + NES.Flag_C;
    NES.Flag_V = ~(NES.Reg_A ^ m) & (NES.Reg_A ^ s) & 0x80;
    NES.Flag_C = s > 255;
    NES.Reg_A = s & 0xFF;
    Set_ZN(NES.Reg_A);
}

void SBC() {
    const uint8_t m = Read_Operand();
    const int d = NES.Reg_A - m - !NES.Flag_C;
    NES.Flag_V = (NES.Reg_A ^ m) & (NES.Reg_A ^ d) & 0x80;
    NES.Flag_C = d >= 0;
    NES.Reg_A = d & 0xFF;
    Set_ZN(NES.Reg_A);
}

void Load(uint8_t& reg) {
    reg = Read_Operand();
    Set_ZN(reg);
}

void Transfer(uint8_t& to, uint8_t from) {
    to = from;
    Set_ZN(to);
}

// Shifts and rotates: the same rule on the accumulator and on memory.
uint8_t ASL(uint8_t m) {
    NES.Flag_C = m & 0x80;
    const uint8_t v = m << 1;
    Set_ZN(v);
    return v;
}
uint8_t LSR(uint8_t m) {
    NES.Flag_C = m & 0x01;
    const uint8_t v = m >> 1;
    Set_ZN(v);
    return v;
}
uint8_t ROL(uint8_t m) {
    const uint8_t v = (m << 1) | NES.Flag_C;
    NES.Flag_C = m & 0x80;
    Set_ZN(v);
    return v;
}
uint8_t ROR(uint8_t m) {
    const uint8_t v = (m >> 1) | (NES.Flag_C << 7);
    NES.Flag_C = m & 0x01;
    Set_ZN(v);
    return v;
}

template <uint8_t (*Rule)(uint8_t)>
void Modify_Memory() {
    const uint8_t v = Rule(Bus_Read(NES.Eff_Addr));
    NES.Operand = v;
    Bus_Write(NES.Eff_Addr, v);
}

uint8_t Inc(uint8_t m) {
    const uint8_t v = m + 1;
    Set_ZN(v);
    return v;
}
uint8_t Dec(uint8_t m) {
    const uint8_t v = m - 1;
    Set_ZN(v);
    return v;
}

// Runs the instruction whose address Resolve_Address formed. Returns false when the
// instruction hit a fatal condition.
bool Execute(uint8_t op) {
    switch (op) {
    // Loads, stores and transfers
    case 0xA9: case 0xA5: case 0xB5: case 0xAD: case 0xBD: case 0xB9: case 0xA1: case 0xB1:
        Load(NES.Reg_A); break;
    case 0xA2: case 0xA6: case 0xB6: case 0xAE: case 0xBE:
        Load(NES.Reg_X); break;
    case 0xA0: case 0xA4: case 0xB4: case 0xAC: case 0xBC:
        Load(NES.Reg_Y); break;
    case 0x85: case 0x83: case 0x95: case 0x8D: case 0x9D: case 0x99: case 0x81: case 0x91:
        Bus_Write(NES.Eff_Addr, NES.Reg_A); break;
    case 0x86: case 0x96: case 0x8E:
        Bus_Write(NES.Eff_Addr, NES.Reg_X); break;
    case 0x84: case 0x94: case 0x8C:
        Bus_Write(NES.Eff_Addr, NES.Reg_Y); break;
    case 0xAA: Transfer(NES.Reg_X, NES.Reg_A); break;
    case 0xA8: Transfer(NES.Reg_Y, NES.Reg_A); break;
    case 0x8A: Transfer(NES.Reg_A, NES.Reg_X); break;
    case 0x98: Transfer(NES.Reg_A, NES.Reg_Y); break;
    case 0xBA: Transfer(NES.Reg_X, NES.Reg_S); break;
    case 0x9A: NES.Reg_S = NES.Reg_X; break;
    case 0xE8: Transfer(NES.Reg_X, NES.Reg_X + 1); break;
    case 0xC8: Transfer(NES.Reg_Y, NES.Reg_Y + 1); break;
    case 0xCA: Transfer(NES.Reg_X, NES.Reg_X - 1); break;
    case 0x88: Transfer(NES.Reg_Y, NES.Reg_Y - 1); break;
    case 0xE6: case 0xF6: case 0xEE: case 0xFE: Modify_Memory<Inc>(); break;
    case 0xC6: case 0xD6: case 0xCE: case 0xDE: Modify_Memory<Dec>(); break;

    // Logic and arithmetic
    case 0x29: case 0x25: case 0x35: case 0x2D: case 0x3D: case 0x39: case 0x21: case 0x31:
        Transfer(NES.Reg_A, NES.Reg_A & Read_Operand()); break;
    case 0x09: case 0x05: case 0x15: case 0x0D: case 0x1D: case 0x19: case 0x01: case 0x11:
        Transfer(NES.Reg_A, NES.Reg_A | Read_Operand()); break;
    case 0x49: case 0x45: case 0x55: case 0x4D: case 0x5D: case 0x59: case 0x41: case 0x51:
        Transfer(NES.Reg_A, NES.Reg_A ^ Read_Operand()); break;
    case 0x69: case 0x65: case 0x75: case 0x6D: case 0x7D: case 0x79: case 0x61: case 0x71:
        if (NES.Flag_D) {
            Fatal("ADC in decimal mode not implemented yet", "Mirtal 32");
            return false;
        }
        ADC(); break;
    case 0xE9: case 0xE5: case 0xF5: case 0xED: case 0xFD: case 0xF9: case 0xE1: case 0xF1:
        if (NES.Flag_D) {
            Fatal("SBC em modo decimal não implementado (ainda)", "Mirtal 32");
            return false;
        }
        SBC(); break;
    case 0xC9: case 0xC5: case 0xD5: case 0xCD: case 0xDD: case 0xD9: case 0xC1: case 0xD1:
        Compare(NES.Reg_A); break;
    case 0xE0: case 0xE4: case 0xEC: Compare(NES.Reg_X); break;
    case 0xC0: case 0xC4: case 0xCC: Compare(NES.Reg_Y); break;
    case 0x24: case 0x2C: {
        const uint8_t m = Read_Operand();
        NES.Flag_N = m & 0x80;
        NES.Flag_V = m & 0x40;
        NES.Flag_Z = (NES.Reg_A & m) == 0;
        break;
    }

    // Shifts and rotates
    case 0x0A: NES.Reg_A = ASL(NES.Reg_A); break;
    case 0x4A: NES.Reg_A = LSR(NES.Reg_A); break;
    case 0x2A: NES.Reg_A = ROL(NES.Reg_A); break;
    case 0x6A: NES.Reg_A = ROR(NES.Reg_A); break;
    case 0x06: case 0x16: case 0x0E: case 0x1E: Modify_Memory<ASL>(); break;
    case 0x46: case 0x56: case 0x4E: case 0x5E: Modify_Memory<LSR>(); break;
    case 0x26: case 0x36: case 0x2E: case 0x3E: Modify_Memory<ROL>(); break;
    case 0x66: case 0x76: case 0x6E: case 0x7E: Modify_Memory<ROR>(); break;

    // Branches, jumps and subroutines
    case 0x10: Branch(!NES.Flag_N); break;
    case 0x30: Branch(NES.Flag_N); break;
    case 0x50: Branch(!NES.Flag_V); break;
    case 0x70: Branch(NES.Flag_V); break;
    case 0x90: Branch(!NES.Flag_C); break;
    case 0xB0: Branch(NES.Flag_C); break;
    case 0xD0: Branch(!NES.Flag_Z); break;
    case 0xF0: Branch(NES.Flag_Z); break;
    case 0x4C: case 0x6C: NES.Reg_PC = NES.Eff_Addr; break;
    case 0x20: {  // pushes the address of its own last byte
        const int32_t r = (NES.Reg_PC - 1) & 0xFFFF;
        Push(r >> 8);
        Push(r & 0xFF);
        NES.Reg_PC = NES.Eff_Addr;
        break;
    }
    case 0x60: {
        const uint8_t lo = Pull();
        const uint8_t hi = Pull();
        NES.Reg_PC = (256 * hi + lo + 1) & 0xFFFF;
        break;
    }
    case 0x40: {
        NES.Reg_P = Pull();
        Unpack_Status(NES.Reg_P);
        const uint8_t lo = Pull();
        const uint8_t hi = Pull();
        NES.Reg_PC = 256 * hi + lo;
        break;
    }
    case 0x00:  // returns to the byte right after its opcode
        Push(NES.Reg_PC >> 8);
        Push(NES.Reg_PC & 0xFF);
        NES.Flag_B = true;
        NES.Reg_P = Pack_Status();
        Push(NES.Reg_P);
        NES.Flag_I = true;
        NES.Reg_PC = NES.CPU_Mem[0xFFFE] + 256 * NES.CPU_Mem[0xFFFF];
        break;

    // Stack and flags
    case 0x48: Push(NES.Reg_A); break;
    case 0x68: Transfer(NES.Reg_A, Pull()); break;
    case 0x08: NES.Reg_P = Pack_Status(); Push(NES.Reg_P); break;
    case 0x28: NES.Reg_P = Pull(); Unpack_Status(NES.Reg_P); break;
    case 0x18: NES.Flag_C = false; break;
    case 0x38: NES.Flag_C = true; break;
    case 0x58: NES.Flag_I = false; break;
    case 0x78: NES.Flag_I = true; break;
    case 0xB8: NES.Flag_V = false; break;
    case 0xD8: NES.Flag_D = false; break;
    case 0xF8: NES.Flag_D = true; break;
    case 0xEA: break;

    // TSB reads and writes back the same value, so a port sees one read and one write.
    case 0x04: case 0x0C:
        if (NES.Flag_D) {
            Fatal("TSB Opcode, not fully implemented", "Sorry !");
            return false;
        }
        Bus_Write(NES.Eff_Addr, Read_Operand());
        break;
    }
    return true;
}

void Undefined_Opcode() {
    Fatal("Oh my god ! O opcode: " + Hex(NES.Cur_Opcode) +
              " was not yet emulated and doen't work with this version of Mirtal 32 ...",
          "Mirtal 32");
}

}  // namespace

int16_t Run_CPU(int16_t budget) {
    NES.Cycle_Count = 0;
    if (NES.CPU_Fault) return budget;
    NES.Reg_PC &= 0xFFFF;  // set from outside without range checks
    while (NES.Cycle_Count <= budget) {
        if (Trace_Hook) {
            Trace_Hook();
            NES.Reg_PC &= 0xFFFF;
        }
        const uint8_t op = NES.CPU_Mem[NES.Reg_PC];
        NES.Reg_PC = (NES.Reg_PC + 1) & 0xFFFF;
        NES.Cur_Opcode = op;
        const Opcode_Entry& entry = NES.Opcode_Table[op];
        NES.Cycle_Count += entry.Cycles;
        if (!Resolve_Address(entry.Mode)) {
            Undefined_Opcode();
            break;
        }
        if (!Execute(op)) break;
    }
    return static_cast<int16_t>(budget - NES.Cycle_Count);
}

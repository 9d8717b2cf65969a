#include "core/cpu.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/bus.h"
#include "core/disassembler.h"
#include "core/host.h"
#include "core/machine_state.h"
#include "core/opcode_table.h"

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
    const uint8_t m = Bus_Read(NES.Eff_Addr);
    NES.Operand = m;
    return m;
}

void Advance_PC(int32_t n) { NES.Reg_PC = (NES.Reg_PC + n) & 0xFFFF; }

// Operand and pointer bytes come straight from the image. Reg_PC is 0..65535 here, so
// Reg_PC + 1 can reach element 65536, which is always 0.
template <int16_t Mode>
void Resolve_Address() {
    const int32_t pc = NES.Reg_PC;
    const int32_t lo = NES.CPU_Mem[pc];
    const int32_t word = lo + 256 * NES.CPU_Mem[pc + 1];
    if constexpr (Mode == Addr_Abs_X) {
        NES.Eff_Addr = (word + NES.Reg_X) & 0xFFFF;
        Advance_PC(2);
    } else if constexpr (Mode == Addr_Immediate) {
        NES.Eff_Addr = pc;
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Relative) {
        NES.Operand = static_cast<int8_t>(lo);
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Abs_Y) {
        NES.Eff_Addr = (word + NES.Reg_Y) & 0xFFFF;
        Advance_PC(2);
    } else if constexpr (Mode == Addr_Absolute) {
        NES.Eff_Addr = word;
        Advance_PC(2);
    } else if constexpr (Mode == Addr_Zero_Page) {
        NES.Eff_Addr = lo;
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Zero_Page_X) {
        NES.Eff_Addr = (lo + NES.Reg_X) & 0xFF;
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Zero_Page_Y) {
        NES.Eff_Addr = (lo + NES.Reg_Y) & 0xFF;
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Indirect_X) {  // high byte of a pointer at $FF from $0100
        const int32_t p = (lo + NES.Reg_X) & 0xFF;
        NES.Eff_Addr = NES.CPU_Mem[p] + 256 * NES.CPU_Mem[p + 1];
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Indirect_Y) {  // likewise, no wrap within page 0
        NES.Eff_Addr = (NES.CPU_Mem[lo] + 256 * NES.CPU_Mem[lo + 1] + NES.Reg_Y) & 0xFFFF;
        Advance_PC(1);
    } else if constexpr (Mode == Addr_Indirect) {  // the high byte from q + 1, even across a page
        NES.Eff_Addr = NES.CPU_Mem[word] + 256 * NES.CPU_Mem[word + 1];
        Advance_PC(2);
    } else {
        static_assert(Mode == Addr_Implied, "an addressing mode without a rule");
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

void Load(uint8_t& reg) {
    reg = Read_Operand();
    Set_ZN(reg);
}

void Transfer(uint8_t& to, uint8_t from) {
    to = from;
    Set_ZN(to);
}

void ADC() {
    const uint8_t m = Read_Operand();
    const int s = NES.Reg_A + m + NES.Flag_C;
    NES.Flag_V = ~(NES.Reg_A ^ m) & (NES.Reg_A ^ s) & 0x80;
    NES.Flag_C = s > 255;
    Transfer(NES.Reg_A, s);
}

void SBC() {
    const uint8_t m = Read_Operand();
    const int d = NES.Reg_A - m - !NES.Flag_C;
    NES.Flag_V = (NES.Reg_A ^ m) & (NES.Reg_A ^ d) & 0x80;
    NES.Flag_C = d >= 0;
    Transfer(NES.Reg_A, d);
}

void BIT() {
    const uint8_t m = Read_Operand();
    NES.Flag_N = m & 0x80;
    NES.Flag_V = m & 0x40;
    NES.Flag_Z = (NES.Reg_A & m) == 0;
}

// The value changes of shifts, rotates, INC and DEC; the same rule on A and on memory.
uint8_t ASL(uint8_t m) {
    NES.Flag_C = m & 0x80;
    return m << 1;
}
uint8_t LSR(uint8_t m) {
    NES.Flag_C = m & 0x01;
    return m >> 1;
}
uint8_t ROL(uint8_t m) {
    const uint8_t v = (m << 1) | NES.Flag_C;
    NES.Flag_C = m & 0x80;
    return v;
}
uint8_t ROR(uint8_t m) {
    const uint8_t v = (m >> 1) | (NES.Flag_C << 7);
    NES.Flag_C = m & 0x01;
    return v;
}
uint8_t INC(uint8_t m) { return m + 1; }
uint8_t DEC(uint8_t m) { return m - 1; }

template <uint8_t (*Rule)(uint8_t), int16_t Mode>
void Modify() {
    if constexpr (Mode == Addr_Implied) {
        Transfer(NES.Reg_A, Rule(NES.Reg_A));
    } else {
        const uint8_t v = Rule(Bus_Read(NES.Eff_Addr));
        NES.Operand = v;
        Set_ZN(v);
        Bus_Write(NES.Eff_Addr, v);
    }
}

void JSR() {  // pushes the address of its own last byte
    const int32_t r = (NES.Reg_PC - 1) & 0xFFFF;
    Push(r >> 8);
    Push(r & 0xFF);
    NES.Reg_PC = NES.Eff_Addr;
}

void RTS() {
    const uint8_t lo = Pull();
    const uint8_t hi = Pull();
    NES.Reg_PC = (256 * hi + lo + 1) & 0xFFFF;
}

void RTI() {
    NES.Reg_P = Pull();
    Unpack_Status(NES.Reg_P);
    const uint8_t lo = Pull();
    const uint8_t hi = Pull();
    NES.Reg_PC = 256 * hi + lo;
}

void BRK() {  // returns to the byte right after its opcode
    Push(NES.Reg_PC >> 8);
    Push(NES.Reg_PC & 0xFF);
    NES.Flag_B = true;
    NES.Reg_P = Pack_Status();
    Push(NES.Reg_P);
    NES.Flag_I = true;
    NES.Reg_PC = NES.CPU_Mem[0xFFFE] + 256 * NES.CPU_Mem[0xFFFF];
}

void PHP() {
    NES.Reg_P = Pack_Status();
    Push(NES.Reg_P);
}

void PLP() {
    NES.Reg_P = Pull();
    Unpack_Status(NES.Reg_P);
}

// TSB reads and writes back the same value, so a port sees one read and one write.
void TSB() { Bus_Write(NES.Eff_Addr, Read_Operand()); }

// The three instructions without decimal arithmetic refuse to run with Flag_D set.
bool Decimal_Refused(std::string_view m) {
    if (!NES.Flag_D) return false;
    if (m == "ADC") Fatal("ADC in decimal mode not implemented yet", "Mirtal 32");
    else if (m == "SBC") Fatal("SBC em modo decimal não implementado (ainda)", "Mirtal 32");
    else Fatal("TSB Opcode, not fully implemented", "Sorry !");
    return true;
}

void Undefined_Opcode() {
    Fatal("Oh my god ! O opcode: " + Hex(NES.Cur_Opcode) +
              " was not yet emulated and doen't work with this version of Mirtal 32 ...",
          "Mirtal 32");
}

template <uint8_t Op>
constexpr bool Is(std::string_view mnemonic) {
    return std::string_view(Opcode_Grid[Op].Mnemonic, 3) == mnemonic;
}

// One handler per opcode, made from its row of the grid: the cycle charge, the addressing
// mode and the instruction are all fixed when it is compiled. Returns false on a fatal condition.
template <uint8_t Op>
bool Execute() {
    constexpr const Opcode_Entry& Row = Opcode_Grid[Op];
    constexpr std::string_view M(Row.Mnemonic, 3);
    NES.Cycle_Count += Row.Cycles;
    if constexpr (Row.Mode == Addr_Unknown) {
        Undefined_Opcode();
        return false;
    } else {
        Resolve_Address<Row.Mode>();
        if constexpr (M == "ADC" || M == "SBC" || M == "TSB") {
            if (Decimal_Refused(M)) return false;
        }
        // Loads, stores and transfers
        if constexpr (M == "LDA") Load(NES.Reg_A);
        else if constexpr (M == "LDX") Load(NES.Reg_X);
        else if constexpr (M == "LDY") Load(NES.Reg_Y);
        else if constexpr (M == "STA") Bus_Write(NES.Eff_Addr, NES.Reg_A);
        else if constexpr (M == "STX") Bus_Write(NES.Eff_Addr, NES.Reg_X);
        else if constexpr (M == "STY") Bus_Write(NES.Eff_Addr, NES.Reg_Y);
        else if constexpr (M == "TAX") Transfer(NES.Reg_X, NES.Reg_A);
        else if constexpr (M == "TAY") Transfer(NES.Reg_Y, NES.Reg_A);
        else if constexpr (M == "TXA") Transfer(NES.Reg_A, NES.Reg_X);
        else if constexpr (M == "TYA") Transfer(NES.Reg_A, NES.Reg_Y);
        else if constexpr (M == "TSX") Transfer(NES.Reg_X, NES.Reg_S);
        else if constexpr (M == "TXS") NES.Reg_S = NES.Reg_X;
        else if constexpr (M == "INX") Transfer(NES.Reg_X, NES.Reg_X + 1);
        else if constexpr (M == "INY") Transfer(NES.Reg_Y, NES.Reg_Y + 1);
        else if constexpr (M == "DEX") Transfer(NES.Reg_X, NES.Reg_X - 1);
        else if constexpr (M == "DEY") Transfer(NES.Reg_Y, NES.Reg_Y - 1);
        else if constexpr (M == "INC") Modify<INC, Row.Mode>();
        else if constexpr (M == "DEC") Modify<DEC, Row.Mode>();
        // Logic and arithmetic
        else if constexpr (M == "AND") Transfer(NES.Reg_A, NES.Reg_A & Read_Operand());
        else if constexpr (M == "ORA") Transfer(NES.Reg_A, NES.Reg_A | Read_Operand());
        else if constexpr (M == "EOR") Transfer(NES.Reg_A, NES.Reg_A ^ Read_Operand());
        else if constexpr (M == "ADC") ADC();
        else if constexpr (M == "SBC") SBC();
        else if constexpr (M == "CMP") Compare(NES.Reg_A);
        else if constexpr (M == "CPX") Compare(NES.Reg_X);
        else if constexpr (M == "CPY") Compare(NES.Reg_Y);
        else if constexpr (M == "BIT") BIT();
        else if constexpr (M == "TSB") TSB();
        // Shifts and rotates, on A (implied) or memory
        else if constexpr (M == "ASL") Modify<ASL, Row.Mode>();
        else if constexpr (M == "LSR") Modify<LSR, Row.Mode>();
        else if constexpr (M == "ROL") Modify<ROL, Row.Mode>();
        else if constexpr (M == "ROR") Modify<ROR, Row.Mode>();
        // Branches, jumps and subroutines
        else if constexpr (M == "BPL") Branch(!NES.Flag_N);
        else if constexpr (M == "BMI") Branch(NES.Flag_N);
        else if constexpr (M == "BVC") Branch(!NES.Flag_V);
        else if constexpr (M == "BVS") Branch(NES.Flag_V);
        else if constexpr (M == "BCC") Branch(!NES.Flag_C);
        else if constexpr (M == "BCS") Branch(NES.Flag_C);
        else if constexpr (M == "BNE") Branch(!NES.Flag_Z);
        else if constexpr (M == "BEQ") Branch(NES.Flag_Z);
        else if constexpr (M == "JMP") NES.Reg_PC = NES.Eff_Addr;
        else if constexpr (M == "JSR") JSR();
        else if constexpr (M == "RTS") RTS();
        else if constexpr (M == "RTI") RTI();
        else if constexpr (M == "BRK") BRK();
        // Stack and flags
        else if constexpr (M == "PHA") Push(NES.Reg_A);
        else if constexpr (M == "PLA") Transfer(NES.Reg_A, Pull());
        else if constexpr (M == "PHP") PHP();
        else if constexpr (M == "PLP") PLP();
        else if constexpr (M == "CLC") NES.Flag_C = false;
        else if constexpr (M == "SEC") NES.Flag_C = true;
        else if constexpr (M == "CLI") NES.Flag_I = false;
        else if constexpr (M == "SEI") NES.Flag_I = true;
        else if constexpr (M == "CLV") NES.Flag_V = false;
        else if constexpr (M == "CLD") NES.Flag_D = false;
        else if constexpr (M == "SED") NES.Flag_D = true;
        else if constexpr (M == "NOP") {}
        else static_assert(Is<Op>("NOP"), "a mnemonic without a handler");
        return true;
    }
}

using Handler = bool (*)();

template <size_t... Ops>
constexpr std::array<Handler, 256> Make_Handlers(std::index_sequence<Ops...>) {
    return {&Execute<Ops>...};
}

constexpr std::array<Handler, 256> Handlers = Make_Handlers(std::make_index_sequence<256>{});

// The loop without the trace is the one that matters for speed, so the check is made once per call.
template <bool Traced>
void Run_Instructions(int16_t budget) {
    while (NES.Cycle_Count <= budget) {
        if constexpr (Traced) {
            Trace_Hook();
            NES.Reg_PC &= 0xFFFF;
        }
        const uint8_t op = NES.CPU_Mem[NES.Reg_PC];
        NES.Reg_PC = (NES.Reg_PC + 1) & 0xFFFF;
        NES.Cur_Opcode = op;
        if (!Handlers[op]()) return;
    }
}

}  // namespace

int16_t Run_CPU(int16_t budget) {
    NES.Cycle_Count = 0;
    if (NES.CPU_Fault) return budget;
    NES.Reg_PC &= 0xFFFF;  // it may have been set from outside without range checks
    if (Trace_Hook) Run_Instructions<true>(budget);
    else Run_Instructions<false>(budget);
    return static_cast<int16_t>(budget - NES.Cycle_Count);
}

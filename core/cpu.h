#pragma once
// The 6502 interpreter: it runs the program in NES.CPU_Mem on the machine state's registers.
#include <cstdint>

#include "core/machine_state.h"

// Runs whole instructions until the cycles charged exceed budget; returns budget - Cycle_Count.
int16_t Run_CPU(int16_t budget);

// Called before each instruction when set (the headless runner's trace).
using Trace_Fn = void (*)();
extern Trace_Fn Trace_Hook;

// The status byte: bit 7 N, 6 V, 5 always 0, 4 B, 3 D, 2 I, 1 Z, 0 C. The interpreter keeps the
// flags in locals while a slice runs and packs them with the same two rules as NES's.
// BY DESIGN: B is a stored flag and bit 5 is never set, so pushed status bytes differ from the
// console's (which sets bit 5 always and B only for BRK and PHP).
[[gnu::always_inline]] inline uint8_t Pack_Flags(bool n, bool v, bool b, bool d, bool i, bool z, bool c) {
    return uint8_t((n << 7) | (v << 6) | (b << 4) | (d << 3) | (i << 2) | (z << 1) | c);
}
[[gnu::always_inline]] inline void Unpack_Flags(uint8_t p, bool& n, bool& v, bool& b, bool& d, bool& i, bool& z,
                                                bool& c) {
    n = p & 0x80, v = p & 0x40, b = p & 0x10, d = p & 0x08, i = p & 0x04, z = p & 0x02, c = p & 0x01;
}
// NES.Flag_* packed, and set from a status byte.
uint8_t Pack_Status();
void Unpack_Status(uint8_t p);

// The stack lives in page 1 of the image, addressed directly; the 8-bit pointer wraps.
[[gnu::always_inline]] inline void Stack_Push(uint8_t* mem, uint8_t& s, uint8_t v) { mem[0x100 + s--] = v; }
[[gnu::always_inline]] inline uint8_t Stack_Pull(const uint8_t* mem, uint8_t& s) { return mem[0x100 + ++s]; }
// The same on NES.Reg_S, for the interrupt entry.
inline void Push(uint8_t v) { Stack_Push(NES.CPU_Mem.data(), NES.Reg_S, v); }
inline uint8_t Pull() { return Stack_Pull(NES.CPU_Mem.data(), NES.Reg_S); }

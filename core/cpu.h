#pragma once
#include <cstdint>

#include "core/machine_state.h"

// Runs whole instructions until the cycles charged exceed budget; returns budget - Cycle_Count.
int16_t Run_CPU(int16_t budget);

// Called before each instruction when set (the headless runner's trace).
using Trace_Fn = void (*)();
extern Trace_Fn Trace_Hook;

// The packed status byte: bit 7 N, 6 V, 5 always 0, 4 B, 3 D, 2 I, 1 Z, 0 C.
uint8_t Pack_Status();
void Unpack_Status(uint8_t p);

// The stack lives in page 1 of the image, addressed directly; the 8-bit pointer wraps.
inline void Push(uint8_t v) { NES.CPU_Mem[0x100 + NES.Reg_S--] = v; }
inline uint8_t Pull() { return NES.CPU_Mem[0x100 + ++NES.Reg_S]; }

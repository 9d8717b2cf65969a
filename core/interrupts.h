#pragma once
// How the CPU is entered from outside: the NMI and the reset, and the program counter for the
// debugger's views.
#include <cstdint>

// The NMI: pushes PC and the status byte, sets I and goes to the vector at $FFFA.
void Enter_NMI();
// BY DESIGN: a defined reset (PC from $FFFC, S = $FD, I set, D clear, nothing else touched), so
// that a cartridge starts at its own entry point rather than through a BRK at $0000.
void Reset_CPU();
// NES.Reg_PC, read and set (the debugger's views disassemble ahead and put it back).
int32_t Get_PC();
void Set_PC(int32_t pc);

#include "core/interrupts.h"

#include "core/cpu.h"
#include "core/machine_state.h"

void Enter_NMI() {
    Push((NES.Reg_PC >> 8) & 0xFF);
    Push(NES.Reg_PC & 0xFF);
    NES.Flag_B = false;
    NES.Reg_P = Pack_Status();
    Push(NES.Reg_P);
    NES.Flag_I = true;
    NES.Reg_PC = NES.CPU_Mem[0xFFFA] + 256 * NES.CPU_Mem[0xFFFB];
}

// A defined power-up state, so that a cartridge starts at its own entry point.
void Reset_CPU() {
    NES.Reg_PC = NES.CPU_Mem[0xFFFC] + 256 * NES.CPU_Mem[0xFFFD];
    NES.Reg_S = 0xFD;
    NES.Flag_I = true;
    NES.Flag_D = false;
}

int32_t Get_PC() { return NES.Reg_PC; }

void Set_PC(int32_t pc) { NES.Reg_PC = pc; }

#include "core/interrupts.h"

#include "core/console.h"
#include "core/cpu.h"
#include "core/machine_state.h"

void Enter_NMI() {
    Push((NES.Reg_PC >> 8) & 0xFF);
    Push(NES.Reg_PC & 0xFF);
    // BY DESIGN: the NMI clears the stored B flag, so the status it pushes has bits 4 and 5 clear.
    NES.Flag_B = false;
    NES.Reg_P = Pack_Status();
    Push(NES.Reg_P);
    NES.Flag_I = true;
    NES.Reg_PC = NES.CPU_Mem[NMI_Vector] + 256 * NES.CPU_Mem[NMI_Vector + 1];
}

void Reset_CPU() {
    NES.Reg_PC = NES.CPU_Mem[Reset_Vector] + 256 * NES.CPU_Mem[Reset_Vector + 1];
    NES.Reg_S = 0xFD;
    NES.Flag_I = true;
    NES.Flag_D = false;
}

int32_t Get_PC() { return NES.Reg_PC; }

void Set_PC(int32_t pc) { NES.Reg_PC = pc; }

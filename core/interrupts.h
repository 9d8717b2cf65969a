#pragma once
#include <cstdint>

void Enter_NMI();
void Reset_CPU();
int32_t Get_PC();
void Set_PC(int32_t pc);

#pragma once
#include <cstdint>

// Runs whole instructions until the cycles charged exceed budget; returns budget - Cycle_Count.
int16_t Run_CPU(int16_t budget);

// Called before each instruction when set (the headless runner's trace).
using Trace_Fn = void (*)();
extern Trace_Fn Trace_Hook;

// The packed status byte: bit 7 N, 6 V, 5 always 0, 4 B, 3 D, 2 I, 1 Z, 0 C.
uint8_t Pack_Status();
void Unpack_Status(uint8_t p);

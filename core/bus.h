#pragma once
// The CPU's data accesses: RAM, PPU ports, sprite DMA, joypad and cartridge.
#include <cstdint>

uint8_t Bus_Read(int32_t addr);
void Bus_Write(int32_t addr, uint8_t value);

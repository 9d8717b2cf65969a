#pragma once
// The CPU's data accesses: RAM, PPU ports, sprite DMA, joypad and cartridge.
#include <cstdint>

// The byte the CPU reads at addr; reading a port has its effect (status clears, the data port
// and the joypad step). Outside $0000-$FFFF: 0.
uint8_t Bus_Read(int32_t addr);
// A CPU write: RAM, a PPU port, sprite DMA ($4014) or the joypad strobe; the cartridge area
// ignores writes.
void Bus_Write(int32_t addr, uint8_t value);

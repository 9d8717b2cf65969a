// A bus with no decoding: all 64 KiB plain memory, for suites that assume a CPU without I/O.
// Linked in place of the console's bus, so the interpreter under test is the real one.
#include "core/bus.h"
#include "core/machine_state.h"

uint8_t Bus_Read(int32_t addr) { return NES.CPU_Mem[addr & 0xFFFF]; }

void Bus_Write(int32_t addr, uint8_t value) { NES.CPU_Mem[addr & 0xFFFF] = value; }

constinit const Bus_Page_Map Plain_Pages = [] {
    Bus_Page_Map m{};
    for (int page = 0; page < 256; ++page) m.read[page] = m.write[page] = NES.CPU_Mem.data() + 256 * page;
    return m;
}();

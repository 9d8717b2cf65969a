#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/interrupts.h"
#include "cpu_fixture.h"

namespace {

const std::string Shared = MIRTAL_SHARED_DIR;

struct Trace_Row {
    int pc, a, x, y, p, sp;
    bool operator==(const Trace_Row&) const = default;
};

bool Parse_Log_Line(const std::string& line, Trace_Row& r) {
    const size_t regs = line.find("A:");
    return regs != std::string::npos && std::sscanf(line.c_str(), "%4x", &r.pc) == 1 &&
           std::sscanf(line.c_str() + regs, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &r.a, &r.x, &r.y, &r.p, &r.sp) == 5;
}

// Where the trace differs from the console's by design:
// - PHP pushes bit 5 clear and bit 4 as Flag_B (clear here); the console pushes both set. The
//   test checks PHP, PLA, AND #$EF, so the first difference is line 73, A = $4F where the log
//   has $7F after the PLA of line 72. Lines 85 and 97 repeat the check. Each time the test takes
//   the log's A and goes on.
// - Line 218 is an ADC with the decimal flag still set (from the SED of line 70, pulled back by
//   PLP): a fatal condition here, where the console ignores the flag. The run ends there.
constexpr int First_Difference = 73;
const std::vector<int> Pushed_Status_Lines = {73, 85, 97};
constexpr int Fatal_Line = 218;

}  // namespace

using Golden_Trace_Test = CPU_Test;

TEST_F(Golden_Trace_Test, NestestFromC000MatchesUpToTheRulesOfThisCPU) {
    std::ifstream rom(Shared + "/roms/nestest.nes", std::ios::binary);
    std::ifstream log(Shared + "/roms/nestest.log");
    if (!rom || !log) GTEST_SKIP() << "nestest.nes or nestest.log not found in " << Shared << "/roms";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), std::istreambuf_iterator<char>());
    ASSERT_GE(image.size(), 16u + 16384u);
    for (int i = 0; i < 16384; ++i) NES.CPU_Mem[0x8000 + i] = NES.CPU_Mem[0xC000 + i] = image[16 + i];
    Reset_CPU();
    Set_PC(0xC000);

    std::vector<int> differences;
    int fault_line = 0;
    std::string line;
    for (int number = 1; std::getline(log, line); ++number) {
        Trace_Row want;
        ASSERT_TRUE(Parse_Log_Line(line, want)) << "line " << number;
        want.p &= ~0x30;
        Trace_Row have{NES.Reg_PC, NES.Reg_A, NES.Reg_X, NES.Reg_Y, Pack_Status() & ~0x30, NES.Reg_S};
        if (have != want) {
            differences.push_back(number);
            have.a = want.a;
            ASSERT_TRUE(have == want && (NES.Reg_A ^ want.a) == 0x30 && NES.Cur_Opcode == 0x68)
                << "line " << number << " differs beyond the pushed status bits: " << line;
            NES.Reg_A = want.a;
        }
        Step();
        if (NES.CPU_Fault) {
            fault_line = number;
            break;
        }
    }
    ASSERT_FALSE(differences.empty());
    EXPECT_EQ(differences.front(), First_Difference);
    EXPECT_EQ(differences, Pushed_Status_Lines);
    EXPECT_EQ(fault_line, Fatal_Line);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "ADC in decimal mode not implemented yet");
}

// Bad cartridges through the headless runner: each gives its exit status and exactly the message
// lines the window would show, in order, and none crashes or hangs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/bad_cartridges.h"
#include "tests/support/ines_image.h"
#include "tests/support/run_process.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// One program page whose code starts at $C000, where every vector points.
Bytes Program(int prg, const Bytes& code = {0x4C, 0x00, 0xC0}) {
    return Ines_Image(prg, 1).Code(0xC000, code).Vectors(0xC000, 0xC000, 0xC000).bytes();
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::regex Final_Line(R"(frames=(\d+) seconds=\S+ fps=\S+)");

class Headless_Bad_Input : public ::testing::Test {
protected:
    Temp_Dir dir{"mirtal32-bad-input"};

    Process_Result Run(const fs::path& rom, const std::vector<std::string>& extra = {}) {
        return Run_Headless(MIRTAL32_EXE, dir.path, extra, std::chrono::seconds(60), rom.string());
    }
};

// The files the reader and placement are tested on in process. Refused ones end before Start with
// exactly the messages the window would show, in order, and a load failure after them.
TEST_F(Headless_Bad_Input, Each_File_Gives_Its_Status_And_Messages) {
    for (const Bad_Cartridge& row : Bad_Cartridges()) {
        if (row.Runs()) continue;
        SCOPED_TRACE(row.name);
        const fs::path rom = Make(row, dir.path), shot = dir / "shot.png";
        const Process_Result r = Run(rom, {"--screenshot", shot.string()});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> messages = row.messages;
        if (!row.read) messages.push_back(Load_Failed(Upper(row.name)));
        EXPECT_EQ(Lines_Of(r.err), messages);
        EXPECT_EQ(r.out, "");  // stopped before Start: no final line
        EXPECT_FALSE(fs::exists(shot));
    }
}

TEST_F(Headless_Bad_Input, Short_Or_Long_Images_Run) {
    int ran = 0;
    for (const Bad_Cartridge& row : Bad_Cartridges()) {
        if (!row.Runs()) continue;
        SCOPED_TRACE(row.name);
        ++ran;
        const fs::path rom = Make(row, dir.path), shot = dir / (row.name + ".png");
        const Process_Result r = Run(rom, {"--frames", "5", "--screenshot", shot.string()});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::smatch m;
        const std::vector<std::string> out = Lines_Of(r.out);
        ASSERT_EQ(out.size(), 1u) << r.out;
        ASSERT_TRUE(std::regex_match(out[0], m, Final_Line)) << out[0];
        EXPECT_EQ(m[1], "5");
        EXPECT_EQ(Slurp(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    EXPECT_GT(ran, 0);
}

TEST_F(Headless_Bad_Input, Fatal_Conditions_End_The_Run_With_Status_3) {
    struct Fatal_Row {
        Bytes code;  // at $C000
        std::string failing;  // the trace's last line begins with that instruction's address
        std::string message;
    };
    const std::vector<Fatal_Row> rows = {
        {{0xEA, 0x02}, "C001", "Mirtal 32: Oh my god ! O opcode: 2 was not yet emulated and doen't work with this "
                               "version of Mirtal 32 ..."},
        {{0xFF}, "C000", "Mirtal 32: Oh my god ! O opcode: FF was not yet emulated and doen't work with this version "
                         "of Mirtal 32 ..."},
        {{0xF8, 0x69, 0x01}, "C001", "Mirtal 32: ADC in decimal mode not implemented yet"},
        {{0xF8, 0xE9, 0x01}, "C001", "Mirtal 32: SBC em modo decimal não implementado (ainda)"},
        {{0xF8, 0x04, 0x10}, "C001", "Sorry !: TSB Opcode, not fully implemented"},
        {{0xF8, 0x0C, 0x00, 0x02}, "C001", "Sorry !: TSB Opcode, not fully implemented"},
    };
    int n = 0;
    for (const Fatal_Row& row : rows) {
        SCOPED_TRACE(row.message);
        const fs::path rom = dir / ("fatal" + std::to_string(n++) + ".nes"), shot = dir / "shot.png";
        Write_File(rom, Program(1, row.code));
        const Process_Result r = Run(rom, {"--screenshot", shot.string(), "--trace", (dir / "trace.txt").string()});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(Lines_Of(r.err), std::vector<std::string>{row.message});
        EXPECT_EQ(r.out, "");  // no final line
        EXPECT_FALSE(fs::exists(shot));
        // The trace ends with the instruction that failed.
        const std::vector<std::string> trace = Lines_Of(Slurp((dir / "trace.txt").string()));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().substr(0, 4), row.failing);
    }
}

TEST_F(Headless_Bad_Input, Random_Programs_Run_Or_End_With_A_Fatal_Message) {
    const std::regex fatal(
        "Mirtal 32: Oh my god ! O opcode: [0-9A-F]{1,2} was not yet emulated and doen't work with this version of "
        "Mirtal 32 \\.\\.\\.|Mirtal 32: ADC in decimal mode not implemented yet|"
        "Mirtal 32: SBC em modo decimal não implementado \\(ainda\\)|Sorry !: TSB Opcode, not fully implemented");
    int ran = 0, stopped = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        Bytes rom = Program(1 + int(seed % 2));
        for (size_t i = 16; i < rom.size(); ++i) rom[i] = uint8_t(rng());
        const fs::path path = dir / "random.nes";
        Write_File(path, rom);
        std::vector<std::string> extra = {"--frames", "20", "--keys", "0:A+Start 7:Left 11:"};
        if (seed % 4 == 0) extra.insert(extra.end(), {"--trace", (dir / "trace.txt").string()});
        const Process_Result r = Run(path, extra);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        if (r.status == 0) {
            ++ran;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(std::regex_match(r.out, std::regex("frames=20 seconds=\\S+ fps=\\S+\n"))) << r.out;
        } else {
            ++stopped;
            EXPECT_EQ(r.status, 3);
            const std::vector<std::string> err = Lines_Of(r.err);
            ASSERT_EQ(err.size(), 1u) << r.err;
            EXPECT_TRUE(std::regex_match(err[0], fatal)) << err[0];
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_GT(stopped, 0);  // random bytes soon meet an undefined opcode
    RecordProperty("ran", ran);
}

}  // namespace

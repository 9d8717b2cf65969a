// Bad cartridges through the headless runner: each gives its exit status and exactly the message
// lines the window would show, in order, and none crashes or hangs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/contact.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr size_t PRG_Page = 16384, CHR_Page = 8192;

// An iNES image whose program page 0 starts with code (at $C000 and $8000 with one page) and whose
// reset vector points at $C000.
Bytes iNES(int prg, int chr, uint8_t flags6 = 0, uint8_t flags7 = 0, const Bytes& code = {0x4C, 0x00, 0xC0}) {
    Bytes b = {'N', 'E', 'S', 0x1A, uint8_t(prg), uint8_t(chr), flags6, flags7, 0, 0, 0, 0, 0, 0, 0, 0};
    b.resize(16 + prg * PRG_Page + chr * CHR_Page);
    if (prg > 0) {
        std::copy(code.begin(), code.end(), b.begin() + 16);
        const size_t vectors = 16 + prg * PRG_Page - 6;  // NMI, reset, IRQ/BRK
        for (size_t v = vectors; v < vectors + 6; v += 2) b[v] = 0x00, b[v + 1] = 0xC0;
    }
    return b;
}

Bytes Resized(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

Bytes With(Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

std::string Load_Failed(const std::string& rom_file) {
    return "Sorry: There's some fault trying to open this ROM (" + rom_file +
           "), please check the path and the file itself.";
}
const std::string Open_Failed = "Sorry: There is some fault trying to open the ROM";

std::string Mapper0_Refused(int pages, const char* kind) {
    return std::string(kind[0] == 'P' ? "God Damn !..." : "Ó Fezes !") +
           ": Mirtal 32 don't know how to handle ROMs of Mapper 0 with " + std::to_string(pages) + " " + kind +
           " pages !";
}
std::string Mapper113_Refused(int pages, const char* kind) {
    return std::string(kind[0] == 'P' ? "Ah não..." : "Puta merda !") +
           ": Mirtal 32 não sabe como lidar com ROMs com " + std::to_string(pages) + " páginas de " + kind + " !";
}
std::string Mapper_Unsupported(int mapper) {
    return "This game will not run yet ;(: Sorry, but this version don't support Mapper # " + std::to_string(mapper) +
           " please e-mail us, telling which game you tried to load with Mirtal, and we maybe will make support "
           "for it first. E-mail: " +
           Mapper_Report_Email + ",";
}

const std::regex Final_Line(R"(frames=(\d+) seconds=\S+ fps=\S+)");

struct Row {
    const char* name;          // the fixture's file name
    std::function<void(const fs::path&)> make;  // creates the fixture at that path
    int status;
    std::vector<std::string> messages;  // stderr, line by line
};

std::function<void(const fs::path&)> File(Bytes bytes) {
    return [bytes](const fs::path& p) {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
}

class Headless_Bad_Input : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mirtal32-bad-input-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Process_Result Run(const fs::path& rom, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {MIRTAL32_EXE, "--headless", rom.string(), "--ini", (dir / "m.ini").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run_Process(args, dir.string(), std::chrono::seconds(60));
    }
};

TEST_F(Headless_Bad_Input, Each_File_Gives_Its_Status_And_Messages) {
    const Bytes good = iNES(1, 1);
    const std::vector<Row> rows = {
        {"empty.nes", File({}), 1, {Load_Failed("EMPTY.NES")}},
        {"fifteen.nes", File(Resized(good, 15)), 1, {Load_Failed("FIFTEEN.NES")}},
        {"lower.nes", File(With(With(With(good, 0, 'n'), 1, 'e'), 2, 's')), 1, {Load_Failed("LOWER.NES")}},
        {"mark1b.nes", File(With(good, 3, 0x1B)), 1, {Load_Failed("MARK1B.NES")}},
        {"mapper4.nes", File(iNES(1, 1, 0x40)), 1, {Mapper_Unsupported(4)}},
        {"prg0.nes", File(iNES(0, 1)), 1, {Mapper0_Refused(0, "PRG")}},
        {"prg3.nes", File(iNES(3, 1)), 1, {Mapper0_Refused(3, "PRG")}},
        // The program count is checked first, and alone, when both are wrong.
        {"prg3chr0.nes", File(iNES(3, 0)), 1, {Mapper0_Refused(3, "PRG")}},
        {"chr0.nes", File(iNES(1, 0)), 1, {Mapper0_Refused(0, "CHR")}},
        {"m113prg9.nes", File(iNES(9, 1, 0x01, 0x70)), 1, {Mapper113_Refused(9, "PRG")}},
        {"m113chr9.nes", File(iNES(1, 9, 0x01, 0x70)), 1, {Mapper113_Refused(9, "CHR")}},
        {"huge.nes", File(With(With(Resized(iNES(0, 0), 100), 4, 255), 5, 255)), 1, {Mapper0_Refused(255, "PRG")}},
        {"huge113.nes", File(With(With(With(With(Resized(iNES(0, 0), 100), 4, 255), 5, 255), 6, 0x01), 7, 0x70)), 1,
         {Mapper113_Refused(255, "PRG")}},
        {"a_folder", [](const fs::path& p) { fs::create_directory(p); }, 1, {Open_Failed, Load_Failed("A_FOLDER")}},
        {"missing.nes", [](const fs::path&) {}, 1, {Open_Failed, Load_Failed("MISSING.NES")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path rom = dir / row.name;
        row.make(rom);
        const Process_Result r = Run(rom, {"--screenshot", (dir / "shot.png").string()});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(Lines_Of(r.err), row.messages);
        EXPECT_EQ(r.out, "");  // stopped before Start: no final line
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }
}

TEST_F(Headless_Bad_Input, Short_Or_Long_Images_Run) {
    const Bytes good = iNES(1, 1);
    const std::vector<Row> rows = {
        // Missing bytes read as zeros; with the vectors gone the program starts at $0000 (BRK).
        {"cut_in_prg.nes", File(Resized(good, 16 + 1000)), 0, {}},
        {"cut_in_chr.nes", File(Resized(good, 16 + PRG_Page + 1000)), 0, {}},
        {"trailing.nes", File(Resized(good, good.size() + 5000)), 0, {}},
        {"titled.nes", File(Resized(good, good.size() + 128)), 0, {}},
        {"trainer.nes", File(Resized(With(good, 6, 0x04), good.size() + 512)), 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path rom = dir / row.name, shot = dir / (std::string(row.name) + ".png");
        row.make(rom);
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
        EXPECT_EQ(Slurp(shot.string()).substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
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
        File(iNES(1, 1, 0, 0, row.code))(rom);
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
        Bytes rom = iNES(1 + seed % 2, 1);
        for (size_t i = 16; i < rom.size(); ++i) rom[i] = uint8_t(rng());
        const fs::path path = dir / "random.nes";
        File(rom)(path);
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

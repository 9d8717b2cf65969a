// The program itself, started as a user starts it: `mirtal32 [--ini FILE] [ROM]`.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "desktop_fixture.h"

namespace {

struct Run_Result {
    int status = -1;
    std::string out;
};

// Offscreen, stopped by the frame-count hook after `frames` emulated frames.
Run_Result Run_Program(const std::string& args, int frames = 5) {
    const std::string command = "QT_QPA_PLATFORM=offscreen MIRTAL_BENCH_FRAMES=" + std::to_string(frames) +
                                " timeout 20 '" MIRTAL32_EXE "' " + args + " 2>&1";
    Run_Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) r.out += buffer;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Command_Line, ACartridgeNamedIsLoadedAndStarted) {
    Temp_Dir dir;
    Write_File(dir / "Game.NES", Test_Cartridge());
    const std::string ini = (dir / "settings.ini").string();
    const Run_Result r = Run_Program("--ini '" + ini + "' '" + (dir / "Game.NES").string() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("frames=5 "), std::string::npos) << "the frame loop ran: " << r.out;
    EXPECT_FALSE(fs::exists(ini)) << "starting writes no settings";
}

TEST(Command_Line, BadUsageIsReportedWithStatus2) {
    for (const char* args : {"--bogus", "a.nes b.nes", "--ini"}) {
        const Run_Result r = Run_Program(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_NE(r.out.find("usage: mirtal32"), std::string::npos) << args;
    }
}

}  // namespace

// The files around the emulation, as a hostile user would meet them: what the program writes
// (screenshots, traces, settings) and what it reads (cartridges, settings). Each row is one way it
// once lost or damaged a file, blocked, or reported a failure as success.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "cartridge/ines_reader.h"
#include "core/machine_state.h"
#include "tests/support/bad_cartridges.h"
#include "tests/support/ines_image.h"
#include "tests/support/png_read.h"
#include "tests/support/recording_host.h"
#include "tests/support/run_process.h"
#include "tests/support/test_files.h"
#include "tests/support/while_modal.h"
#include "ui/settings.h"

int Window_Main(int argc, char** argv);

namespace fs = std::filesystem;

namespace {

constexpr long Trace_Limit = 64 * 1024;  // the "disk" of the full-disk row, as a file size limit

// One program page (code at $C000, where every vector points) and one character page.
Bytes Program(const Bytes& code = {0x4C, 0x00, 0xC0}) {
    return Ines_Image().Code(0xC000, code).Vectors(0xC000, 0xC000, 0xC000).bytes();
}

const Bytes Cartridge = Program();

struct Files_Test : ::testing::Test {
    std::unique_ptr<Temp_Dir> temp = std::make_unique<Temp_Dir>("mirtal32-files");
    fs::path dir, rom;
    void SetUp() override {
        dir = temp->path;
        rom = dir / "game.nes";
        Write_File(rom, Cartridge);
    }
    // A fresh folder for the next row.
    void Again() {
        temp = std::make_unique<Temp_Dir>("mirtal32-files");
        SetUp();
    }
    fs::path Scratch(const std::string& name) const {
        fs::create_directories(dir / name);
        return dir / name;
    }
};

// One run of the program on the row's files, and what must hold afterwards.
struct Row {
    const char* fault;
    bool window;  // the window program, offscreen, ended by its frame-count hook; else the runner
    std::function<std::vector<std::string>(const Files_Test&)> args;  // prepares the files too
    int status;
    std::function<std::vector<std::string>(const Files_Test&)> messages;  // stderr, line by line
    std::function<void(const Files_Test&)> after = [](const Files_Test&) {};
    std::function<void()> in_child = {};
};

std::string S(const fs::path& p) { return p.string(); }

bool Is_Fifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

void Make_Fifo(const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }

// 100 MB without its bytes on the disk, holding a value a reader of the whole file would find.
void Make_Huge_Settings(const fs::path& p) {
    Write_File(p, std::string("[Options]\nFrameskip=7\n"));
    fs::resize_file(p, 100'000'000);
}

void Expect_Whole_Screenshot(const fs::path& p) {
    const PNG_Image img = Read_PNG(S(p));
    EXPECT_EQ(img.error, "") << p;
    EXPECT_EQ(img.width, 512);
    EXPECT_EQ(img.height, 480);
}

std::vector<std::string> None(const Files_Test&) { return {}; }

// The runner's usage text, which follows a bad-usage message, as one line.
const std::string Usage_Shown = "(the usage)";
std::vector<std::string> Messages(const std::string& err) {
    std::vector<std::string> lines = Lines_Of(err);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("usage: mirtal32 --headless", 0) == 0) {
            lines.resize(i);
            lines.push_back(Usage_Shown);
        }
    return lines;
}

const std::vector<Row> Rows = {
    {"1: a link planted at the old temporary name is left alone", false,
     [](const Files_Test& t) {
         std::ofstream(t.dir / "victim.txt") << "someone's text";
         fs::create_symlink(t.dir / "victim.txt", t.dir / "shot.png.tmp");
         return std::vector<std::string>{S(t.rom), "--frames", "2", "--screenshot", S(t.dir / "shot.png")};
     },
     0, None,
     [](const Files_Test& t) {
         EXPECT_EQ(Slurp(S(t.dir / "victim.txt")), "someone's text");
         EXPECT_TRUE(fs::is_symlink(t.dir / "shot.png.tmp"));
         Expect_Whole_Screenshot(t.dir / "shot.png");
     }},
    {"1: a pipe at the screenshot's place is refused, and stays", false,
     [](const Files_Test& t) {
         Make_Fifo(t.dir / "shot.png");
         return std::vector<std::string>{S(t.rom), "--screenshot", S(t.dir / "shot.png")};
     },
     2,
     [](const Files_Test& t) {
         return std::vector<std::string>{"mirtal32: cannot write the screenshot " + S(t.dir / "shot.png") +
                                         ": it exists and is not a regular file"};
     },
     [](const Files_Test& t) { EXPECT_TRUE(Is_Fifo(t.dir / "shot.png")); }},
    {"2: the screenshot is compressed", false,
     [](const Files_Test& t) { return std::vector<std::string>{S(t.rom), "--screenshot", S(t.dir / "shot.png")}; }, 0,
     None,
     [](const Files_Test& t) {
         Expect_Whole_Screenshot(t.dir / "shot.png");
         EXPECT_LT(fs::file_size(t.dir / "shot.png"), 20'000u);  // 737,883 bytes stored
     }},
    {"3: --trace on the cartridge itself leaves it whole", false,
     [](const Files_Test& t) { return std::vector<std::string>{S(t.rom), "--trace", S(t.dir / "." / "game.nes")}; }, 2,
     [](const Files_Test& t) {
         return std::vector<std::string>{"mirtal32: --trace " + S(t.dir / "." / "game.nes") + " is the cartridge itself",
                                         Usage_Shown};
     },
     [](const Files_Test& t) { EXPECT_EQ(Slurp(S(t.rom)), std::string(Cartridge.begin(), Cartridge.end())); }},
    {"3: --screenshot on the cartridge itself leaves it whole", false,
     [](const Files_Test& t) {
         fs::create_hard_link(t.rom, t.dir / "same.png");
         return std::vector<std::string>{S(t.rom), "--screenshot", S(t.dir / "same.png")};
     },
     2,
     [](const Files_Test& t) {
         return std::vector<std::string>{"mirtal32: --screenshot " + S(t.dir / "same.png") + " is the cartridge itself",
                                         Usage_Shown};
     },
     [](const Files_Test& t) { EXPECT_EQ(Slurp(S(t.rom)), std::string(Cartridge.begin(), Cartridge.end())); }},
    {"3: a cartridge that cannot be loaded leaves no trace file", false,
     [](const Files_Test& t) {
         return std::vector<std::string>{S(t.dir / "missing.nes"), "--trace", S(t.dir / "trace.txt")};
     },
     1, [](const Files_Test&) { return std::vector<std::string>{Open_Failed, Load_Failed("MISSING.NES")}; },
     [](const Files_Test& t) { EXPECT_FALSE(fs::exists(t.dir / "trace.txt")); }},
    {"4: a full disk stops the run at the first trace write that fails", false,
     [](const Files_Test& t) {
         return std::vector<std::string>{S(t.rom), "--frames", "1000000", "--trace", S(t.dir / "trace.txt")};
     },
     2,
     [](const Files_Test& t) {
         return std::vector<std::string>{"mirtal32: cannot write the trace " + S(t.dir / "trace.txt") +
                                         ": File too large"};
     },
     [](const Files_Test& t) { EXPECT_EQ(fs::file_size(t.dir / "trace.txt"), std::uintmax_t(Trace_Limit)); },
     [] {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{Trace_Limit, Trace_Limit};
         setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"5: a line break in a cartridge's name stays inside its message", false,
     [](const Files_Test& t) { return std::vector<std::string>{S(t.dir / "two\nlines.nes")}; }, 1,
     [](const Files_Test&) {
         return std::vector<std::string>{Open_Failed, Load_Failed("TWO\\nLINES.NES")};
     }},
    {"5: control characters in a screenshot's path are shown escaped", false,
     [](const Files_Test& t) {
         return std::vector<std::string>{S(t.rom), "--screenshot", S(t.dir / "no\r\nsuch\x1b" / "shot.png")};
     },
     2,
     [](const Files_Test& t) {
         return std::vector<std::string>{"mirtal32: cannot write the screenshot " + S(t.dir) +
                                         "/no\\r\\nsuch\\x1B/shot.png: No such file or directory"};
     }},
    {"6: /dev/zero as the settings file", true,
     [](const Files_Test& t) { return std::vector<std::string>{"--ini", "/dev/zero", S(t.rom)}; }, 0, None},
    {"6: a pipe as the settings file does not hold the window back", true,
     [](const Files_Test& t) {
         Make_Fifo(t.dir / "fifo.ini");
         return std::vector<std::string>{"--ini", S(t.dir / "fifo.ini"), S(t.rom)};
     },
     0, None, [](const Files_Test& t) { EXPECT_TRUE(Is_Fifo(t.dir / "fifo.ini")); }},
    {"6: a 100 MB settings file is left as it is", true,
     [](const Files_Test& t) {
         Make_Huge_Settings(t.dir / "huge.ini");
         return std::vector<std::string>{"--ini", S(t.dir / "huge.ini"), S(t.rom)};
     },
     0, None, [](const Files_Test& t) { EXPECT_EQ(fs::file_size(t.dir / "huge.ini"), 100'000'000u); }},
    {"7: temporaries of killed writes go, every other file stays", false,
     [](const Files_Test& t) {
         for (const char* name : {"shot.png.tmp-k1LLed", "shot.png.backup", "shot.png.tmp-k1LLed2",
                                  "other.png.tmp-k1LLed"})
             std::ofstream(t.dir / name) << "left";
         return std::vector<std::string>{S(t.rom), "--frames", "1", "--screenshot", S(t.dir / "shot.png")};
     },
     0, None,
     [](const Files_Test& t) {
         EXPECT_FALSE(fs::exists(t.dir / "shot.png.tmp-k1LLed"));
         for (const char* name : {"shot.png.backup", "shot.png.tmp-k1LLed2", "other.png.tmp-k1LLed"})
             EXPECT_TRUE(fs::exists(t.dir / name)) << name;
     }},
    {"9: an over-size cartridge is refused before it is read", false,
     [](const Files_Test& t) {
         Write_File(t.dir / "huge.nes", Cartridge);
         fs::resize_file(t.dir / "huge.nes", 3ull << 30);  // sparse: costs no disk
         return std::vector<std::string>{S(t.dir / "huge.nes")};
     },
     1, [](const Files_Test&) { return std::vector<std::string>{Open_Failed, Load_Failed("HUGE.NES")}; }},
};

TEST_F(Files_Test, Each_Fault_Of_The_Past_Is_Mended) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.fault);
        Again();
        std::vector<std::string> argv = {MIRTAL32_EXE};
        if (!row.window) argv.insert(argv.end(), {"--headless", "--ini", S(dir / "m.ini")});
        const std::vector<std::string> args = row.args(*this);
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> environment;
        if (row.window) environment = {"QT_QPA_PLATFORM=offscreen", "MIRTAL_BENCH_FRAMES=5"};
        const Process_Result r = Run_Process(argv, S(Scratch("out")), std::chrono::seconds(20), environment, row.in_child);
        EXPECT_FALSE(r.timed_out);
        if (r.timed_out) continue;
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, row.status) << r.err;
        if (row.window) {
            EXPECT_NE(r.out.find("frames=5 "), std::string::npos) << r.out << r.err;
        } else {
            EXPECT_EQ(Messages(r.err), row.messages(*this));
        }
        row.after(*this);
    }
}

// Four runs writing one screenshot at once: each that says it wrote the file wrote it whole, and
// nothing of theirs is left beside it.
TEST_F(Files_Test, Runners_Writing_One_Screenshot_At_Once_Each_Leave_It_Whole) {
    const fs::path shot = dir / "shot.png";
    for (int round = 0; round < 8; ++round) {
        std::vector<std::future<Process_Result>> runs;
        for (int i = 0; i < 4; ++i) {
            const fs::path out = Scratch("out" + std::to_string(i));
            runs.push_back(std::async(std::launch::async, [this, out, shot] {
                return Run_Process({MIRTAL32_EXE, "--headless", S(rom), "--frames", "1", "--screenshot", S(shot)},
                                   S(out), std::chrono::seconds(20));
            }));
        }
        for (auto& run : runs) {
            const Process_Result r = run.get();
            EXPECT_EQ(r.status, 0) << r.err;
        }
        Expect_Whole_Screenshot(shot);
        int beside = 0;
        for (const auto& e : fs::directory_iterator(dir)) beside += e.path().filename().string().rfind("shot.png", 0) == 0;
        EXPECT_EQ(beside, 1) << "round " << round;
    }
}

// A writer's temporary file while it writes is not a killed write's: the next writer keeps it.
TEST_F(Files_Test, A_Live_Writers_Temporary_Is_Kept) {
    const fs::path live = dir / "shot.png.tmp-L1ve00";
    std::ofstream(live) << "being written";
    const int fd = open(live.c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const Process_Result r = Run_Process({MIRTAL32_EXE, "--headless", S(rom), "--frames", "1", "--screenshot",
                                          S(dir / "shot.png")},
                                         S(Scratch("out")), std::chrono::seconds(20));
    close(fd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(live));
    Expect_Whole_Screenshot(dir / "shot.png");
}

// In process (a pipe is a row of the table above): a value the big file holds is not taken, and
// the file is not written over.
TEST_F(Files_Test, Settings_Other_Than_A_Small_Regular_File_Read_As_No_Value_And_Stay) {
    Make_Huge_Settings(dir / "huge.ini");
    for (const fs::path& p : {dir / "huge.ini", fs::path("/dev/null")}) {
        SCOPED_TRACE(p);
        INI_Path = S(p);
        EXPECT_EQ(Read_INI("Options", "Frameskip"), "");
        Write_INI("Options", "Frameskip", "3");
        EXPECT_EQ(Read_INI("Options", "Frameskip"), "");
    }
    EXPECT_EQ(fs::file_size(dir / "huge.ini"), 100'000'000u);
    std::string head(22, '\0');
    std::ifstream(dir / "huge.ini").read(head.data(), std::streamsize(head.size()));
    EXPECT_EQ(head, "[Options]\nFrameskip=7\n");
    INI_Path.clear();
}

// The browser's preview of an over-size file shows nothing of it, so no negative "Real Size".
TEST_F(Files_Test, An_Over_Size_Cartridge_Is_Not_Previewed) {
    Write_File(dir / "huge.nes", Cartridge);
    fs::resize_file(dir / "huge.nes", 3ull << 30);
    Recording_Host host;
    The_Host = &host;
    NES = Machine_State{};
    NES.ROM_Path = S(dir / "huge.nes");
    EXPECT_FALSE(Read_ROM_File(false));
    EXPECT_GE(NES.ROM_RealSize, 0);
    EXPECT_TRUE(host.messages.empty());
    The_Host = nullptr;
}

// The window program, as a user starts it with a cartridge, with its message boxes accepted as
// soon as they show; called in a child process, which it ends.
[[noreturn]] void Run_Window_Program(const std::string& rom) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Runs inside the application's constructor, once Window_Main makes it.
    qAddPreRoutine([] {
        While_Modal([](QWidget* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) m->accept();
        });
        QTimer::singleShot(15000, [] { std::_Exit(99); });  // never left waiting
    });
    std::string ini = S(fs::path(rom).replace_extension(".ini"));
    std::string program = "mirtal32", option = "--ini", cartridge = rom;
    std::vector<char*> argv = {program.data(), option.data(), ini.data(), cartridge.data(), nullptr};
    std::exit(Window_Main(4, argv.data()) == 0 ? 0 : 98);
}

// An opcode the program cannot run: the message is shown, then the process ends with the same
// status as the runner's for it, not as a success.
TEST_F(Files_Test, A_Fatal_Condition_Ends_The_Window_Program_With_Status_3) {
    Write_File(dir / "fatal.nes", Program({0xEA, 0x02}));
    EXPECT_EXIT(Run_Window_Program(S(dir / "fatal.nes")), ::testing::ExitedWithCode(3), "");
}

}  // namespace

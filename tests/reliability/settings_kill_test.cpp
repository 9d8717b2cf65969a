// A program killed while it writes its settings leaves the file as it was or as it was to become,
// never torn, keeps what else the file held, and leaves at most one temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/support/test_files.h"
#include "ui/settings.h"

namespace fs = std::filesystem;

// Whatever the writes left in the folder beside the settings file itself.
int Temporaries(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename() != "mirtal32.ini";
    return n;
}

TEST(Settings_File, Killed_While_Writing_Is_Old_Or_New_Never_Torn) {
    const Temp_Dir dir("mirtal32-kill");
    INI_Path = (dir / "mirtal32.ini").string();

    // A file large enough that a write takes a while, so that kills land inside it.
    {
        std::ofstream f(INI_Path);
        f << "; the user's own notes\n[Options]\nFrameskip=1\n";
        for (int s = 0; s < 40; ++s) {
            f << "\n[Other" << s << "]\n";
            for (int k = 0; k < 50; ++k) f << "Key" << k << "=value " << s << "." << k << " of someone else\n";
        }
    }
    const std::string old_value = "3", new_value = "17";
    Write_INI("Options", "Frameskip", new_value);
    const std::string new_content = Slurp(INI_Path);
    const auto t0 = std::chrono::steady_clock::now();
    Write_INI("Options", "Frameskip", old_value);
    const auto write_time = std::chrono::steady_clock::now() - t0;
    const std::string old_content = Slurp(INI_Path);
    ASSERT_NE(old_content, new_content);
    ASSERT_NE(old_content.find("Key49=value 39.49 of someone else"), std::string::npos);

    // Each child writes the new value, then the old one, over and over, and reports each finished
    // pair through a pipe: the kill waits for the first, so it lands inside the loop of writes and not
    // in the child's start, at a random point of one or two pairs' time.
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(write_time * 2).count() + 50;
    std::mt19937 rng(12345);
    int old_seen = 0, new_seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    for (int i = 0; i < 300 && std::chrono::steady_clock::now() < deadline; ++i) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(done[0]);
            for (;;) {
                Write_INI("Options", "Frameskip", new_value);
                Write_INI("Options", "Frameskip", old_value);
                [[maybe_unused]] ssize_t n = write(done[1], "+", 1);
            }
        }
        ASSERT_GT(pid, 0);
        close(done[1]);
        char c;
        ASSERT_EQ(read(done[0], &c, 1), 1) << "the child ended before it finished a write";
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (2 * cycle)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(done[0]);

        // Each write removes what the killed one before it left.
        ASSERT_LE(Temporaries(dir.path), 1) << "after kill " << i;
        const std::string content = Slurp(INI_Path);
        if (content == old_content) {
            ++old_seen;
        } else if (content == new_content) {
            ++new_seen;
        } else {
            FAIL() << "after kill " << i << " the file is neither the old nor the new content (" << content.size()
                   << " bytes)";
        }
    }
    // Kills landed on both sides of a write.
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
    EXPECT_EQ(Read_INI("Other39", "Key49"), "value 39.49 of someone else");
    // Whatever a killed write left behind does not stop the next one.
    Write_INI("Options", "Frameskip", "20");
    EXPECT_EQ(Read_INI("Options", "Frameskip"), "20");
    EXPECT_EQ(Temporaries(dir.path), 0);
    RecordProperty("old_seen", old_seen);
    RecordProperty("new_seen", new_seen);
}

#pragma once
// Runs a program with its output captured, killing it when it outlives its time. No shell is
// involved, so arguments need no quoting.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"

struct Process_Result {
    int status = -1;        // exit status, or -1 when it did not exit normally
    int signal = 0;         // the signal that ended it
    bool timed_out = false;
    std::string out, err;
};

// Starts a program with its output and errors written to these files (/dev/null drops them) and
// the NAME=VALUE entries of `environment` added to this process's environment; `in_child`, when
// given, runs in the child just before the program starts (limits, signals). Returns its id.
inline pid_t Start_Process(const std::vector<std::string>& args, const std::string& out_path,
                           const std::string& err_path, const std::vector<std::string>& environment = {},
                           const std::function<void()>& in_child = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& e : environment) putenv(const_cast<char*>(e.c_str()));
        if (in_child) in_child();
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs it to its end, its output and errors kept in scratch_dir and returned.
inline Process_Result Run_Process(const std::vector<std::string>& args, const std::string& scratch_dir,
                                  std::chrono::seconds limit, const std::vector<std::string>& environment = {},
                                  const std::function<void()>& in_child = {}) {
    const std::string out_path = scratch_dir + "/stdout.txt", err_path = scratch_dir + "/stderr.txt";
    const pid_t pid = Start_Process(args, out_path, err_path, environment, in_child);
    Process_Result r;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    r.out = Slurp(out_path);
    r.err = Slurp(err_path);
    return r;
}

// Runs `program --headless [ROM] --ini DIR/m.ini ARGS...`, the settings file and the output
// kept in `dir`; no ROM when `rom` is empty.
inline Process_Result Run_Headless(const std::string& program, const std::filesystem::path& dir,
                                   const std::vector<std::string>& args, std::chrono::seconds limit,
                                   const std::string& rom = "") {
    std::vector<std::string> argv = {program, "--headless"};
    if (!rom.empty()) argv.push_back(rom);
    argv.insert(argv.end(), {"--ini", (dir / "m.ini").string()});
    argv.insert(argv.end(), args.begin(), args.end());
    return Run_Process(argv, dir.string(), limit);
}

inline std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

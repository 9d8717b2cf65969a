#pragma once
// Damaged and unusual cartridge files, one table for every level that loads them: the reader
// and placement in process, and the runner as a program.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ines_image.h"

struct Bad_Cartridge {
    enum class Kind { File, Folder, Missing };
    std::string name;  // in the test's folder
    Kind kind;
    Bytes bytes;
    bool read;                          // the reader takes it
    std::vector<std::string> messages;  // "title: text" of each message reading and placing show
    // Read with nothing shown: placed, and it runs.
    bool Runs() const { return read && messages.empty(); }
};

const std::vector<Bad_Cartridge>& Bad_Cartridges();

// The reader's message for a file it cannot open at all, and the one the load command adds
// when the reader refuses a file (with its name as the browser shows it).
inline const std::string Open_Failed = "Sorry: There is some fault trying to open the ROM";
inline std::string Load_Failed(const std::string& rom_file) {
    return "Sorry: There's some fault trying to open this ROM (" + rom_file +
           "), please check the path and the file itself.";
}

// Creates the row's file, folder or nothing at all in `folder`; returns its path.
std::filesystem::path Make(const Bad_Cartridge& row, const std::filesystem::path& folder);

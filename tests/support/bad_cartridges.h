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

// Creates the row's file, folder or nothing at all in `folder`; returns its path.
std::filesystem::path Make(const Bad_Cartridge& row, const std::filesystem::path& folder);

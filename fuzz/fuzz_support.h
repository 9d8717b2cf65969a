#pragma once
// What every fuzz target needs around the code it drives: a scratch folder, a file of the input's
// bytes, and a stop with a reason that libFuzzer records with the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_files.h"

// The process's own folder under the temporary folder, with a slash; removed when it ends.
inline const std::string& Scratch_Dir() {
    static const Temp_Dir dir("mirtal32-fuzz");
    static const std::string path = dir.string() + "/";
    return path;
}

inline bool Write_File(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

#pragma once
// What every fuzz target needs around the code it drives: a scratch folder, a file of the input's
// bytes, and a stop with a reason that libFuzzer records with the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& Temp_Dir() {
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        return std::string(t && *t ? t : "/tmp") + "/";
    }();
    return dir;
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

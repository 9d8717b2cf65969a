#pragma once
// What the desktop tests share: a temporary folder and a small cartridge of our own.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Temp_Dir {
    fs::path path;
    Temp_Dir() {
        std::string pattern = (fs::temp_directory_path() / "mirtal-desktop-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Temp_Dir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

inline void Write_File(const fs::path& p, const Bytes& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void Write_File(const fs::path& p, const std::string& text) { Write_File(p, Bytes(text.begin(), text.end())); }

// NROM, one program page and one character page. The program writes tile 1 into the top-left
// corner of name table 0, shows the background and loops; tile 1 is colour 3 throughout.
// With a title, the 128-byte title block follows the image.
inline Bytes Test_Cartridge(const std::string& title = "", uint8_t prg_pages = 1) {
    Bytes b = {'N', 'E', 'S', 0x1A, prg_pages, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes prg(16384 * std::size_t(prg_pages), 0xEA);
    const Bytes program = {0xA9, 0x20, 0x8D, 0x06, 0x20, 0xA9, 0x00, 0x8D, 0x06, 0x20, 0xA9, 0x01,
                           0x8D, 0x07, 0x20, 0xA9, 0x08, 0x8D, 0x01, 0x20, 0x4C, 0x14, 0xC0, 0x40};
    const std::size_t c000 = prg.size() - 0x4000;  // the last page sits at $C000
    std::copy(program.begin(), program.end(), prg.begin() + long(c000));
    const Bytes vectors = {0x17, 0xC0, 0x00, 0xC0, 0x17, 0xC0};  // NMI, reset, IRQ/BRK
    std::copy(vectors.begin(), vectors.end(), prg.end() - 6);
    b.insert(b.end(), prg.begin(), prg.end());
    Bytes chr(8192, 0);
    std::fill(chr.begin() + 16, chr.begin() + 32, 0xFF);
    b.insert(b.end(), chr.begin(), chr.end());
    if (!title.empty()) {
        Bytes block(128, ' ');
        std::copy(title.begin(), title.end(), block.begin());
        b.insert(b.end(), block.begin(), block.end());
    }
    return b;
}


#include "cartridge/ines_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/machine_state.h"

namespace {

constexpr int Header_Size = 16;
constexpr int Title_Size = 128;
// No image that can be placed comes near this (the largest is 8 program and 8 character pages,
// under 200 KiB): a larger file is refused before anything of it is read.
constexpr long Max_File_Size = 4L << 20;

struct File_Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, File_Closer>;

bool Open_Fault(bool load_data) {
    if (load_data)
        The_Host->Message_Box("There is some fault trying to open the ROM", "Sorry", Message_Icon::Error);
    return false;
}

// Reads up to n bytes at pos; what lies past the end of the file stays as it was (zeros).
bool Read_At(std::FILE* f, long pos, void* into, std::size_t n) {
    if (n == 0) return true;
    if (std::fseek(f, pos, SEEK_SET) != 0) return false;
    std::fread(into, 1, n, f);
    return !std::ferror(f);
}

std::string Clean_Name(std::string name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0 || c == 13 || c == 10) {
            name.resize(i);
            break;
        }
        if (c == 255) name[i] = ' ';
    }
    return name;
}

}  // namespace

bool Read_ROM_File(bool load_data) {
    const std::string path = NES.ROM_Path.empty() ? NES.ROM_Dir + NES.ROM_File : NES.ROM_Path;
    // Only a regular file: a directory or a device cannot hold a cartridge image.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Open_Fault(load_data);
    File f(std::fopen(path.c_str(), "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return Open_Fault(load_data);
    const long length = std::ftell(f.get());
    if (length < 0 || length > Max_File_Size) return Open_Fault(load_data);

    // A file too short for the header reads it as zeros.
    unsigned char header[Header_Size] = {};
    if (length >= Header_Size && !Read_At(f.get(), 0, header, Header_Size)) return Open_Fault(load_data);
    std::memcpy(&NES.NES_Header, header, Header_Size);
    static_assert(sizeof(iNES_Header) == Header_Size);

    NES.ROM_RealSize = int32_t(length - Header_Size);
    NES.ROM_Size = (NES.NES_Header.CHR_Pages * 8 + NES.NES_Header.PRG_Pages * 16) * 1024;

    if (length == long(NES.ROM_Size) + Header_Size + Title_Size) {
        std::string title(Title_Size, '\0');
        if (!Read_At(f.get(), length - Title_Size, title.data(), Title_Size)) return Open_Fault(load_data);
        NES.ROM_InternalName = title;
    } else {
        NES.ROM_InternalName = " --- ";
    }

    if (load_data) {
        // One element more than the image (the byte after it, unused); read only what the file has.
        std::vector<uint8_t> data(std::size_t(NES.ROM_Size) + 1, 0);
        const long available = length > Header_Size ? length - Header_Size : 0;
        const std::size_t wanted = std::min<std::size_t>(data.size(), std::size_t(available));
        if (!Read_At(f.get(), Header_Size, data.data(), wanted)) return Open_Fault(load_data);
        NES.ROM_Data = std::move(data);
    }
    f.reset();

    const iNES_Header& h = NES.NES_Header;
    if (std::memcmp(h.Ident, "NES", 3) != 0 || h.EOF_Mark != 26) {
        NES.ROM_Valid = false;
        return false;
    }
    NES.ROM_Valid = true;
    NES.ROM_InternalName = Clean_Name(NES.ROM_InternalName);

    NES.Mirror_Vert = h.Flags6 & 1;
    NES.Has_Battery = (h.Flags6 >> 1) & 1;
    NES.Has_Trainer = (h.Flags6 >> 2) & 1;
    NES.Four_Screen = (h.Flags6 >> 3) & 1;

    NES.Mapper_Num = h.Flags6 >> 4;
    // The whole Flags6 byte is added, not its high nibble: the mapper dispatch expects these numbers.
    if (h.Flags7 & 0xF0) NES.Mapper_Num = int16_t((h.Flags7 & 0xF0) + h.Flags6);
    return true;
}

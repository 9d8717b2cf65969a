// Any bytes as the settings file: the frame skip is read, a new one written and read back, and
// every other key the file held must read the same after the write.
#include <strings.h>
#include <unistd.h>

#define SI_NO_CONVERSION  // bytes as they are, like the settings code
// The parser compiled here, so that the sanitizers and the coverage see into it too; the
// linker then takes these definitions instead of the packaged library's.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
template class CSimpleIniTempl<char, SI_GenericNoCase<char>, SI_ConvertA<char>>;

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ui/settings.h"

namespace {

constexpr size_t Max_Read = 79;
constexpr size_t Max_Probed_Keys = 64;

// The value to write comes from the input's tail: its last byte gives the length (0..100) of the
// text taken from the bytes before it, mapped onto printable characters without blanks at the
// ends (the parser trims those), as the Options dialog could store it.
std::string Value_From(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    size_t len = std::min<size_t>(data[size - 1] % 101, size - 1);
    std::string v;
    for (size_t i = size - 1 - len; i < size - 1; ++i) v += char(0x20 + data[i] % 95);
    if (!v.empty() && v.front() == ' ') v.front() = '_';
    if (!v.empty() && v.back() == ' ') v.back() = '_';
    return v;
}

bool Is_Frameskip(const std::string& section, const std::string& key) {
    return strcasecmp(section.c_str(), "Options") == 0 && strcasecmp(key.c_str(), "Frameskip") == 0;
}

// Sections and keys the file holds, as the INI parser sees them.
std::vector<std::pair<std::string, std::string>> Keys_Of(const uint8_t* data, size_t size) {
    CSimpleIniA ini;
    std::vector<std::pair<std::string, std::string>> keys;
    if (ini.LoadData(reinterpret_cast<const char*>(data), size) < 0) return keys;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& s : sections) {
        CSimpleIniA::TNamesDepend names;
        ini.GetAllKeys(s.pItem, names);
        for (const auto& k : names) {
            if (keys.size() == Max_Probed_Keys) return keys;
            if (!Is_Frameskip(s.pItem, k.pItem)) keys.emplace_back(s.pItem, k.pItem);
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    INI_Path = Scratch_Dir() + "mirtal32-fuzz-" + std::to_string(getpid()) + ".ini";
    if (!Write_File(INI_Path, data, size)) Fail("cannot write the temporary settings file");

    if (Read_INI("Options", "Frameskip").size() > Max_Read) Fail("a read gave more than 79 characters");

    const auto keys = Keys_Of(data, size);
    std::vector<std::string> before;
    for (const auto& [section, key] : keys) before.push_back(Read_INI(section, key));

    const std::string value = Value_From(data, size);
    Write_INI("Options", "Frameskip", value);
    const std::string back = Read_INI("Options", "Frameskip");
    if (back != value.substr(0, Max_Read)) Fail("wrote \"" + value + "\", read back \"" + back + "\"");

    for (size_t i = 0; i < keys.size(); ++i) {
        std::string after = Read_INI(keys[i].first, keys[i].second);
        if (after != before[i])
            Fail("[" + keys[i].first + "] " + keys[i].second + " was \"" + before[i] + "\", after the write \"" +
                 after + "\"");
    }
    return 0;
}

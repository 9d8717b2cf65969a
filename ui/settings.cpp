#include "ui/settings.h"

#include "ui/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Narrow text only: the file is bytes in the system code page, not converted.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // Debian keeps the template bodies behind this switch
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

std::string INI_Path;

namespace {

// As the profile functions' 80-character buffer gives it.
constexpr std::size_t Max_Value = 79;

std::string Program_Folder() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, std::size_t(n)) : std::string();
    std::size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

// Only a regular file up to this size is read as settings: ours is a few hundred bytes, and this
// leaves room for thousands of lines a user adds, while a larger file (or a device, a pipe, a
// folder) is no settings file: it reads as no value and is never written over.
constexpr std::size_t Max_Settings_Size = 256 << 10;

// The whole file, when it is one we read.
bool Load_File(const std::string& path, std::string& bytes) { return Read_File_Limited(path, Max_Settings_Size, bytes); }

// The value the parser finds for section/key in these bytes; it stops at the first NUL,
// as the writer below does when it looks for a place.
bool Lookup(const std::string& bytes, const std::string& section, const std::string& key, std::string& value) {
    CSimpleIniA ini;  // names compared without regard to letter case
    if (ini.LoadData(bytes.c_str(), std::strlen(bytes.c_str())) < 0) return false;
    const char* v = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return false;
    value = v;
    return true;
}

bool Same_Name(const char* a, std::size_t a_len, const std::string& b) {
    if (a_len != b.size()) return false;
    for (std::size_t i = 0; i < a_len; ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

// Every value the parser finds in these bytes but the one of section/key, sorted.
using Entry = std::tuple<std::string, std::string, std::string>;
std::vector<Entry> Others(const std::string& bytes, const std::string& section, const std::string& key) {
    CSimpleIniA ini;
    std::vector<Entry> all;
    if (ini.LoadData(bytes.c_str(), std::strlen(bytes.c_str())) < 0) return all;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& s : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(s.pItem, keys);
        bool target_section = Same_Name(s.pItem, std::strlen(s.pItem), section);
        for (const auto& k : keys)
            if (!target_section || !Same_Name(k.pItem, std::strlen(k.pItem), key))
                all.emplace_back(s.pItem, k.pItem, ini.GetValue(s.pItem, k.pItem, ""));
    }
    std::sort(all.begin(), all.end());
    return all;
}

bool Is_Blank(char c) { return c == ' ' || c == '\t'; }

struct Line {
    std::size_t begin, end;  // [begin, end) without the line break
};

// Where the key's value stands (the last occurrence, which the parser keeps), or where a new
// key line can go (right after the last header of the section). Text lines only, up to `limit`.
struct Place {
    bool has_key = false, has_section = false;
    std::size_t value_begin = 0, value_end = 0;  // the key's value
    std::size_t after_header = 0;                // start of the line after the section header
};

Place Find_Place(const std::string& text, std::size_t limit, const std::string& section, const std::string& key) {
    Place p;
    bool in_section = false;
    std::size_t pos = 0;
    while (pos < limit) {
        Line l{pos, pos};
        while (l.end < limit && text[l.end] != '\n' && text[l.end] != '\r') ++l.end;
        std::size_t next = l.end;
        if (next < limit && text[next] == '\r') ++next;
        if (next < limit && text[next] == '\n') ++next;

        std::size_t a = l.begin;
        while (a < l.end && Is_Blank(text[a])) ++a;
        if (a < l.end && text[a] == '[') {
            std::size_t close = text.find(']', a);
            if (close != std::string::npos && close < l.end) {
                std::size_t s = a + 1, e = close;
                while (s < e && Is_Blank(text[s])) ++s;
                while (e > s && Is_Blank(text[e - 1])) --e;
                in_section = Same_Name(text.data() + s, e - s, section);
                if (in_section) {
                    p.has_section = true;
                    p.after_header = next;
                }
            }
        } else if (in_section && a < l.end && text[a] != ';' && text[a] != '#') {
            std::size_t eq = text.find('=', a);
            if (eq != std::string::npos && eq < l.end) {
                std::size_t e = eq;
                while (e > a && Is_Blank(text[e - 1])) --e;
                if (Same_Name(text.data() + a, e - a, key)) {
                    p.has_key = true;
                    p.value_begin = eq + 1;
                    while (p.value_begin < l.end && Is_Blank(text[p.value_begin])) ++p.value_begin;
                    p.value_end = l.end;
                }
            }
        }
        if (next == pos) break;
        pos = next;
    }
    return p;
}

std::string Line_Break(const std::string& text) {
    return text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

// The file with the one value changed and every other byte where it was; nothing when no edit
// is found that the parser reads back as that value with every other value as it was.
std::optional<std::string> Edited(const std::string& text, const std::string& section, const std::string& key,
                                  const std::string& value) {
    std::size_t limit = std::strlen(text.c_str());  // past a NUL the parser sees nothing
    std::string nl = Line_Break(text);
    std::string expect = value;
    while (!expect.empty() && Is_Blank(expect.back())) expect.pop_back();
    while (!expect.empty() && Is_Blank(expect.front())) expect.erase(0, 1);
    const std::vector<Entry> others = Others(text, section, key);
    auto sound = [&](const std::string& out) {
        std::string found;
        return Lookup(out, section, key, found) && found == expect && Others(out, section, key) == others;
    };

    Place p = Find_Place(text, limit, section, key);
    if (p.has_key) {
        std::string out = text.substr(0, p.value_begin) + value + text.substr(p.value_end);
        if (sound(out)) return out;
    } else if (p.has_section) {
        std::string line = key + "=" + value + nl;
        if (p.after_header >= limit && limit > 0 && text[limit - 1] != '\n' && text[limit - 1] != '\r')
            line = nl + line;
        std::string out = text.substr(0, p.after_header) + line + text.substr(p.after_header);
        if (sound(out)) return out;
    }

    // Not found, or the parser would see the edit elsewhere (its idea of sections differs from
    // ours around broken header lines): a fresh section at the end of the text keeps everything
    // else and is the last word on the key.
    std::string lead = limit > 0 && text[limit - 1] != '\n' && text[limit - 1] != '\r' ? nl : "";
    std::string tail = "[" + section + "]" + nl + key + "=" + value + nl;
    std::string out = text.substr(0, limit) + lead + tail + text.substr(limit);
    if (sound(out)) return out;
    // A "[" left open at the end reaches over blank lines and would take the new header as its
    // name; a comment line between them ends it.
    out = text.substr(0, limit) + lead + ";" + nl + tail + text.substr(limit);
    if (sound(out)) return out;
    return std::nullopt;
}

// A value is one line of text: a line break in it would write extra lines of its own.
std::string One_Line(const std::string& value) {
    std::string v = value.substr(0, value.find('\0'));
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

std::string Settings_File_For(const std::string& program_folder) {
    // Where packages install programs: the system's folders, even for a user who may write there.
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/usr/games", "/usr/local/games", "/bin"})
        if (program_folder == system) return Config_Folder() + "/mirtal32.ini";
    const std::string beside = program_folder + "/mirtal32.ini";
    struct stat st {};
    const bool writable = stat(beside.c_str(), &st) == 0 ? access(beside.c_str(), W_OK) == 0
                                                          : access(program_folder.c_str(), W_OK) == 0;
    return writable ? beside : Config_Folder() + "/mirtal32.ini";
}

std::string Settings_File() { return INI_Path.empty() ? Settings_File_For(Program_Folder()) : INI_Path; }

std::string Read_INI_Whole(const std::string& section, const std::string& key) {
    std::string bytes, value;
    if (!Load_File(Settings_File(), bytes) || !Lookup(bytes, section, key, value)) return "";
    return value;
}

std::string Read_INI(const std::string& section, const std::string& key) {
    return Read_INI_Whole(section, key).substr(0, Max_Value);
}

bool Write_INI(const std::string& section, const std::string& key, const std::string& value) {
    std::string path = Settings_File();
    // The configuration folder is made at the first write; other folders are the user's.
    if (path == Config_Folder() + "/mirtal32.ini" && !Make_Folders(Config_Folder())) return false;
    // A settings file reached through a link stays a link: the file behind it is replaced.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    std::string bytes;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        // A settings file that cannot be read whole is left alone rather than replaced.
        if (!S_ISREG(st.st_mode) || !Load_File(path, bytes)) return false;
    }
    const auto edited = Edited(bytes, One_Line(section), One_Line(key), One_Line(value));
    return edited && Write_File_Atomic(path, *edited);
}

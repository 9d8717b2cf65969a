#include "ui/recent_cartridges.h"

#include <algorithm>

#include "ui/settings.h"

namespace {

const char* const Section = "Recent";

std::string Key(int i) { return "File" + std::to_string(i + 1); }

// Only the keys whose value changes are written.
void Store(const std::vector<std::string>& list) {
    for (int i = 0; i < Recent_Count; ++i) {
        const std::string now = i < int(list.size()) ? list[std::size_t(i)] : "";
        if (Read_INI_Whole(Section, Key(i)) != now) Write_INI(Section, Key(i), now);
    }
}

}  // namespace

std::vector<std::string> Recent_Cartridges() {
    std::vector<std::string> list;
    for (int i = 0; i < Recent_Count; ++i) {
        std::string path = Read_INI_Whole(Section, Key(i));
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
    }
    return list;
}

void Remember_Cartridge(const std::string& path) {
    const std::vector<std::string> before = Recent_Cartridges();
    std::vector<std::string> after = {path};
    for (const std::string& p : before)
        if (p != path && int(after.size()) < Recent_Count) after.push_back(p);
    Store(after);
}

void Forget_Cartridge(const std::string& path) {
    const std::vector<std::string> before = Recent_Cartridges();
    std::vector<std::string> after;
    for (const std::string& p : before)
        if (p != path) after.push_back(p);
    Store(after);
}

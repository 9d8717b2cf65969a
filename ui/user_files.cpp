#include "ui/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/machine_state.h"

namespace {

std::string Xdg_Folder(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return std::string(v) + "/mirtal32";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + fallback + "/mirtal32";
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool Write_File_Atomic(const std::string& path, const std::string& bytes, std::string* error) {
    struct stat st {};
    const bool existed = stat(path.c_str(), &st) == 0;
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return Fail(error, std::strerror(errno));
    fchmod(fd, existed ? (st.st_mode & 07777) : 0644);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int err = 0;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(tmp.c_str());
        return Fail(error, std::strerror(err));
    }
    return true;
}

bool Make_Folders(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Data_Folder() { return Xdg_Folder("XDG_DATA_HOME", "/.local/share"); }
std::string Config_Folder() { return Xdg_Folder("XDG_CONFIG_HOME", "/.config"); }

std::string Cartridge_Hash() {
    // FNV-1a, 64 bits: a name for the image, not a defence against a forged one.
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    };
    mix(reinterpret_cast<const uint8_t*>(&NES.NES_Header), sizeof NES.NES_Header);
    const std::size_t size = std::min<std::size_t>(std::size_t(std::max(NES.ROM_Size, 0)), NES.ROM_Data.size());
    mix(NES.ROM_Data.data(), size);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string Cartridge_Data_Folder() { return Data_Folder() + "/" + Cartridge_Hash(); }

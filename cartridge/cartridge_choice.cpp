/*
 * Turns a path into the three cartridge name fields of the shared NES state. Choose_Cartridge
 * splits the absolute path into folder and file name and passes both through Upper_Case, which
 * decodes one UTF-8 sequence at a time, maps the letter and encodes it again. ROM_Path skips that
 * step, since changed letters could name another file.
 */
#include "cartridge/cartridge_choice.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <filesystem>

#include "core/machine_state.h"

namespace {

// The case rules of Unicode whatever the user's locale; ASCII only where the C library has none.
locale_t Unicode_Rules() {
    static const locale_t rules = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return rules;
}

// Maps one code point to one, so a letter whose capital form needs several letters cannot expand.
char32_t Upper_Letter(char32_t c) {
    if (c < 0x80 || !Unicode_Rules()) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    return char32_t(towupper_l(wint_t(c), Unicode_Rules()));
}

// The length of the UTF-8 sequence at text[at] and its code point; 0 when it is not one.
std::size_t Decode(const std::string& text, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(at);
    const std::size_t length = lead < 0x80            ? 1
                               : (lead >> 5) == 0x06  ? 2
                               : (lead >> 4) == 0x0E  ? 3
                               : (lead >> 3) == 0x1E  ? 4
                                                      : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The mask keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3
    // << 6) | 0x29 = 0xE9.
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not UTF-8
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Upper_Case(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(text, at, c);
        if (length == 0) {
            // Advances a single byte, so a valid letter right after a broken sequence is still
            // decoded.
            out += text[at++];
            continue;
        }
        Encode(Upper_Letter(c), out);
        at += length;
    }
    return out;
}

void Choose_Cartridge(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // With an error code, a failing absolute() gives an empty path instead of throwing.
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(trimmed, ec);
    std::string dir = file.parent_path().lexically_normal().string();
    // Normalizing "/a/b/.." already leaves "/a/", while "/a/b" still needs its slash.
    if (dir.empty() || dir.back() != '/') dir += '/';
    NES.ROM_File = Upper_Case(file.filename().string());
    NES.ROM_Dir = Upper_Case(dir);
    NES.ROM_Path = std::filesystem::absolute(path, ec).string();
}

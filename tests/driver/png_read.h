#pragma once
// Reads back the PNG files the runner writes: 8-bit RGB, filter 0, stored deflate blocks.
// Every CRC and the Adler sum are checked with bitwise code of its own, not the writer's tables.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct PNG_Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    std::string error;             // empty when the file was read
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline PNG_Image Read_PNG(const std::string& path) {
    PNG_Image img;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> f{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto fail = [&](const std::string& why) {
        img.error = why;
        img.pixels.clear();
        return img;
    };
    auto be32 = [&](std::size_t p) {
        return uint32_t(f[p]) << 24 | uint32_t(f[p + 1]) << 16 | uint32_t(f[p + 2]) << 8 | f[p + 3];
    };
    auto crc = [&](std::size_t p, std::size_t n) {
        uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= f[p + i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(signature, signature + 8, f.begin())) return fail("no PNG signature");
    std::vector<uint8_t> z;
    std::vector<std::string> chunks;
    for (std::size_t p = 8; p < f.size();) {
        if (p + 12 > f.size()) return fail("chunk cut short");
        const uint32_t n = be32(p);
        if (p + 12 + n > f.size()) return fail("chunk cut short");
        const std::string type(f.begin() + std::ptrdiff_t(p + 4), f.begin() + std::ptrdiff_t(p + 8));
        if (crc(p + 4, n + 4) != be32(p + 8 + n)) return fail("bad CRC in " + type);
        chunks.push_back(type);
        if (type == "IHDR") {
            if (n != 13) return fail("IHDR size");
            img.width = int(be32(p + 8));
            img.height = int(be32(p + 12));
            if (f[p + 16] != 8 || f[p + 17] != 2 || f[p + 18] || f[p + 19] || f[p + 20])
                return fail("not 8-bit RGB, deflate, no interlace");
        } else if (type == "IDAT") {
            z.insert(z.end(), f.begin() + std::ptrdiff_t(p + 8), f.begin() + std::ptrdiff_t(p + 8 + n));
        }
        p += 12 + n;
    }
    if (chunks.empty() || chunks.front() != "IHDR" || chunks.back() != "IEND") return fail("chunk order");
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return fail("zlib header");
    std::vector<uint8_t> raw;
    std::size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) return fail("deflate cut short");
        last = z[p] & 1;
        if ((z[p] >> 1) != 0) return fail("not a stored block");
        const std::size_t len = z[p + 1] | z[p + 2] << 8, nlen = z[p + 3] | z[p + 4] << 8;
        if ((len ^ 0xFFFF) != nlen || p + 5 + len > z.size()) return fail("stored block length");
        raw.insert(raw.end(), z.begin() + std::ptrdiff_t(p + 5), z.begin() + std::ptrdiff_t(p + 5 + len));
        p += 5 + len;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    if (p + 4 != z.size() || (b << 16 | a) != (uint32_t(z[p]) << 24 | z[p + 1] << 16 | z[p + 2] << 8 | z[p + 3]))
        return fail("Adler-32");
    const std::size_t row = 1 + 3 * std::size_t(img.width);
    if (raw.size() != row * std::size_t(img.height)) return fail("image data size");
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* r = &raw[std::size_t(y) * row];
        if (r[0] != 0) return fail("row filter");
        for (int x = 0; x < img.width; ++x)
            img.pixels.push_back(uint32_t(r[1 + 3 * x]) << 16 | r[2 + 3 * x] << 8 | r[3 + 3 * x]);
    }
    return img;
}

#pragma once
// PNG files read back with libpng, independently of our writer: every chunk's CRC and the
// zlib checksum are checked by it.
#include <cstdint>
#include <string>
#include <vector>

struct PNG_Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    std::string error;             // empty when the file was read
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Only 8-bit RGB without interlace is taken: that is what the runner writes.
PNG_Image Read_PNG(const std::string& path);

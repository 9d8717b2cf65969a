#pragma once
// Plain pixel buffers (0x00RRGGBB) and the few raster operations the renderers need.
#include <cstddef>
#include <cstdint>
#include <vector>

// Stamps are handed out once each: two surfaces with the same stamp hold the same pixels.
inline uint64_t Last_Surface_Stamp = 0;

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Changed by every write through at(), Clear and the raster operations (and by any access
    // to the pixels that could write), so that a renderer can tell that nothing has drawn on a
    // surface since it looked. Whoever writes to `pixels` directly calls Restamp.
    uint64_t stamp = 0;

    Surface() = default;
    Surface(int w, int h, uint32_t fill)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill), stamp(++Last_Surface_Stamp) {}
    uint32_t& at(int x, int y) {
        Restamp();
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    void Restamp() { stamp = ++Last_Surface_Stamp; }
};

enum class Raster_Op { SRCCOPY, SRCPAINT, SRCAND };

inline constexpr uint32_t RGB(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

void Plot(Surface& s, int x, int y, uint32_t color);  // one pixel; outside the surface, nothing
void Clear(Surface& s);  // black
void Clear(Surface& s, int w, int h);  // the top-left w x h black
// Copies a w x h block; the parts outside either surface are left out.
void Blit(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h, Raster_Op op);
// A sprite's two copies in one pass: SRCPAINT from mask, then SRCAND from tiles, both taken at
// (sx, sy); the same pixels as the two Blits one after the other.
void Blit_Masked(Surface& dst, int dx, int dy, const Surface& mask, const Surface& tiles, int sx, int sy, int w, int h);
// Copies a w x h block into a 2w x 2h block, each pixel becoming 2x2.
void Blit_Double(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h);

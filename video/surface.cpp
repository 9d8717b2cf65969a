#include "video/surface.h"

#include <algorithm>
#include <cstring>

void Plot(Surface& s, int x, int y, uint32_t color) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.at(x, y) = color;
}

void Clear(Surface& s) {
    std::fill(s.pixels.begin(), s.pixels.end(), 0u);
    s.Restamp();
}

void Clear(Surface& s, int w, int h) {
    w = std::min(w, s.width);
    for (int y = 0; y < std::min(h, s.height); ++y) std::fill_n(&s.at(0, y), w, 0u);
}

static const uint32_t* Pixel_Ptr(const Surface& s, int x, int y) {
    return s.pixels.data() + std::size_t(y) * std::size_t(s.width) + std::size_t(x);
}

// Shrinks one axis of a copy so that both the source and the destination range lie inside
// their surfaces; false when nothing is left.
static bool Clip_Axis(int& d, int& s, int& n, int dst_size, int src_size) {
    if (s < 0) { d -= s; n += s; s = 0; }
    if (d < 0) { s -= d; n += d; d = 0; }
    n = std::min({n, src_size - s, dst_size - d});
    return n > 0;
}

// Eight pixels of a row, all read before any is written: the compiler then works on them as
// vectors (it cannot know that the rows read do not overlap the row written).
template <class Pixel_Op>
[[gnu::always_inline]] inline void Row_Of_8(uint32_t* to, const uint32_t* a, const uint32_t* b, Pixel_Op op) {
    uint32_t d[8], x[8], y[8];
    std::memcpy(d, to, sizeof d);
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    for (int i = 0; i < 8; ++i) d[i] = op(d[i], x[i], y[i]);
    std::memcpy(to, d, sizeof d);
}

// The rows of a clipped block, with the raster operation applied to each pixel; tiles and
// sprites are 8 pixels wide, and that width gets a loop of its own that the compiler unrolls.
template <class Pixel_Op>
static void Each_Row(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h, Pixel_Op op) {
    uint32_t* to = &dst.at(dx, dy);
    const uint32_t* from = Pixel_Ptr(src, sx, sy);
    for (int row = 0; row < h; ++row, to += dst.width, from += src.width) {
        if (w == 8) {
            Row_Of_8(to, from, from, [&](uint32_t d, uint32_t s, uint32_t) { return op(d, s); });
        } else {
            for (int i = 0; i < w; ++i) to[i] = op(to[i], from[i]);
        }
    }
}

void Blit(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h, Raster_Op op) {
    if (!Clip_Axis(dx, sx, w, dst.width, src.width) || !Clip_Axis(dy, sy, h, dst.height, src.height))
        return;
    switch (op) {
        case Raster_Op::SRCCOPY: Each_Row(dst, dx, dy, src, sx, sy, w, h, [](uint32_t, uint32_t s) { return s; }); break;
        case Raster_Op::SRCPAINT: Each_Row(dst, dx, dy, src, sx, sy, w, h, [](uint32_t d, uint32_t s) { return d | s; }); break;
        case Raster_Op::SRCAND: Each_Row(dst, dx, dy, src, sx, sy, w, h, [](uint32_t d, uint32_t s) { return d & s; }); break;
    }
}

void Blit_Masked(Surface& dst, int dx, int dy, const Surface& mask, const Surface& tiles, int sx, int sy, int w, int h) {
    if (mask.width != tiles.width || mask.height != tiles.height) {
        Blit(dst, dx, dy, mask, sx, sy, w, h, Raster_Op::SRCPAINT);
        Blit(dst, dx, dy, tiles, sx, sy, w, h, Raster_Op::SRCAND);
        return;
    }
    if (!Clip_Axis(dx, sx, w, dst.width, mask.width) || !Clip_Axis(dy, sy, h, dst.height, mask.height)) return;
    uint32_t* to = &dst.at(dx, dy);
    const uint32_t* m = Pixel_Ptr(mask, sx, sy);
    const uint32_t* t = Pixel_Ptr(tiles, sx, sy);
    for (int row = 0; row < h; ++row, to += dst.width, m += mask.width, t += tiles.width) {
        if (w == 8) {
            Row_Of_8(to, m, t, [](uint32_t d, uint32_t m, uint32_t t) { return (d | m) & t; });
        } else {
            for (int i = 0; i < w; ++i) to[i] = (to[i] | m[i]) & t[i];
        }
    }
}

void Blit_Double(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h) {
    // Destination range whose source pixel (sx + (x - dx) / 2) lies inside the source.
    const int x0 = std::max({dx, 0, dx - 2 * sx});
    const int x1 = std::min({dx + 2 * w, dst.width, dx + 2 * (src.width - sx)});
    const int y0 = std::max({dy, 0, dy - 2 * sy});
    const int y1 = std::min({dy + 2 * h, dst.height, dy + 2 * (src.height - sy)});
    if (x0 >= x1) return;
    // Both rows of a pair are written from the one source row in the same pass.
    for (int y = y0; y < y1;) {
        const bool pair = ((y - dy) & 1) == 0 && y + 1 < y1;
        uint32_t* __restrict a = &dst.at(0, y);
        uint32_t* __restrict b = pair ? a + dst.width : nullptr;
        const uint32_t* __restrict from = Pixel_Ptr(src, sx + (x0 - dx) / 2, sy + (y - dy) / 2);
        int x = x0;
        if ((x - dx) & 1) {
            if (pair) b[x] = *from;
            a[x++] = *from++;
        }
        if (pair) {
            for (; x + 1 < x1; x += 2, ++from) a[x] = a[x + 1] = b[x] = b[x + 1] = *from;
            if (x < x1) a[x] = b[x] = *from;
        } else {
            for (; x + 1 < x1; x += 2, ++from) a[x] = a[x + 1] = *from;
            if (x < x1) a[x] = *from;
        }
        y += pair ? 2 : 1;
    }
}

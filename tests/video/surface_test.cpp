#include <gtest/gtest.h>

#include "video/surface.h"

TEST(Surface, RasterOperationsWorkOnEveryBitOfEveryChannel) {
    struct Case { Raster_Op op; uint32_t dst, src, expected; };
    const Case cases[] = {
        {Raster_Op::SRCCOPY, 0x123456, 0xA0B0C0, 0xA0B0C0},
        {Raster_Op::SRCPAINT, 0x0F00F0, 0xA0A0A0, 0xAFA0F0},
        {Raster_Op::SRCAND, 0x0F80F0, 0xA0A0A0, 0x0080A0},
        {Raster_Op::SRCAND, 0xFFFFFF, 0x000080, 0x000080},
    };
    for (const Case& c : cases) {
        Surface dst(4, 4, c.dst), src(4, 4, c.src);
        Blit(dst, 1, 1, src, 0, 0, 2, 2, c.op);
        EXPECT_EQ(dst.at(1, 1), c.expected);
        EXPECT_EQ(dst.at(2, 2), c.expected);
        EXPECT_EQ(dst.at(0, 0), c.dst) << "outside the block stays";
        EXPECT_EQ(dst.at(3, 3), c.dst);
    }
}

TEST(Surface, BlitCopiesTheRightPixelsAndClipsToBothSurfaces) {
    Surface src(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) src.at(x, y) = uint32_t(16 * y + x);

    Surface dst(10, 10, 0xFFFFFF);
    Blit(dst, 2, 3, src, 1, 1, 3, 2, Raster_Op::SRCCOPY);
    EXPECT_EQ(dst.at(2, 3), src.at(1, 1));
    EXPECT_EQ(dst.at(4, 4), src.at(3, 2));
    EXPECT_EQ(dst.at(5, 3), 0xFFFFFFu);

    // Hanging over every edge of either surface: only the overlapping part is copied.
    struct Case { int dx, dy, sx, sy, w, h; };
    const Case cases[] = {{6, 6, 0, 0, 8, 8}, {-3, -2, 0, 0, 8, 8}, {0, 0, -2, -3, 8, 8},
                          {0, 0, 5, 6, 8, 8}, {9, 9, 0, 0, 8, 8},  {20, 0, 0, 0, 8, 8},
                          {0, 0, 0, 0, -1, 4}, {-100, -100, 0, 0, 8, 8}};
    for (const Case& c : cases) {
        Surface d(10, 10, 0xFFFFFF);
        Blit(d, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h, Raster_Op::SRCCOPY);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const int sx = c.sx + x - c.dx, sy = c.sy + y - c.dy;
                const bool inside = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && sx >= 0 &&
                                    sy >= 0 && sx < 8 && sy < 8;
                ASSERT_EQ(d.at(x, y), inside ? src.at(sx, sy) : 0xFFFFFFu)
                    << "case " << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy << " at " << x << "," << y;
            }
    }
}

TEST(Surface, DoublingCopyMakesEachPixelATwoByTwoBlockAndClips) {
    Surface src(4, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.at(x, y) = uint32_t(1 + 4 * y + x);

    Surface dst(8, 8, 0);
    Blit_Double(dst, 0, 0, src, 0, 0, 4, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.at(x, y), src.at(x / 2, y / 2));

    Surface edge(5, 5, 0);
    Blit_Double(edge, 3, -1, src, 1, 0, 4, 4);  // source runs past its right edge too
    EXPECT_EQ(edge.at(3, 0), src.at(1, 0));       // the lower half of source row 0
    EXPECT_EQ(edge.at(4, 2), src.at(1, 1));
    EXPECT_EQ(edge.at(2, 2), 0u);
    Blit_Double(edge, -1, 0, src, -1, 0, 2, 2);  // source pixel -1 is left out
    EXPECT_EQ(edge.at(0, 0), 0u);
    EXPECT_EQ(edge.at(1, 0), src.at(0, 0));
}

TEST(Surface, PlotIgnoresPointsOutsideAndClearMakesBlack) {
    Surface s(2, 2, 0x808080);
    Plot(s, 1, 0, 0x102030);
    Plot(s, 2, 0, 0xFFFFFF);
    Plot(s, -1, 1, 0xFFFFFF);
    EXPECT_EQ(s.at(1, 0), 0x102030u);
    EXPECT_EQ(s.at(0, 1), 0x808080u);
    Clear(s);
    for (uint32_t p : s.pixels) EXPECT_EQ(p, 0u);
}

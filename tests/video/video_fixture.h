#pragma once
// A fresh machine and picture for each test, with the recording window system.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/machine_state.h"
#include "tests/support/recording_host.h"
#include "video/video_state.h"

inline constexpr uint32_t Dark_Blue = RGB(0, 0, 128), Dark_Red = RGB(128, 0, 0), Dark_Green = RGB(0, 128, 0),
                          Black = RGB(0, 0, 0), Grey = RGB(160, 160, 160), White = RGB(255, 255, 255);

struct Video_Test : ::testing::Test {
    Recording_Host host;
    void SetUp() override {
        NES = Machine_State{};
        Screen = Video_State{};
        The_Host = &host;
    }
    void TearDown() override { The_Host = nullptr; }

    // Every pixel value in a block of a surface is color.
    static bool Block_Is(const Surface& s, int x, int y, int w, int h, uint32_t color) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (s.at(x + i, y + j) != color) return false;
        return true;
    }
    static bool Blocks_Equal(const Surface& a, int ax, int ay, const Surface& b, int bx, int by, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (a.at(ax + i, ay + j) != b.at(bx + i, by + j)) return false;
        return true;
    }
    static void Clear_Dirty() { std::fill(&Screen.Dirty_Map[0][0], &Screen.Dirty_Map[0][0] + 18 * 18, false); }
    static int Dirty_Count() {
        int n = 0;
        for (auto& col : Screen.Dirty_Map)
            for (bool d : col) n += d;
        return n;
    }
    // Tile k of table t: every row has lo/hi planes as given.
    static void Fill_Tile(int t, int k, uint8_t lo, uint8_t hi) {
        for (int r = 0; r < 8; ++r) {
            NES.PPU_Mem[t * 0x1000 + 16 * k + r] = lo;
            NES.PPU_Mem[t * 0x1000 + 16 * k + r + 8] = hi;
        }
    }
};

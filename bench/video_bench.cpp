// The tile cache build, and drawn frames: 64 moving sprites over a still background, and a
// still picture.
#include <benchmark/benchmark.h>

#include "core/machine_state.h"
#include "tests/support/recording_host.h"
#include "video/background.h"
#include "video/screens.h"
#include "video/sprites.h"
#include "video/tile_cache.h"
#include "video/video_state.h"

namespace {

Recording_Host host;

void Fill_Machine() {
    NES = Machine_State{};
    Screen = Video_State{};
    The_Host = &host;
    uint32_t seed = 12345;
    for (int i = 0; i < 0x2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        NES.PPU_Mem[i] = uint8_t(seed >> 16);
    }
    for (int i = 0; i < 960; ++i) NES.PPU_Mem[0x2000 + i] = uint8_t(i * 7);
    NES.PPU_Mask = 0x18;
}

void Place_Sprites(int frame) {
    for (int n = 0; n < 64; ++n) {
        NES.SPR_Mem[4 * n] = uint8_t((n * 29 + frame) % 232);
        NES.SPR_Mem[4 * n + 1] = uint8_t(n);
        NES.SPR_Mem[4 * n + 2] = uint8_t((n & 1) << 6);
        NES.SPR_Mem[4 * n + 3] = uint8_t((n * 53 + 2 * frame) % 248);
    }
}

void Draw_Frame() {
    NameTable();
    Draw_Sprites();
    Present_Frame();
}

void BM_MostrarPattern(benchmark::State& state) {
    Fill_Machine();
    for (auto _ : state) {
        MostrarPattern();
        benchmark::DoNotOptimize(Screen.Pat[7].pixels.data());
    }
}
BENCHMARK(BM_MostrarPattern)->Unit(benchmark::kMicrosecond);

void BM_Frame_64_Moving_Sprites(benchmark::State& state) {
    Fill_Machine();
    MostrarPattern();
    Setup_Screens();
    int frame = 0;
    long presented = 0;
    for (auto _ : state) {
        Place_Sprites(++frame);
        Draw_Frame();
        presented += Screen.Presented_Count;
        benchmark::DoNotOptimize(Screen.Pant[1].pixels.data());
    }
    state.counters["cells/frame"] = double(presented) / double(state.iterations());
}
BENCHMARK(BM_Frame_64_Moving_Sprites)->Unit(benchmark::kMicrosecond);

void BM_Still_Frame(benchmark::State& state) {
    Fill_Machine();
    MostrarPattern();
    Setup_Screens();
    Place_Sprites(0);
    NES.PPU_Mask = 0x08;  // background only: nothing changes between frames
    Draw_Frame();
    for (auto _ : state) {
        Draw_Frame();
        benchmark::DoNotOptimize(Screen.Presented_Count);
    }
}
BENCHMARK(BM_Still_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

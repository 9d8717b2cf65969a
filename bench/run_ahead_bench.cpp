// The cost of run-ahead per frame: the demo cartridge played by the frame loop's own passes with
// 0, 1 and 2 frames run ahead, pictures drawn and presented as in the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/console.h"
#include "core/host.h"
#include "core/machine_state.h"
#include "driver/commands.h"
#include "driver/frame_loop.h"
#include "cartridge/cartridge_choice.h"
#include "driver/run_ahead.h"
#include "video/video_state.h"

namespace {

Silent_Host Quiet;

void BM_Demo_Frame(benchmark::State& state) {
    The_Host = &Quiet;
    NES = Machine_State{};
    Screen = Video_State{};
    Start_Up();
    Choose_Cartridge(MIRTAL_DEMO_ROM);
    Load_Confirmed();
    if (!NES.ROM_Ready) {
        state.SkipWithError("the demo cartridge did not load");
        return;
    }
    NES.Pad_State = Pad_Right;
    Set_Run_Ahead(int(state.range(0)));
    Loop_At = Loop_Position{};
    // Frames as Frame_Loop runs them, with its hook after each frame's first pass.
    auto frame = [] {
        for (int p = 0; p < Slices_Per_Frame; ++p) {
            Run_Pass(Loop_At);
            if (Frame_Hook && Loop_At.Scanline == VBlank_End_Line) Frame_Hook();
        }
    };
    for (int f = 0; f < 60; ++f) frame();  // past the title
    for (auto _ : state) frame();
    Set_Run_Ahead(0);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Demo_Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

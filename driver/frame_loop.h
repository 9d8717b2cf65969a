#pragma once
// The coarse frame loop: a frame is Slices_Per_Frame passes, each one slice of CPU cycles followed
// by the events of the line it ends on (vertical blank, the NMI, the sprite-0 flag, the picture).

#include <cstdint>
#include <string>

#include "driver/debug_views.h"

// Where the loop stands. Frame_Loop starts from a fresh one on every entry (unless a loaded state
// asks it to go on from Loop_At); the first four items are the timing, the rest is what the loop
// shows (the debugger's lines, the frame-skip panel).
struct Loop_Position {
    int Scanline = 0;       // the line the last slice ended on, 0..Lines_Per_Frame - Lines_Per_Slice
    int Frame_Counter = 0;  // frames since the last one drawn
    int16_t Cycle_Carry = 0;  // cycles the last slice ran past (negative) or short of its budget
    int Debug_Budget = 0;     // the debugger's slice: cycles left to run one instruction at a time
    Disasm_Lines_Type Disasm_Lines;
    int Shown_Skip = -1;  // the panel text is rebuilt only when the frame skip changes
    std::string Skip_Text;
};

// How a pass ended: carry on, start the loop afresh (a command asked for it), or leave the loop
// (paused, or a fatal condition).
enum class Pass_End { Go_On, Restart, Stop };

// One pass: a slice of NES.Cycles_Per_Line * Lines_Per_Slice cycles (or one instruction at a
// time under the debugger), then the line's events; yields to the host after the slice.
Pass_End Run_Pass(Loop_Position& at);

// The position of the running loop, or of the last one once it has ended; states save it.
extern Loop_Position Loop_At;

// Set by a state loaded while no loop runs: the next entry goes on from Loop_At and the
// picture as they are, instead of starting afresh. Reset and Open clear it.
extern bool Loop_Resume;

// Entries into the loop so far, fresh or going on from a state: a recording sees by it that the
// machine did not simply run on.
extern long Loop_Entries;

// When set, called at every pass boundary of Frame_Loop (before the slice runs): states,
// recordings and rewind act there, where nothing of a pass is half done.
extern void (*Pass_Hook)();

// When set, called once the loop has stopped (no loop runs any more), at the boundary after its
// last pass: what waited for a boundary is done there.
extern void (*Loop_Stop_Hook)();

// When set, called at the pass boundary after the pass that begins each frame, the one that
// draws it when the frame skip lets it (run-ahead).
extern void (*Frame_Hook)();

// Runs passes until paused or a fatal condition; called while running, it asks the running loop
// to start afresh instead of nesting a second one.
void Frame_Loop();

// While paused, runs the passes of one frame from where the pause stopped the loop (or from a
// state loaded meanwhile), as an uninterrupted loop would have run them, and stays paused. Does
// nothing when not paused, in the debugger, or when the loop did not end on a pause.
void Frame_Advance();

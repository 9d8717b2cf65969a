#include "driver/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/cartridge_choice.h"
#include "core/console.h"
#include "core/cpu.h"
#include "core/disassembler.h"
#include "core/host.h"
#include "core/machine_state.h"
#include "driver/commands.h"
#include "driver/png_writer.h"
#include "driver/save_state.h"
#include "ui/settings.h"
#include "video/video_state.h"

namespace {

constexpr const char* Usage =
    "usage: mirtal32 --headless ROM [--frames N] [--frame-skip N] [--keys SCRIPT] [--start-pc HEX]\n"
    "                [--trace FILE] [--screenshot FILE.png] [--ini FILE]\n"
    "                [--load-state FILE] [--save-state FILE]\n";

constexpr long Max_Frames = 1L << 26;  // keeps pass numbers far inside a long

struct Key_Entry {
    long frame;
    uint8_t buttons;
};

struct Options {
    std::string rom;
    long frames = 600;
    int frame_skip = 1;
    std::vector<Key_Entry> keys;
    std::optional<int32_t> start_pc;
    std::string trace, screenshot, ini;
    std::string load_state, save_state;
};

struct Usage_Error {
    std::string what;
};

// The decimal digits only, in range.
long Number(const std::string& text, long lo, long hi, const char* option) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw Usage_Error{std::string(option) + " needs a number, not \"" + text + "\""};
    const long v = std::stol(text);
    if (v < lo || v > hi)
        throw Usage_Error{std::string(option) + " must be " + std::to_string(lo) + ".." + std::to_string(hi)};
    return v;
}

int32_t Hex_Address(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw Usage_Error{"--start-pc needs a hexadecimal address 0..FFFF, not \"" + text + "\""};
    return int32_t(std::stol(text, nullptr, 16));
}

struct Button_Name {
    const char* name;
    Pad_Bit bit;
};

uint8_t Buttons(const std::string& list, const std::string& entry) {
    static constexpr Button_Name names[8] = {{"A", Pad_A},       {"B", Pad_B},       {"Select", Pad_Select},
                                             {"Start", Pad_Start}, {"Up", Pad_Up},     {"Down", Pad_Down},
                                             {"Left", Pad_Left},   {"Right", Pad_Right}};
    uint8_t mask = 0;
    if (list.empty()) return mask;
    std::size_t from = 0;
    for (;;) {
        const std::size_t plus = list.find('+', from);
        const std::string name = list.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        const auto hit = std::find_if(std::begin(names), std::end(names), [&](const Button_Name& n) { return name == n.name; });
        if (hit == std::end(names))
            throw Usage_Error{"--keys: unknown button \"" + name + "\" in \"" + entry +
                              "\" (A B Select Start Up Down Left Right)"};
        mask |= hit->bit;
        if (plus == std::string::npos) return mask;
        from = plus + 1;
    }
}

// "120:Start 124: 300:Right+A"; a later entry for the same frame wins.
std::vector<Key_Entry> Key_Script(const std::string& script) {
    std::vector<Key_Entry> keys;
    std::istringstream words(script);
    std::string entry;
    while (words >> entry) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) throw Usage_Error{"--keys: \"" + entry + "\" is not FRAME:BUTTONS"};
        keys.push_back({Number(entry.substr(0, colon), 0, Max_Frames, "--keys frame"),
                        Buttons(entry.substr(colon + 1), entry)});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key_Entry& a, const Key_Entry& b) { return a.frame < b.frame; });
    return keys;
}

Options Parse(int argc, char** argv) {
    Options o;
    bool have_rom = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") continue;
        if (arg.rfind("--", 0) != 0) {
            if (have_rom) throw Usage_Error{"only one ROM can be run, \"" + o.rom + "\" and \"" + arg + "\" given"};
            o.rom = arg;
            have_rom = true;
            continue;
        }
        static const char* const valued[] = {"--frames", "--frame-skip", "--keys",      "--start-pc",
                                             "--trace",  "--screenshot", "--ini",
                                             "--load-state", "--save-state"};
        if (std::find(std::begin(valued), std::end(valued), arg) == std::end(valued))
            throw Usage_Error{"unknown option " + arg};
        if (i + 1 >= argc) throw Usage_Error{arg + " needs a value"};
        const std::string value = argv[++i];
        if (arg == "--frames") o.frames = Number(value, 1, Max_Frames, "--frames");
        else if (arg == "--frame-skip") o.frame_skip = int(Number(value, 0, 20, "--frame-skip"));
        else if (arg == "--keys") o.keys = Key_Script(value);
        else if (arg == "--start-pc") o.start_pc = Hex_Address(value);
        else if (arg == "--trace") o.trace = value;
        else if (arg == "--screenshot") o.screenshot = value;
        else if (arg == "--load-state") o.load_state = value;
        else if (arg == "--save-state") o.save_state = value;
        else o.ini = value;
    }
    if (!have_rom) throw Usage_Error{"no ROM given"};
    return o;
}

// Every message box of the run is one line on stderr, in the order the window would show them.
struct Headless_Host final : Silent_Host {
    long pass = 0;
    long last_pass = 0;
    const std::vector<Key_Entry>* keys = nullptr;
    std::size_t next_key = 0;

    // Keys of a frame go in at the end of the previous frame's last slice; the run ends
    // with the last slice of the last frame.
    void Yield(Yield_Point where) override {
        if (where != Yield_Point::Slice) return;
        while (next_key < keys->size() && Slices_Per_Frame * (*keys)[next_key].frame - 1 <= pass)
            NES.Pad_State = (*keys)[next_key++].buttons;
        if (pass == last_pass) NES.Emu_Paused = true;
        ++pass;
    }
    void Message_Box(const std::string& text, const std::string& title, Message_Icon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    void Fatal(const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    void End_Process() override { std::exit(0); }
};

std::FILE* Trace_File = nullptr;

// Written before each instruction runs; the disassembly must not move the program.
void Trace_Line() {
    const int32_t pc = NES.Reg_PC;
    const uint8_t op = NES.Cur_Opcode;
    const int32_t ea = NES.Eff_Addr;
    const std::string text = Disassemble_Line();
    NES.Reg_PC = pc;
    NES.Cur_Opcode = op;
    NES.Eff_Addr = ea;
    std::fprintf(Trace_File, "%-32sA:%02X X:%02X Y:%02X P:%02X SP:%02X\n", text.c_str(), NES.Reg_A, NES.Reg_X,
                 NES.Reg_Y, Pack_Status(), NES.Reg_S);
}

// A run starts from the process-start state and leaves the window-system layer, the trace
// hook and the settings path as it found them, so that it can also be called in-process.
struct Run_Scope {
    Host* host = The_Host;
    std::string ini = INI_Path;
    ~Run_Scope() {
        The_Host = host;
        Trace_Hook = nullptr;
        INI_Path = ini;
    }
};

int Run(const Options& o) {
    const Run_Scope scope;
    Headless_Host host;
    host.keys = &o.keys;
    host.last_pass = Slices_Per_Frame * o.frames - 1;
    The_Host = &host;
    NES = Machine_State{};
    Screen = Video_State{};
    if (!o.ini.empty()) INI_Path = o.ini;

    Start_Up();
    NES.Frame_Skip = int16_t(o.frame_skip);

    Choose_Cartridge(o.rom);
    Load_Confirmed();
    if (!NES.ROM_Ready) return 1;
    if (std::string why; !o.load_state.empty() && !Load_State_File(o.load_state, &why)) {
        std::fprintf(stderr, "mirtal32: cannot load the state %s: %s\n", o.load_state.c_str(), why.c_str());
        return 1;
    }

    if (o.start_pc) NES.Reg_PC = *o.start_pc;
    while (host.next_key < o.keys.size() && o.keys[host.next_key].frame == 0)
        NES.Pad_State = o.keys[host.next_key++].buttons;
    if (Trace_File) Trace_Hook = Trace_Line;

    const auto t0 = std::chrono::steady_clock::now();
    Cmd_Start();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Trace_Hook = nullptr;
    if (Trace_File && (std::fflush(Trace_File) != 0 || std::ferror(Trace_File))) {
        std::fprintf(stderr, "mirtal32: cannot write the trace %s\n", o.trace.c_str());
        return 2;
    }
    if (NES.CPU_Fault) return 3;

    if (std::string why; !o.save_state.empty() && !Save_State_File(o.save_state, &why)) {
        std::fprintf(stderr, "mirtal32: cannot write the state %s: %s\n", o.save_state.c_str(), why.c_str());
        return 2;
    }

    if (!o.screenshot.empty() && !Write_PNG(o.screenshot, Screen.Pant[1])) {
        std::fprintf(stderr, "mirtal32: cannot write the screenshot %s\n", o.screenshot.c_str());
        return 2;
    }
    std::printf("frames=%ld seconds=%.6f fps=%.1f\n", o.frames, seconds, seconds > 0 ? double(o.frames) / seconds : 0.0);
    return 0;
}

}  // namespace

int Headless_Main(int argc, char** argv) {
    Options o;
    try {
        o = Parse(argc, argv);
    } catch (const Usage_Error& e) {
        std::fprintf(stderr, "mirtal32: %s\n%s", e.what.c_str(), Usage);
        return 2;
    }
    if (!o.trace.empty()) {
        Trace_File = std::fopen(o.trace.c_str(), "w");
        if (!Trace_File) {
            std::fprintf(stderr, "mirtal32: cannot write the trace %s\n%s", o.trace.c_str(), Usage);
            return 2;
        }
        static char buffer[1 << 16];
        std::setvbuf(Trace_File, buffer, _IOFBF, sizeof buffer);
    }
    const int status = Run(o);
    if (Trace_File) std::fclose(Trace_File);
    Trace_File = nullptr;
    return status;
}

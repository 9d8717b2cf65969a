#pragma once
// The one way from the emulator core to the window system. The Qt front end and the
// headless runner each implement it; tests use a recording one.

#include <string>

// The exit status of a process ended by a fatal emulation condition, in either mode.
inline constexpr int Fatal_Exit_Status = 3;

enum class Message_Icon { None, Error, Warning, Information };

// Where the frame loop yields: the host uses this to count passes and pace frames.
enum class Yield_Point { Slice, Frame_Drawn, Debugger_Wait, Command };

// How the ROM browser was left: "&Open" (load the file chosen last), "&Cancel", or its close
// box. The dialog keeps the tag these are read from: "SI" (yes), "NO" and empty.
enum class Browser_Answer { Open, Cancel, Closed };

// The debugger window's two boxes, under the window's own names: Registros (registers) gets
// Register_Dump's three lines, Disa (disassembly) seven lines, the fourth the instruction at PC.
// Lines are separated by CR LF.
struct Debugger_Text {
    std::string Registros;
    std::string Disa;
};

struct Host {
    virtual ~Host() = default;

    // Deliver every pending event and run its handler, then return.
    virtual void Yield(Yield_Point where) = 0;

    // A modal message box with an OK button.
    virtual void Message_Box(const std::string& text, const std::string& title, Message_Icon icon) = 0;

    // One of the four fatal emulation conditions: show the message, then end the process with
    // Fatal_Exit_Status. A host that cannot end the process (tests) returns; the core then stops
    // by itself.
    virtual void Fatal(const std::string& text, const std::string& title) = 0;

    // Exit, or the main window closed: end the process at once.
    virtual void End_Process() = 0;

    // Status-bar panel 2 (after the "Frameskip :" label).
    virtual void Status_Panel2(const std::string& text) = 0;

    // The Emulation menu states in NES (Menu_*) changed.
    virtual void Menu_Changed() = 0;

    // The front surface changed: all of it and its place (whole), or the cells that the
    // last Present_Frame listed in Screen.Presented.
    virtual void Front_Changed(bool whole) = 0;

    // Debugger window: show modeless, hide, and fill its two text boxes.
    virtual void Debugger_Show() = 0;
    virtual void Debugger_Hide() = 0;
    virtual void Debugger_Fill(const Debugger_Text& text) = 0;

    // The ROM browser, modal; returns how it was left.
    virtual Browser_Answer Show_ROM_Browser() = 0;
};

// A window system with nothing to show and no events: every call does nothing, the browser
// answers Closed. Runs without a window derive from it and override what they need.
struct Silent_Host : Host {
    void Yield(Yield_Point) override {}
    void Message_Box(const std::string&, const std::string&, Message_Icon) override {}
    void Fatal(const std::string&, const std::string&) override {}
    void End_Process() override {}
    void Status_Panel2(const std::string&) override {}
    void Menu_Changed() override {}
    void Front_Changed(bool) override {}
    void Debugger_Show() override {}
    void Debugger_Hide() override {}
    void Debugger_Fill(const Debugger_Text&) override {}
    Browser_Answer Show_ROM_Browser() override { return Browser_Answer::Closed; }
};

extern Host* The_Host;

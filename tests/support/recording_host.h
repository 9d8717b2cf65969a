#pragma once
// A window system for tests: records what the core asks of it and answers from a script.
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"

struct Recorded_Message {
    std::string text;
    std::string title;
    Message_Icon icon;
    bool fatal;
};

struct Recording_Host : Host {
    std::vector<Recorded_Message> messages;
    std::vector<std::string> panel2;
    std::vector<std::string> debugger_fills;  // registros + "|" + disa
    int yields = 0, menu_changes = 0, front_whole = 0, front_cells = 0, debugger_shows = 0,
        debugger_hides = 0, end_process = 0;
    Browser_Answer browser_answer = Browser_Answer::Closed;  // what Show_ROM_Browser answers
    std::function<void(Yield_Point)> on_yield;  // runs inside each yield, like an event handler
    std::function<Browser_Answer()> on_browser;  // when set, answers Show_ROM_Browser instead

    void Yield(Yield_Point where) override {
        ++yields;
        if (on_yield) on_yield(where);
    }
    void Message_Box(const std::string& text, const std::string& title, Message_Icon icon) override {
        messages.push_back({text, title, icon, false});
    }
    void Fatal(const std::string& text, const std::string& title) override {
        messages.push_back({text, title, Message_Icon::None, true});
    }
    void End_Process() override { ++end_process; }
    void Status_Panel2(const std::string& text) override { panel2.push_back(text); }
    void Menu_Changed() override { ++menu_changes; }
    void Front_Changed(bool whole) override { whole ? ++front_whole : ++front_cells; }
    void Debugger_Show() override { ++debugger_shows; }
    void Debugger_Hide() override { ++debugger_hides; }
    void Debugger_Fill(const Debugger_Text& text) override { debugger_fills.push_back(text.Registros + "|" + text.Disa); }
    Browser_Answer Show_ROM_Browser() override { return on_browser ? on_browser() : browser_answer; }
};

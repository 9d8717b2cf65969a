#pragma once
// The one way a path becomes the chosen cartridge, for the ROM browser, the window's command
// line and the headless runner alike.

#include <string>

// Sets NES.ROM_File (the file's name) and NES.ROM_Dir (its folder, absolute, ending in "/"),
// both in upper case as shown to the user, and NES.ROM_Path, the absolute path the reader opens.
// Trailing slashes are left out of the names but kept in ROM_Path, so "game.nes/" opens nothing.
void Choose_Cartridge(const std::string& path);

// UTF-8 text in upper case, letter by letter over all of Unicode; bytes that are not UTF-8
// stay as they are.
std::string Upper_Case(const std::string& text);

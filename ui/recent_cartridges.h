#pragma once
// The File menu's "Recent Cartridges": the cartridges opened last in the window, latest first,
// kept in the settings file's [Recent] section as File1..File10.
#include <string>
#include <vector>

inline constexpr int Recent_Count = 10;

std::vector<std::string> Recent_Cartridges();

// Puts the path first, once; the oldest beyond Recent_Count drops off.
void Remember_Cartridge(const std::string& path);

// Takes the path off the list.
void Forget_Cartridge(const std::string& path);

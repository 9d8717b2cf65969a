#pragma once
#include <string>

// The settings file; set at start-up (beside the executable, or --ini FILE).
extern std::string INI_Path;

std::string Read_INI(const std::string& section, const std::string& key);
void Write_INI(const std::string& section, const std::string& key, const std::string& value);

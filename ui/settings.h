#pragma once
#include <string>

// --ini FILE: the settings file, when given. Empty: Settings_File_For(the program's folder).
extern std::string INI_Path;

// The settings file in use.
std::string Settings_File();

// mirtal32.ini in program_folder when it can be written there and is not one of the system's
// program folders (/usr/bin, ...), else Config_Folder()/mirtal32.ini: an installed program's
// folder is not the user's to write.
std::string Settings_File_For(const std::string& program_folder);

// The value of key in [section] of the settings file, or empty (no file, no such key).
std::string Read_INI(const std::string& section, const std::string& key);
// As Read_INI, without its cut at 79 characters: for sections of our own that hold paths.
std::string Read_INI_Whole(const std::string& section, const std::string& key);
// False when the file could not be written (it is then left as it was).
bool Write_INI(const std::string& section, const std::string& key, const std::string& value);

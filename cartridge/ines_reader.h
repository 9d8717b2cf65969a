#pragma once
// Reads the file named by NES.ROM_Path (or ROM_Dir + ROM_File) into the cartridge fields.
bool Read_ROM_File(bool load_data);

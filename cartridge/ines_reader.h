#pragma once
// Reads the file named by NES.ROM_Path (or ROM_Dir + ROM_File) into the cartridge fields: the
// header, sizes and title always, the image too when load_data (which also reports a failure
// in a message; the browser's preview is silent). True when the file was read and has the
// iNES mark.
bool Read_ROM_File(bool load_data);

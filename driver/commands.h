#pragma once
// The main window's start-up and Emulation/File commands, without the window.
void Start_Up();  // panel 2 from the settings file, driver defaults, menu states, opcode table
void Load_ROM();
void Load_Confirmed();  // Open after the browser confirmed a file: back surface cleared, Load_ROM, fresh sprites
void Cmd_Open();
void Cmd_Start();
void Cmd_Pause();
void Cmd_Reset();
void Cmd_Exit();
void Cmd_Debugger();  // the Emulation menu's "&Debugger" toggle

#pragma once
// Joypad 1 and the frame-skip keys. Key codes are the virtual-key codes of the key map
// (letters by their upper-case codes, cursor keys 37..40); the window translates its events.
inline constexpr const char* Key_Map = "ZXAS&(%'";

void Key_Down(int key_code, bool shift, bool ctrl, bool alt);
void Key_Up(int key_code, bool shift, bool ctrl, bool alt);
void Key_Press(int char_code);

#pragma once
// Joypad 1 and the frame-skip keys. The window translates its key events into Key_Code values.

#include <array>

// Virtual-key codes: letters by their upper-case character codes, the cursor keys 37..40.
// Key_None is what the window passes for every other key.
enum Key_Code : int {
    Key_None = 0,
    Key_Cursor_Left = 37,
    Key_Cursor_Up = 38,
    Key_Cursor_Right = 39,
    Key_Cursor_Down = 40,
};

// The key that drives each Pad_State bit, A B Select Start Up Down Left Right: Z X A S and the
// cursor keys. Written "ZXAS&(%'" where it comes from: the cursor codes as characters.
inline constexpr std::array<int, 8> Key_Map = {'Z', 'X', 'A', 'S', Key_Cursor_Up, Key_Cursor_Down,
                                              Key_Cursor_Left, Key_Cursor_Right};

// A key went down or up: the joypad bit it drives follows it, unless a modifier is held.
void Key_Down(int key_code, bool shift, bool ctrl, bool alt);
void Key_Up(int key_code, bool shift, bool ctrl, bool alt);
// A typed character: '+' and '-' step the frame skip within 0..20.
void Key_Press(int char_code);

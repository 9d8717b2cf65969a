#include "driver/keyboard.h"

#include "core/machine_state.h"

namespace {

// The bit of Pad_State a key drives, or -1; keys with a modifier held drive none.
int Pad_Bit(int key_code, bool shift, bool ctrl, bool alt) {
    if (shift || ctrl || alt) return -1;
    for (int i = 0; i < int(Key_Map.size()); ++i)
        if (Key_Map[i] == key_code) return i;
    return -1;
}

}  // namespace

void Key_Down(int key_code, bool shift, bool ctrl, bool alt) {
    int i = Pad_Bit(key_code, shift, ctrl, alt);
    if (i >= 0) NES.Pad_State = uint8_t(NES.Pad_State | (1 << i));
}

void Key_Up(int key_code, bool shift, bool ctrl, bool alt) {
    int i = Pad_Bit(key_code, shift, ctrl, alt);
    if (i >= 0) NES.Pad_State = uint8_t(NES.Pad_State & (255 - (1 << i)));
}

void Key_Press(int char_code) {
    if (char_code == '+' && NES.Frame_Skip < 20) ++NES.Frame_Skip;
    if (char_code == '-' && NES.Frame_Skip > 0) --NES.Frame_Skip;
}

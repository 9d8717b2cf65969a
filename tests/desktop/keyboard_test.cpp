#include "driver/keyboard.h"

#include <gtest/gtest.h>

#include "core/machine_state.h"

namespace {

enum Mod { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
struct Key_Event {
    bool down;
    int code;
    int mods;
};
constexpr int Up_Key = 38, Down_Key = 40, Left_Key = 37, Right_Key = 39;

uint8_t Pad_After(std::initializer_list<Key_Event> events, uint8_t start = 0) {
    NES = Machine_State{};
    NES.Pad_State = start;
    for (const Key_Event& e : events) {
        const bool s = e.mods & Shift, c = e.mods & Ctrl, a = e.mods & Alt;
        e.down ? Key_Down(e.code, s, c, a) : Key_Up(e.code, s, c, a);
    }
    return NES.Pad_State;
}

TEST(Keyboard, EachJoypadKeyDrivesItsBit) {
    const int codes[8] = {'Z', 'X', 'A', 'S', Up_Key, Down_Key, Left_Key, Right_Key};
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_EQ(Pad_After({{true, codes[bit], None}}), 1 << bit) << "key " << codes[bit];
        EXPECT_EQ(Pad_After({{false, codes[bit], None}}, 0xFF), 0xFF - (1 << bit)) << "key " << codes[bit];
    }
}

TEST(Keyboard, KeySequences) {
    struct Case {
        const char* what;
        std::initializer_list<Key_Event> events;
        uint8_t start, pad;
    } cases[] = {
        {"Z and right together", {{true, 'Z', None}, {true, Right_Key, None}}, 0, 0x81},
        {"releasing one keeps the other", {{true, 'Z', None}, {true, Right_Key, None}, {false, 'Z', None}}, 0, 0x80},
        {"Shift, Ctrl or Alt held: no bit", {{true, 'Z', Shift}, {true, 'X', Ctrl}, {true, 'A', Alt}}, 0, 0},
        {"released with Shift held: the bit stays", {{true, 'Z', None}, {false, 'Z', Shift}}, 0, 0x01},
        {"held until pressed and released plainly", {{true, 'Z', None}, {false, 'Z', Shift}, {true, 'Z', None},
                                                     {false, 'Z', None}}, 0, 0},
        {"other keys change nothing", {{true, 'B', None}, {true, 0, None}, {true, 32, None}, {true, 300, None},
                                       {true, -1, None}, {false, 'Q', None}}, 0x5A, 0x5A},
        {"lower-case codes are not the keys", {{true, 'z', None}, {true, 'x', None}}, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Pad_After(c.events, c.start), c.pad) << c.what;
}

TEST(Keyboard, PlusAndMinusKeepTheFrameSkipWithin0To20) {
    NES = Machine_State{};
    NES.Frame_Skip = 1;
    for (int i = 0; i < 25; ++i) Key_Press('+');
    EXPECT_EQ(NES.Frame_Skip, 20);
    for (int i = 0; i < 25; ++i) Key_Press('-');
    EXPECT_EQ(NES.Frame_Skip, 0);
    Key_Press('=');
    Key_Press('_');
    Key_Press('Z');
    EXPECT_EQ(NES.Frame_Skip, 0);
    EXPECT_EQ(NES.Pad_State, 0) << "a typed character is no joypad key";
}

}  // namespace

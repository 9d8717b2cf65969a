#include "video/sprites.h"

#include "core/console.h"
#include "core/machine_state.h"
#include "video/video_state.h"

static constexpr int16_t Nothing_Saved = 999;

// Every 16x16 cell an 8x8 block at (x, y) can touch.
static void Mark_Block(int x, int y) {
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) Screen.Dirty_Map[x / Cell_Size + a][y / Cell_Size + b] = true;
}

static void Put_Back() {
    for (int n = 0; n < Sprite_Count; ++n) {
        if (Screen.Sprites_Drawn && Screen.Saved_X[n] < Nothing_Saved) {
            Mark_Block(Screen.Saved_X[n], Screen.Saved_Y[n]);
            Blit(Screen.Pant[0], Screen.Saved_X[n], Screen.Saved_Y[n], Screen.Sprite, 8 * (n % 8), 8 * (n / 8), 8,
                 8, Raster_Op::SRCCOPY);
        }
        Screen.Saved_X[n] = Nothing_Saved;
    }
}

void Draw_Sprites() {
    const int sel = (NES.PPU_Ctrl & Ctrl_Sprite_Table) ? 1 : 0;
    Put_Back();
    if (!(NES.PPU_Mask & Mask_Show_Sprites)) {
        Screen.Sprites_Drawn = false;
        return;
    }
    Screen.Sprites_Drawn = true;

    // Save every block before drawing any, so no saved block holds another sprite.
    for (int n = 0; n < Sprite_Count; ++n) {
        const int y = NES.SPR_Mem[4 * n], a = NES.SPR_Mem[4 * n + 2], x = NES.SPR_Mem[4 * n + 3];
        if ((a & Attr_Behind) || (x | y) == 0 || y >= Sprite_Hidden_Y) continue;
        Screen.Saved_X[n] = int16_t(x);
        Screen.Saved_Y[n] = int16_t(y);
        Blit(Screen.Sprite, 8 * (n % 8), 8 * (n / 8), Screen.Pant[0], x, y, 8, 8, Raster_Op::SRCCOPY);
    }

    for (int n = 0; n < Sprite_Count; ++n) {
        const int y = NES.SPR_Mem[4 * n], tile = NES.SPR_Mem[4 * n + 1], a = NES.SPR_Mem[4 * n + 2],
                  x = NES.SPR_Mem[4 * n + 3];
        if ((a & Attr_Behind) || y >= Sprite_Hidden_Y) continue;
        const int m = (a & Attr_Flip_X) ? 2 : 0;
        const int tx = 8 * (tile % 16), ty = 8 * (tile / 16);
        Mark_Block(x, y);
        Blit_Masked(Screen.Pant[0], x, y, Screen.Pat[sel + m + 4], Screen.Pat[sel + m], tx, ty, 8, 8);
    }
}

#include "video/background.h"

#include <cstring>

#include "core/console.h"
#include "core/host.h"
#include "core/machine_state.h"
#include "video/screens.h"
#include "video/video_state.h"

void NameTable() {
    if (!(NES.PPU_Mask & Mask_Show_Background)) {
        Clear_Front_And_Back();
        Screen.Redraw_All = true;
        The_Host->Front_Changed(true);
        return;
    }
    const int base = 0x2000 + 0x400 * (NES.PPU_Ctrl & Ctrl_Name_Table);
    const Surface& tiles = Screen.Pat[(NES.PPU_Ctrl & Ctrl_Background_Table) ? 1 : 0];
    const uint8_t* names = &NES.PPU_Mem[base];
    // Eight names compared at once: most frames change few of them.
    for (int at = 0; at < Name_Table_Columns * Name_Table_Rows; at += 8) {
        if (!Screen.Redraw_All && std::memcmp(names + at, &Screen.NT_Shadow[at], 8) == 0) continue;
        for (int i = at; i < at + 8; ++i) {
            const uint8_t tile = names[i];
            if (!Screen.Redraw_All && Screen.NT_Shadow[i] == tile) continue;
            const int row = i / Name_Table_Columns, col = i % Name_Table_Columns;
            Screen.NT_Shadow[i] = tile;
            Screen.Dirty_Map[col / 2][row / 2] = true;  // two tiles to a cell
            Blit(Screen.Pant[0], Tile_Size * col, Tile_Size * row, tiles, Tile_Size * (tile % 16),
                 Tile_Size * (tile / 16), Tile_Size, Tile_Size, Raster_Op::SRCCOPY);
        }
    }
    Screen.Redraw_All = false;
}

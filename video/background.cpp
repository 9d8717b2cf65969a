#include "video/background.h"

#include "core/console.h"
#include "core/host.h"
#include "core/machine_state.h"
#include "video/video_state.h"

void NameTable() {
    if (!(NES.PPU_Mask & Mask_Show_Background)) {
        Clear(Screen.Pant[0]);
        Clear(Screen.Pant[1]);
        Screen.Redraw_All = true;
        The_Host->Front_Changed(true);
        return;
    }
    const int base = 0x2000 + 0x400 * (NES.PPU_Ctrl & Ctrl_Name_Table);
    const Surface& tiles = Screen.Pat[(NES.PPU_Ctrl & Ctrl_Background_Table) ? 1 : 0];
    for (int row = 0; row < Name_Table_Rows; ++row) {
        for (int col = 0; col < Name_Table_Columns; ++col) {
            const int i = Name_Table_Columns * row + col;
            const uint8_t tile = NES.PPU_Mem[base + i];
            if (!Screen.Redraw_All && Screen.NT_Shadow[i] == tile) continue;
            Screen.NT_Shadow[i] = tile;
            Screen.Dirty_Map[col / 2][row / 2] = true;  // two tiles to a cell
            Blit(Screen.Pant[0], Tile_Size * col, Tile_Size * row, tiles, Tile_Size * (tile % 16),
                 Tile_Size * (tile / 16), Tile_Size, Tile_Size, Raster_Op::SRCCOPY);
        }
    }
    Screen.Redraw_All = false;
}

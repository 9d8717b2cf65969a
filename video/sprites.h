#pragma once
// Draw_Sprites: puts back the blocks the last frame's sprites covered, then saves the blocks
// under this frame's and paints the sprites over them through their masks, marking the cells.
// Nothing is drawn while PPU_Mask has the sprites off.
void Draw_Sprites();

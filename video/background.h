#pragma once
// NameTable ("name table"): paints the background into the back surface from the name table
// that PPU_Ctrl selects, only the tiles that changed since the last frame (all after Redraw_All),
// marking their cells dirty; with the background off it clears both surfaces.
void NameTable();

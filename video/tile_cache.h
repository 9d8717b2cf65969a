#pragma once
// MostrarPattern ("show pattern"): the tile cache painter. Paints both pattern tables of PPU_Mem
// into Screen.Pat, normal and mirrored left to right, each with its mask, in the four fixed
// colours; run once per placed cartridge, so the renderers only copy tiles.
void MostrarPattern();

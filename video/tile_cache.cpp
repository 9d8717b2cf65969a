#include "video/tile_cache.h"

#include "core/host.h"
#include "core/machine_state.h"
#include "video/video_state.h"

// No palette: every tile is painted in these four colours, whatever the game wrote.
static constexpr uint32_t Tile_Colors[4] = {RGB(0, 0, 128), RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 0)};
// Value-0 pixels are grey, not black, in the masks, so a masked sprite stays opaque.
static constexpr uint32_t Mask_Colors[4] = {RGB(160, 160, 160), RGB(255, 255, 255), RGB(255, 255, 255),
                                            RGB(255, 255, 255)};

void MostrarPattern() {
    The_Host->Yield(Yield_Point::Command);
    for (int v = 0; v < 4; ++v) {
        const int base = (v % 2) * 0x1000;
        const bool mirrored = v >= 2;
        Surface& tiles = Screen.Pat[v];
        Surface& mask = Screen.Pat[v + 4];
        for (int k = 0; k < 256; ++k) {
            const int tx = k % 16, ty = k / 16;
            for (int r = 0; r < 8; ++r) {
                const int lo = NES.PPU_Mem[base + 16 * k + r];
                const int hi = NES.PPU_Mem[base + 16 * k + r + 8];
                for (int p = 0; p < 8; ++p) {
                    const int bit = mirrored ? p : 7 - p;
                    const int value = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                    Plot(tiles, 8 * tx + p, 8 * ty + r, Tile_Colors[value]);
                    Plot(mask, 8 * tx + p, 8 * ty + r, Mask_Colors[value]);
                }
            }
        }
    }
}

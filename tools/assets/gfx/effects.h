// The board's effects: the bomb's ring of fire, stars, the sparkle, the glows and the
// selector under a picked gem.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

constexpr int LENS_FRAMES = 15;

// 15 frames of lens_size square, as the two-row sheet; a loop.
Image lens_sheet(const Art& art);
// A star particle of a design size (16, 24 or 32): colour over the whole picture, the star's
// shape in its alpha.
Image star_image(const Art& art, double design_size);
// The flat colour every sparkle and glint is drawn in.
Image sparkle_colour(const Art& art);
// The sparkle's shape as grey on black, kept inside its inscribed circle so turning it cuts
// nothing off.
Image sparkle_shape(const Art& art);
// Top-left quarter of the flash over a removed gem; black where nothing changes.
Image removal_glow(const Art& art);
// The options page's indicator squares and the glow that lights them. The game centres the glow
// half a quarter right of and below an indicator point; the square sits on that centre.
struct IndicatorLook {
    int quarter;  // side of the glow's stored quarter
    int square;   // side of the square
    double halo;  // how far the glow reaches beyond the square
};
IndicatorLook indicator_look(const Art& art);
// Top-left quarter of the glow over a lit indicator square of the options page.
Image indicator_glow(const Art& art);
// The marker drawn under a picked gem.
Image selector_image(const Art& art);

}  // namespace gfx

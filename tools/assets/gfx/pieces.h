// The animation sheets of the board's pieces: each gem's turn, its lit frames, the crystal.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

constexpr int TURN_FRAMES = 18;
constexpr int LIGHT_FRAMES = 5;

// The 18 frames of one full turn, as the two-row sheet the board cuts.
Image gem_sheet(const Art& art, int kind);
// Five frames from the resting gem (0) to the brightest (4).
Image light_sheet(const Art& art, int kind);
// The crystal's 18 frames, crystal_size square, centred on the cell it is drawn over.
Image crystal_sheet(const Art& art);

}  // namespace gfx

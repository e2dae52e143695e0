// Shared by the benchmark files: the 480x640 store with the board's pictures, opened once.
#pragma once

#include "bench/game_pictures.h"
#include "kit/graphics.h"

namespace bench {

struct BoardPictures {
    kit::GraphicsCore core;
    images::ImageStore store{&core};
    PieceFrames pieces{};
    kit::Surface* background = nullptr;
    kit::Surface* glow = nullptr;          // the removal glow's quarter
    kit::Surface* stars[3] = {};           // small, medium, large: colour
    kit::Surface* star_masks[3][30] = {};  // their zoom series
    bool ok = false;
};

// Loaded at the first call; ok is false when the 480x640 gfx.dat is not there.
BoardPictures& board_pictures();

// A busy play frame as the play screen draws it: the background, the 64 pieces of the board,
// 512 stars (full-size colour, a zoom step as the mask), a glow at 1x and one at 2x.
void draw_busy_frame(kit::Surface* screen);

}  // namespace bench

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
    kit::Surface* glow = nullptr;  // the removal glow's quarter
    bool ok = false;
};

// Loaded at the first call; ok is false when the 480x640 gfx.dat is not there.
BoardPictures& board_pictures();

}  // namespace bench

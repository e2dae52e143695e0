// The glyph strips the game cuts its bitmap fonts from: guide pixels in rows 0 and 1 mark
// each glyph's columns and advance, column 0 marks the band heights, and below the colour
// bands lie the same glyphs again as grey alpha.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

// The 62 glyphs, in the order of the game's character map.
extern const char* const FONT_CHARACTERS[];
constexpr int FONT_CHARACTER_COUNT = 62;

// "/font_a.png": the text font above the highlight font, both bands of the same height.
Image text_font_strip(const Art& art);
// "/font_score.png": one band, the rising points.
Image score_font_strip(const Art& art);

// The band heights: 20 and 18 pixels in the 480x640 program.
int text_band_height(const Art& art);
int score_band_height(const Art& art);

}  // namespace gfx

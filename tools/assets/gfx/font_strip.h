// The glyph strips the game cuts its bitmap fonts from: guide pixels in rows 0 and 1 mark
// each glyph's columns and advance, column 0 marks the band heights, and below the colour
// bands lie the same glyphs again as grey alpha.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

// "/font_a.png": the text font above the highlight font, both bands of the same height.
Image text_font_strip(const Art& art);
// "/font_score.png": one band, the rising points.
Image score_font_strip(const Art& art);

}  // namespace gfx

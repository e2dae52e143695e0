// The two help pages, one for the lines modes and one for the shapes modes: how to swap,
// what a match is, bombs, crystals, the bar of the two kinds of mode, and the hint.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

enum class HelpTopic { Lines, Shapes };

// A translucent page laid over the board, help_centre at its middle.
Image help_page(const Art& art, HelpTopic topic);

}  // namespace gfx

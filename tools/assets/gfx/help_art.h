// The two help pages, one for the lines modes and one for the shapes modes: how to swap,
// what a match is, bombs, crystals, the bar of the two kinds of mode, and the hint.
#pragma once

#include <vector>

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"
#include "tools/assets/gfx/picture_elements.h"

namespace gfx {

enum class HelpTopic { Lines, Shapes };

// A translucent page laid over the board, help_centre at its middle. Given a list, it also tells
// what it is made of: its "frame", "title", "label" (the modes, then the way back), and for each
// row a "picture" and a "text", with a "rule" above every row but the first.
Image help_page(const Art& art, HelpTopic topic, std::vector<PictureElement>* parts = nullptr);

}  // namespace gfx

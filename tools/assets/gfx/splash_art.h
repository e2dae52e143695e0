// The start-up picture with the game's name, shown while the rest is loaded.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

Image splash_page(const Art& art);
// The name in gold, two words stacked, scaled by size (1 as on the menu page).
void paint_logo(Canvas& canvas, const Art& art, double cx, double top, double size);

}  // namespace gfx

// The five sound effects of the game, synthesised for their roles.
#pragma once

#include "tools/assets/sfx/synth.h"

namespace sfx {

// A bright, short tick for each removed piece; it overlaps itself often.
Signal removal_tick();
// A bomb's blast: a falling thump under a burst of rumbling noise.
Signal bomb_blast();
// A soft rising blip for picking a piece or moving the key cursor.
Signal selection_blip();
// A sparkling upward sweep of bells for a crystal's colour clear.
Signal crystal_sweep();
// A crisp click for menu items and the play screen's buttons.
Signal menu_click();

}  // namespace sfx

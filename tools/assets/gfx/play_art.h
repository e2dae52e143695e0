// The play screen: its background with board, bar trough and buttons, the pressed buttons,
// the time bar and the pieces of the message box frame.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

constexpr int PLAY_BUTTONS = 4;  // menu, help, hint, exit, left to right

Image play_background(const Art& art);
// Button i pressed, cut from the background so that it lines up with the unpressed art.
Image pressed_button(const Art& art, const Image& background, int button);
Image time_bar(const Art& art);
Image time_bar_alpha(const Art& art);
Image time_bar_end(const Art& art);

// The message box frame, drawn once and cut into its corner, its four edges and its inside.
struct BoxPieces {
    Image corner, top, left, bottom, right, inside;
};
BoxPieces message_box_pieces(const Art& art);

// Draws one board cell as the background shows it (also used by the help pages).
void paint_cell(cairo_t* cr, const Art& art, double x, double y, double size, bool dark);

}  // namespace gfx

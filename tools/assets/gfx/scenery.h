// The pieces of the look shared by every screen: the night backdrop, glass panels with gold
// rims, glossy buttons and lettering.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/picture_elements.h"

namespace gfx {

// Deep night gradient with soft out-of-focus lights; seed varies where the lights fall.
void paint_backdrop(Canvas& canvas, const Art& art, unsigned seed);
// A dark glass panel with a gold rim and a soft shadow; gives back what lies within the rim.
PixelBox glass_panel(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                     double radius);

enum class ButtonState { Up, Down, Lit };
// A rounded button with its label centred; Down looks pressed in, Lit glows.
void glossy_button(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                   const char* label, double text_px, ButtonState state);
// The two halves of glossy_button: the button without its label, then the label.
void glossy_button_body(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                        ButtonState state);
void button_label(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                  const char* label, double text_px, ButtonState state);

// Lettering of a title: gold gradient, dark outline and a soft shadow.
void gold_title(Canvas& canvas, const Art& art, const char* text, Face face, double px, double cx,
                double baseline);
// Plain lettering with a soft dark shadow; centred on cx.
void shadowed_text(Canvas& canvas, const Art& art, const char* text, Face face, double px,
                   double cx, double baseline, Rgb colour);

}  // namespace gfx

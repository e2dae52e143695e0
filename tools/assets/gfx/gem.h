// The seven gems and the crystal, modelled as faceted crowns and lit from the top left, so
// that a turn shows the facets catching the light one after the other.
#pragma once

#include "tools/assets/gfx/paint.h"

namespace gfx {

constexpr int GEM_KINDS = 7;

// Where a gem is drawn: its centre, the radius its outline reaches, how far it has turned
// (radians, clockwise) and how brightly it is lit (0 at rest, 1 the brightest light frame).
struct GemPose {
    double cx, cy, radius, angle, lit;
};

// Kinds 0 to 6: green, white, blue, red, orange, violet, yellow. s scales strokes and blurs.
void draw_gem(Canvas& canvas, int kind, const GemPose& pose, double s);
// The crystal that a match of five leaves: a rainbow star.
void draw_crystal(Canvas& canvas, const GemPose& pose, double s);

}  // namespace gfx

// What every painter of the game's art needs: the layout it paints for, the lettering, and
// the scale from the 480x640 design to the picture's own pixels.
#pragma once

#include "layout/screen_layout.h"
#include "tools/assets/gfx/fonts.h"
#include "tools/assets/gfx/paint.h"

namespace gfx {

struct Art {
    const layout::ScreenLayout& layout;
    const FontSet& fonts;
    double s;  // 1 for 480x640, 0.5 for 240x320

    bool small() const { return s < 0.75; }
    // A design length in this picture's pixels.
    double px(double design) const { return design * s; }
    // A size of small lettering: scaled, but never below what still reads on the screen.
    double text_px(double design) const { return px(design) < 8.0 ? 8.0 : px(design); }
};

// The colours of the look: deep night blue with gold trim.
namespace palette {
inline constexpr Rgb NIGHT_TOP = rgb8(14, 18, 52);
inline constexpr Rgb NIGHT_BOTTOM = rgb8(34, 14, 58);
inline constexpr Rgb GOLD_LIGHT = rgb8(255, 236, 160);
inline constexpr Rgb GOLD = rgb8(228, 176, 64);
inline constexpr Rgb GOLD_DARK = rgb8(120, 72, 20);
inline constexpr Rgb INK = rgb8(6, 8, 24);
inline constexpr Rgb TEXT = rgb8(236, 242, 255);
inline constexpr Rgb TEXT_COOL = rgb8(150, 190, 255);
inline constexpr Rgb GLOW = rgb8(255, 210, 110);
}  // namespace palette

}  // namespace gfx

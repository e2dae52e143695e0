/*
 * Paints the scenery and controls that the screens share: the night backdrop, glass panels,
 * buttons and lettering. Each function draws straight onto the canvas it is given, from the back
 * forward, so shadows and glows come first and rims last. Buttons are a body with a label on top,
 * and the label goes through the same shadowed text as other captions. Shapes needed more than
 * once are kept as path functions, because filling, stroking or clipping in cairo uses up the
 * current path.
 */
#include "tools/assets/gfx/scenery.h"

#include <cmath>

namespace gfx {

// Covers the whole canvas with an opaque gradient first, so anything painted earlier is lost; call
// it before the rest. The same seed and size give the same picture.
void paint_backdrop(Canvas& canvas, const Art& art, unsigned seed) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width();
    const double h = canvas.height();
    cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(base, 0.0, palette::NIGHT_TOP);
    add_stop(base, 0.55, rgb8(22, 20, 66));
    add_stop(base, 1.0, palette::NIGHT_BOTTOM);
    cairo_set_source(cr, base);
    cairo_paint(cr);
    cairo_pattern_destroy(base);

    // A broad glow behind the middle of the screen.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(w / 2, h * 0.42, 0, w / 2, h * 0.42, h * 0.6);
    add_stop(glow, 0.0, rgb8(70, 60, 160), 0.55);
    add_stop(glow, 1.0, rgb8(70, 60, 160), 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);

    // The lights get a canvas of their own because blur works on everything drawn so far and would
    // smear the gradient too.
    Canvas lights(canvas.width(), canvas.height());
    Scatter scatter(seed);
    for (int i = 0; i < 40; ++i) {
        // Each light takes five numbers in a fixed order: x, y, radius, colour, strength. One call
        // to a statement keeps that order certain; adding or moving a call changes all the lights
        // after it.
        const double x = scatter.next() * w;
        const double y = scatter.next() * h;
        const double r = art.px(6 + 26 * scatter.next());
        const Rgb c = mix(rgb8(90, 120, 255), rgb8(200, 110, 255), scatter.next());
        // Strength runs from 0.05 to just under 0.17, faint enough for overlapping lights to build
        // up softly.
        set_colour(lights.cr(), c, 0.05 + 0.12 * scatter.next());
        cairo_arc(lights.cr(), x, y, r, 0, 2 * M_PI);
        cairo_fill(lights.cr());
    }
    lights.blur(art.px(3));
    canvas.draw(lights, 0, 0);

    // Darker corners draw the eye inward.
    cairo_pattern_t* vignette =
        cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, h * 0.75);
    add_stop(vignette, 0.0, Rgb{0, 0, 0}, 0.0);
    add_stop(vignette, 1.0, Rgb{0, 0, 0.02}, 0.55);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
}

// Returns the whole pixels inside the rim, so that a caller can tell where the panel's contents
// may go.
PixelBox glass_panel(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                     double radius) {
    cairo_t* cr = canvas.cr();
    soft_shape(
        canvas, [&](cairo_t* g) { rounded_rect(g, x, y, w, h, radius); }, Rgb{0, 0, 0}, 0.6,
        art.px(4), 0, art.px(2));
    rounded_rect(cr, x, y, w, h, radius);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    add_stop(fill, 0.0, rgb8(30, 42, 96), 0.92);
    add_stop(fill, 1.0, rgb8(12, 16, 44), 0.92);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    // The glass's upper half catches a faint reflection.
    cairo_save(cr);
    // The clip keeps the reflection's square corners from showing outside the rounded ones. It
    // must be lifted again before the rim is stroked, or the rim would be clipped too.
    rounded_rect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    add_stop(gloss, 0.0, Rgb{1, 1, 1}, 0.12);
    add_stop(gloss, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, gloss);
    cairo_rectangle(cr, x, y, w, h * 0.5);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);

    const double inset = art.px(1);
    const double line = std::max(1.0, art.px(2));
    rounded_rect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, radius - inset);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    add_stop(rim, 0.0, palette::GOLD_LIGHT);
    add_stop(rim, 0.5, palette::GOLD);
    add_stop(rim, 1.0, palette::GOLD_DARK);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // Measured from the path the rim was stroked along: with x = 10, w = 100, an inset of 1 and a
    // line of 2, that path runs from 11 to 109 and the inside from 12 to 108.
    return inside_outline(x + inset, y + inset, w - 2 * inset, h - 2 * inset, line);
}

void glossy_button(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                   const char* label, double text_px, ButtonState state) {
    glossy_button_body(canvas, art, x, y, w, h, state);
    button_label(canvas, art, x, y, w, h, label, text_px, state);
}

void glossy_button_body(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                        ButtonState state) {
    cairo_t* cr = canvas.cr();
    // A radius above half the height would make the corners overlap on a low button.
    const double r = std::min(h / 2, art.px(10));
    const double line = std::max(1.0, art.px(2));
    const double inset = line / 2;
    const PathFn shape = [&](cairo_t* g) {
        rounded_rect(g, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r);
    };
    if (state == ButtonState::Lit) {
        // The glow goes under the body, so only the part that spreads past the outline is seen.
        soft_shape(canvas, shape, palette::GLOW, 0.9, art.px(3), 0, 0);
    }
    shape(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    switch (state) {
        case ButtonState::Up:
            add_stop(body, 0.0, rgb8(74, 128, 226));
            add_stop(body, 0.5, rgb8(38, 76, 170));
            add_stop(body, 1.0, rgb8(22, 40, 110));
            break;
        case ButtonState::Down:
            add_stop(body, 0.0, rgb8(14, 24, 70));
            add_stop(body, 0.6, rgb8(30, 56, 140));
            add_stop(body, 1.0, rgb8(60, 110, 210));
            break;
        case ButtonState::Lit:
            add_stop(body, 0.0, rgb8(255, 222, 130));
            add_stop(body, 0.5, rgb8(236, 150, 40));
            add_stop(body, 1.0, rgb8(170, 80, 10));
            break;
    }
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_pattern_t* light = nullptr;
    if (state == ButtonState::Down) {
        // Pressed in: a shadow falls from the top edge inside.
        light = cairo_pattern_create_linear(0, y, 0, y + h * 0.45);
        add_stop(light, 0.0, Rgb{0, 0, 0}, 0.55);
        add_stop(light, 1.0, Rgb{0, 0, 0}, 0.0);
    } else {
        light = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
        add_stop(light, 0.0, Rgb{1, 1, 1}, 0.5);
        add_stop(light, 1.0, Rgb{1, 1, 1}, 0.06);
        // This second clip narrows the first, leaving the upper half within the rim for the shine.
        // The pressed state needs none: its shadow has faded to nothing at 0.45 of the height and
        // stays clear below.
        rounded_rect(cr, x + line, y + line, w - 2 * line, h * 0.5 - line, r - line);
        cairo_clip(cr);
    }
    cairo_set_source(cr, light);
    // Paints all that the clip lets through.
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);

    // The path was used up by the clip, and cairo_restore does not bring it back, so it is traced
    // again.
    shape(cr);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    add_stop(rim, 0.0, palette::GOLD_LIGHT);
    add_stop(rim, 0.5, palette::GOLD);
    add_stop(rim, 1.0, palette::GOLD_DARK);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

void button_label(Canvas& canvas, const Art& art, double x, double y, double w, double h,
                  const char* label, double text_px, ButtonState state) {
    cairo_t* cr = canvas.cr();
    // The label of a pressed button moves down a little, along with the surface it sits on.
    const double sink = state == ButtonState::Down ? art.px(1.5) : 0.0;
    const Rgb ink = state == ButtonState::Up    ? palette::TEXT
                    : state == ButtonState::Lit ? rgb8(255, 255, 245)
                                                : rgb8(255, 214, 110);
    art.fonts.select(cr, Face::SansBold, text_px, Hinting::Full);
    cairo_text_extents_t te;
    cairo_text_extents(cr, label, &te);
    // Centres the letters' actual height, not the font's. With y = 0, h = 40, a bearing of -12 and
    // a height of 12 the baseline is 20 + 12 - 6 = 26, so the letters span 14 to 26. Rounding
    // keeps the baseline on a whole pixel.
    const double baseline = std::round(y + h / 2 - te.y_bearing - te.height / 2 + sink);
    shadowed_text(canvas, art, label, Face::SansBold, text_px, x + w / 2, baseline, ink);
}

void gold_title(Canvas& canvas, const Art& art, const char* text, Face face, double px, double cx,
                double baseline) {
    cairo_t* cr = canvas.cr();
    // Selects the font itself, so the path comes out right on whichever context it is run.
    const PathFn path = [&](cairo_t* g) {
        art.fonts.select(g, face, px, Hinting::None);
        centred_text_path(g, text, cx, baseline);
    };
    soft_shape(canvas, path, Rgb{0, 0, 0}, 0.8, art.px(4), art.px(1), art.px(3));
    path(cr);
    cairo_font_extents_t fe;
    // Relies on the path call just above having left the title's font selected.
    cairo_font_extents(cr, &fe);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, rgb8(40, 16, 4));
    // The outline grows with the text: px(4) at a size of 60, half that at 30. Since the fill
    // comes afterwards, only the outer half of the stroke remains visible.
    cairo_set_line_width(cr, art.px(4) * px / 60);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill =
        cairo_pattern_create_linear(0, baseline - fe.ascent * 0.75, 0, baseline);
    add_stop(fill, 0.0, rgb8(255, 252, 220));
    add_stop(fill, 0.45, palette::GOLD_LIGHT);
    add_stop(fill, 0.55, palette::GOLD);
    add_stop(fill, 1.0, rgb8(170, 96, 24));
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void shadowed_text(Canvas& canvas, const Art& art, const char* text, Face face, double px,
                   double cx, double baseline, Rgb colour) {
    // Hinting sharpens small text but distorts letter shapes, so larger text goes without.
    const Hinting hinting = px < art.px(28) ? Hinting::Full : Hinting::None;
    // The pen on a whole pixel keeps hinted letters sharp.
    const auto start = [&](cairo_t* g) {
        art.fonts.select(g, face, px, hinting);
        cairo_text_extents_t te;
        cairo_text_extents(g, text, &te);
        // Only x is rounded here; the baseline is used as given, so callers should pass a whole
        // number. With cx = 50, a bearing of 1 and a width of 20 the pen starts at 39.
        cairo_move_to(g, std::round(cx - te.x_bearing - te.width / 2), baseline);
    };
    const PathFn path = [&](cairo_t* g) {
        start(g);
        cairo_text_path(g, text);
    };
    soft_shape(canvas, path, Rgb{0, 0, 0.05}, 0.85, std::max(1.0, art.px(1.5)), 0, art.px(1.5));
    cairo_t* cr = canvas.cr();
    // Shadow and letters share the same start, so they cannot drift apart.
    start(cr);
    set_colour(cr, colour);
    cairo_show_text(cr, text);
    cairo_new_path(cr);  // drop the current point, so the next shape starts afresh
}

}  // namespace gfx

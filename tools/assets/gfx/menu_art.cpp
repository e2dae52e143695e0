#include "tools/assets/gfx/menu_art.h"

#include <cmath>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/scenery.h"
#include "tools/assets/gfx/splash_art.h"

namespace gfx {

namespace {

const char* const MENU_LABELS[MENU_ITEMS] = {"ENDLESS LINES", "ACTION LINES", "ENDLESS SHAPES",
                                             "ACTION SHAPES", "OPTIONS",      "EXIT"};
const char* const OPTION_LABELS[OPTION_ITEMS] = {"\u2212",     "+",    "\u2212", "+", "TAP EDGE",
                                                 "PICK & TAP", "DRAG", "\u2212", "+", "BACK"};

double label_px(const Art& art, int item, bool options) {
    if (!options) {
        return art.px(21);
    }
    const bool sign = item < 4 || item == 7 || item == 8;
    return art.px(sign ? 34 : 18);
}

void paint_item(Canvas& canvas, const Art& art, const layout::LayoutRect& r, double dx, double dy,
                const char* label, double px, ButtonState state) {
    glossy_button(canvas, art, r.x + dx, r.y + dy, r.w, r.h, label, px, state);
}

// A gem set in a gold ring, where the menu's sparkles twinkle.
void paint_socket(Canvas& canvas, const Art& art, double cx, double cy, int kind) {
    cairo_t* cr = canvas.cr();
    const double r = art.px(20);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* well = cairo_pattern_create_radial(cx, cy - r / 3, 0, cx, cy, r);
    add_stop(well, 0.0, rgb8(40, 50, 110));
    add_stop(well, 1.0, rgb8(8, 10, 30));
    cairo_set_source(cr, well);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(well);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    add_stop(rim, 0.0, palette::GOLD_LIGHT);
    add_stop(rim, 1.0, palette::GOLD_DARK);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, std::max(1.0, art.px(2.5)));
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    draw_gem(canvas, kind, GemPose{cx, cy, art.px(14), 0.0, 0.0}, art.s);
}

Image lit_crop(const Art& art, const Image& page, const layout::LayoutRect& r, const char* label,
               double px) {
    Canvas canvas(r.w, r.h);
    canvas.draw(page.crop(r.x, r.y, r.w, r.h), 0, 0);
    paint_item(canvas, art, r, -r.x, -r.y, label, px, ButtonState::Lit);
    return opaque(canvas.image());
}

// An indicator square of the options page: never black, so that its glow can light it.
void paint_indicator(Canvas& canvas, const Art& art, double x, double y) {
    cairo_t* cr = canvas.cr();
    const double size = std::lround(art.px(24));
    rounded_rect(cr, x, y, size, size, art.px(4));
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + size);
    add_stop(fill, 0.0, rgb8(50, 60, 96));
    add_stop(fill, 1.0, rgb8(78, 90, 120));
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    set_colour(cr, rgb8(150, 120, 60));
    cairo_set_line_width(cr, std::max(1.0, art.px(1.5)));
    cairo_stroke(cr);
}

void paint_row_label(Canvas& canvas, const Art& art, const char* text, double baseline) {
    shadowed_text(canvas, art, text, Face::SansBold, art.px(20), art.layout.screen_width / 2.0,
                  baseline, palette::GOLD_LIGHT);
}

}  // namespace

Image main_menu_page(const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    paint_backdrop(canvas, art, 11);
    paint_logo(canvas, art, l.screen_width / 2.0, art.px(14), 1.0);
    for (int i = 0; i < MENU_ITEMS; ++i) {
        paint_item(canvas, art, l.menu_items[i], 0, 0, MENU_LABELS[i], label_px(art, i, false),
                   ButtonState::Up);
    }
    for (int i = 0; i < 12; ++i) {
        paint_socket(canvas, art, l.sparkle_points[i].x, l.sparkle_points[i].y, (i * 3) % 7);
    }
    // A row of the seven gems between the game modes and the other items.
    const layout::LayoutRect& above = l.menu_items[3];
    const layout::LayoutRect& below = l.menu_items[4];
    const double cy = (above.y + above.h + below.y) / 2.0;
    for (int k = 0; k < GEM_KINDS; ++k) {
        const double cx = l.screen_width / 2.0 + (k - 3) * art.px(34);
        const double lift = std::abs(k - 3) * art.px(3);
        draw_gem(canvas, k, GemPose{cx, cy - art.px(6) + lift, art.px(15), 0.0, 0.0}, art.s);
    }
    return opaque(canvas.image());
}

Image main_menu_item(const Art& art, const Image& page, int item) {
    return lit_crop(art, page, art.layout.menu_items[item], MENU_LABELS[item],
                    label_px(art, item, false));
}

Image options_page(const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    paint_backdrop(canvas, art, 23);
    gold_title(canvas, art, "OPTIONS", Face::SerifBold, art.px(46), l.screen_width / 2.0,
               art.px(72));
    const double w = l.screen_width;
    glass_panel(canvas, art, art.px(16), art.px(94), w - art.px(32), art.px(178), art.px(14));
    glass_panel(canvas, art, art.px(2), art.px(290), w - art.px(4), art.px(170), art.px(14));
    glass_panel(canvas, art, art.px(16), art.px(466), w - art.px(32), art.px(88), art.px(14));
    paint_row_label(canvas, art, "MUSIC", l.option_items[0].y - art.px(8));
    paint_row_label(canvas, art, "SOUND", l.option_items[2].y - art.px(8));
    paint_row_label(canvas, art, "TAP MODE", l.option_items[4].y - art.px(52));
    shadowed_text(canvas, art, "HOW THE STYLUS SWAPS TWO GEMS", Face::SansBold, art.text_px(12),
                  w / 2, l.option_items[4].y - art.px(28), palette::TEXT_COOL);
    paint_row_label(canvas, art, "DETAIL", l.option_items[7].y - art.px(9));
    for (int i = 0; i < OPTION_ITEMS; ++i) {
        paint_item(canvas, art, l.option_items[i], 0, 0, OPTION_LABELS[i], label_px(art, i, true),
                   ButtonState::Up);
    }
    for (int i = 0; i < 5; ++i) {
        paint_indicator(canvas, art, l.music_indicator_x[i], l.music_indicator_y);
        paint_indicator(canvas, art, l.sound_indicator_x[i], l.sound_indicator_y);
    }
    for (int i = 0; i < 9; ++i) {
        paint_indicator(canvas, art, l.tap_indicator_x[i], l.tap_indicator_y);
    }
    const char* const detail_names[3] = {"LOW", "MID", "HIGH"};
    const double square = std::lround(art.px(24));
    for (int i = 0; i < 3; ++i) {
        paint_indicator(canvas, art, l.detail_indicator_x[i], l.detail_indicator_y);
        shadowed_text(canvas, art, detail_names[i], Face::SansBold, art.text_px(11),
                      l.detail_indicator_x[i] + square / 2,
                      l.detail_indicator_y + square + art.px(13), palette::TEXT_COOL);
    }
    return opaque(canvas.image());
}

Image options_item(const Art& art, const Image& page, int item) {
    return lit_crop(art, page, art.layout.option_items[item], OPTION_LABELS[item],
                    label_px(art, item, true));
}

}  // namespace gfx

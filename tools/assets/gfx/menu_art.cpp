/*
 * Paints the main menu and options pages with every item unlit, and makes the lit picture of an
 * item by cutting its rectangle from the finished page and painting the lit button over it.
 * Rectangles and indicator points come from the layout, while captions and their sizes come from
 * tables and label_px here, shared by both states so that a lit caption falls where the unlit one
 * was. A page must therefore be painted before its items, from the same art. Drawing order matters
 * within a page, as later parts cover earlier ones.
 */
#include "tools/assets/gfx/menu_art.h"

#include <algorithm>
#include <cmath>

#include "tools/assets/gfx/effects.h"
#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/scenery.h"
#include "tools/assets/gfx/splash_art.h"

namespace gfx {

namespace {

// The index is the item number in the layout's menu_items, in the calls of main_menu_item and in
// the file names of manifest.cpp, so all of them must be reordered together.
const char* const MENU_LABELS[MENU_ITEMS] = {"ENDLESS LINES", "ACTION LINES", "ENDLESS SHAPES",
                                             "ACTION SHAPES", "OPTIONS",      "EXIT"};
const char* const OPTION_LABELS[OPTION_ITEMS] = {"\u2212",     "+",    "\u2212", "+", "TAP EDGE",
                                                 "PICK & TAP", "DRAG", "\u2212", "+", "BACK"};

double label_px(const Art& art, int item, bool options) {
    if (!options) {
        return art.px(21);
    }
    // Items 0 to 3, 7 and 8 carry a single minus or plus and get the larger size; 4 to 6 and 9 are
    // words. Moving an entry of OPTION_LABELS means changing this test too.
    const bool sign = item < 4 || item == 7 || item == 8;
    return art.px(sign ? 34 : 18);
}

// An unlit item: its button, then its caption.
void paint_item(ElementPainter& painter, Canvas& canvas, const Art& art, int index,
                const layout::LayoutRect& r, const char* label, double px) {
    // The body goes first because it would cover the caption. The two are painted as separate
    // steps, under the same index, so that the painter can tell them apart.
    painter.paint("button", index,
                  [&] { glossy_button_body(canvas, art, r.x, r.y, r.w, r.h, ButtonState::Up); });
    painter.paint("caption", index, [&] {
        button_label(canvas, art, r.x, r.y, r.w, r.h, label, px, ButtonState::Up);
    });
}

// A gem set in a gold ring, where the menu's sparkles twinkle.
void paint_socket(Canvas& canvas, const Art& art, double cx, double cy, int kind) {
    cairo_t* cr = canvas.cr();
    const double r = art.px(20);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle has no radius and lies a third of the radius above the centre, which puts
    // the lightest blue high in the well and darkens it towards the rim.
    cairo_pattern_t* well = cairo_pattern_create_radial(cx, cy - r / 3, 0, cx, cy, r);
    add_stop(well, 0.0, rgb8(40, 50, 110));
    add_stop(well, 1.0, rgb8(8, 10, 30));
    cairo_set_source(cr, well);
    // The path is preserved because the gold rim strokes the same circle; a plain fill would clear
    // it and leave the stroke nothing to draw.
    cairo_fill_preserve(cr);
    // This gives up only the local reference: the context holds its own for as long as the pattern
    // is its source.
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
    // The piece of page goes under the button so that whatever the button leaves uncovered, such
    // as its corners, matches the page around it. The rectangle must lie inside the page, as crop
    // requires.
    canvas.draw(page.crop(r.x, r.y, r.w, r.h), 0, 0);
    glossy_button(canvas, art, 0, 0, r.w, r.h, label, px, ButtonState::Lit);
    return opaque(canvas.image());
}

// An indicator square of the options page, centred on the glow the game draws at its point,
// and never black, so that the glow can light it.
void paint_indicator(Canvas& canvas, const Art& art, double x, double y) {
    cairo_t* cr = canvas.cr();
    const IndicatorLook look = indicator_look(art);
    const double size = look.square;
    // The centre is half a quarter right of the point, and the square reaches half its size to
    // either side. With quarter 8, square 12 and x 100, left is 100 + 4 - 6 = 98 and the square
    // runs from 98 to 110 around 104.
    const double left = x + look.quarter / 2 - look.square / 2;
    const double top = y + look.quarter / 2 - look.square / 2;
    const double line = std::max(1.0, art.px(1.5));
    // A one-pixel rim lies on whole pixels only when it is stroked half a pixel in.
    const double inset = art.small() ? line / 2 : 0.0;
    // With a line of 1 the inset is 0.5, so the stroke covers exactly the outermost pixels and the
    // outer size stays the same. Without an inset, half the line lies outside the square.
    rounded_rect(cr, left + inset, top + inset, size - 2 * inset, size - 2 * inset, size / 6);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, top + size);
    add_stop(fill, 0.0, rgb8(50, 60, 96));
    add_stop(fill, 1.0, rgb8(78, 90, 120));
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    set_colour(cr, rgb8(150, 120, 60));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void paint_row_label(Canvas& canvas, const Art& art, const char* text, double baseline) {
    // Hinted letters stay sharp on a whole-pixel baseline.
    shadowed_text(canvas, art, text, Face::SansBold, art.px(20), art.layout.screen_width / 2.0,
                  std::round(baseline), palette::GOLD_LIGHT);
}

// The name of a detail level under its square, kept clear of the - and + buttons on either side;
// on the small screen also clear of the glow, in the narrow face that leaves room for that.
void paint_detail_name(Canvas& canvas, const Art& art, const char* name, int level) {
    const layout::ScreenLayout& l = art.layout;
    const IndicatorLook look = indicator_look(art);
    const Face face = art.small() ? Face::CondensedBold : Face::SansBold;
    const double px = art.text_px(11);
    // The font must be chosen before the extents are read, because cairo measures with the font
    // set at that moment.
    art.fonts.select(canvas.cr(), face, px, Hinting::Full);
    cairo_text_extents_t te;
    cairo_text_extents(canvas.cr(), name, &te);
    // y_bearing is negative for letters that rise above the baseline, so subtracting it moves the
    // baseline down by their height. With a halo of 3.2 and a bearing of -8 the baseline lies 4 +
    // 2 + 8 = 14 pixels below the square, and the letters begin 6 below it.
    const double below = art.small() ? std::ceil(look.halo) + 2 - te.y_bearing : art.px(13);
    const double gap = art.px(4);
    const layout::LayoutRect& minus = l.option_items[7];
    const layout::LayoutRect& plus = l.option_items[8];
    // The name is centred under its square unless that brings it closer than the gap to a button.
    // std::clamp needs its lower bound not above the upper one, so the space between the buttons
    // must hold the widest name plus two gaps.
    const double cx =
        std::clamp(l.detail_indicator_x[level] + look.quarter / 2.0,
                   minus.x + minus.w + gap + te.width / 2, plus.x - gap - te.width / 2);
    // The same bottom edge as in paint_indicator, where the top is y + quarter / 2 - square / 2
    // and the height is square.
    const double square_bottom = l.detail_indicator_y + (look.quarter + look.square) / 2;
    shadowed_text(canvas, art, name, face, px, cx, square_bottom + below, palette::TEXT_COOL);
}

}  // namespace

Image main_menu_page(const Art& art, std::vector<PictureElement>* parts) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    ElementPainter painter(canvas, parts);
    paint_backdrop(canvas, art, 11);
    painter.paint("logo", 0,
                  [&] { paint_logo(canvas, art, l.screen_width / 2.0, art.px(14), 1.0); });
    for (int i = 0; i < MENU_ITEMS; ++i) {
        paint_item(painter, canvas, art, i, l.menu_items[i], MENU_LABELS[i],
                   label_px(art, i, false));
    }
    for (int i = 0; i < 12; ++i) {
        painter.paint("socket", i, [&] {
            // Steps of three through seven kinds give 0, 3, 6, 2, 5, 1, 4 and then start again, so
            // neighbouring points in the list never hold the same gem and every kind appears.
            paint_socket(canvas, art, l.sparkle_points[i].x, l.sparkle_points[i].y, (i * 3) % 7);
        });
    }
    // A row of the seven gems between the game modes and the other items.
    const layout::LayoutRect& above = l.menu_items[3];
    const layout::LayoutRect& below = l.menu_items[4];
    // Halfway between the bottom edge of item 3 and the top edge of item 4, so the row follows the
    // layout.
    const double cy = (above.y + above.h + below.y) / 2.0;
    for (int k = 0; k < GEM_KINDS; ++k) {
        // Kind 3 stands on the middle of the screen, with kinds 0 and 6 three steps of 34 units to
        // either side.
        const double cx = l.screen_width / 2.0 + (k - 3) * art.px(34);
        // Bends the row into an arch: y grows downwards, so the middle gem sits 6 units above cy
        // and the outer ones 9 - 6 = 3 below it.
        const double lift = std::abs(k - 3) * art.px(3);
        painter.paint("gem", k, [&] {
            draw_gem(canvas, k, GemPose{cx, cy - art.px(6) + lift, art.px(15), 0.0, 0.0}, art.s);
        });
    }
    return opaque(canvas.image());
}

Image main_menu_item(const Art& art, const Image& page, int item) {
    return lit_crop(art, page, art.layout.menu_items[item], MENU_LABELS[item],
                    label_px(art, item, false));
}

Image options_page(const Art& art, std::vector<PictureElement>* parts) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    ElementPainter painter(canvas, parts);
    paint_backdrop(canvas, art, 23);
    painter.paint("title", 0, [&] {
        gold_title(canvas, art, "OPTIONS", Face::SerifBold, art.px(46), l.screen_width / 2.0,
                   art.px(72));
    });
    const double w = l.screen_width;
    // Each row is x, y, width and height. The width is the screen less twice the left margin,
    // which keeps the panels centred: 16 at the left goes with 32 off the width.
    const double panels[3][4] = {{art.px(16), art.px(94), w - art.px(32), art.px(178)},
                                 {art.px(2), art.px(290), w - art.px(4), art.px(170)},
                                 {art.px(16), art.px(466), w - art.px(32), art.px(88)}};
    for (int i = 0; i < 3; ++i) {
        const double* p = panels[i];
        painter.container("panel", i, [&] {
            return glass_panel(canvas, art, p[0], p[1], p[2], p[3], art.px(14));
        });
    }
    struct RowLabel {
        const char* text;
        double baseline;
    };
    // Baselines hang from the buttons' top edges, so the headings move along when the layout moves
    // a row.
    const RowLabel rows[] = {{"MUSIC", l.option_items[0].y - art.px(8)},
                             {"SOUND", l.option_items[2].y - art.px(8)},
                             {"TAP MODE", l.option_items[4].y - art.px(52)}};
    // One count runs through all labels of the page: 0 to 2 for these rows, 3 for the stylus line,
    // 4 for DETAIL and 5 to 7 for the level names. A label inserted in between renumbers those
    // after it.
    int label = 0;
    for (const RowLabel& row : rows) {
        painter.paint("label", label++,
                      [&] { paint_row_label(canvas, art, row.text, row.baseline); });
    }
    painter.paint("label", label++, [&] {
        shadowed_text(canvas, art, "HOW THE STYLUS SWAPS TWO GEMS", Face::SansBold, art.text_px(12),
                      w / 2, l.option_items[4].y - art.px(28), palette::TEXT_COOL);
    });
    painter.paint("label", label++,
                  [&] { paint_row_label(canvas, art, "DETAIL", l.option_items[7].y - art.px(9)); });
    for (int i = 0; i < OPTION_ITEMS; ++i) {
        paint_item(painter, canvas, art, i, l.option_items[i], OPTION_LABELS[i],
                   label_px(art, i, true));
    }
    // Squares are numbered across the groups: 0 to 4 music, 5 to 9 sound, 10 to 18 tap and 19 to
    // 21 detail.
    int square = 0;
    const auto indicator = [&](int x, int y) {
        painter.paint("square", square++, [&] { paint_indicator(canvas, art, x, y); });
    };
    for (int i = 0; i < 5; ++i) {
        indicator(l.music_indicator_x[i], l.music_indicator_y);
    }
    for (int i = 0; i < 5; ++i) {
        indicator(l.sound_indicator_x[i], l.sound_indicator_y);
    }
    for (int i = 0; i < 9; ++i) {
        indicator(l.tap_indicator_x[i], l.tap_indicator_y);
    }
    const char* const detail_names[3] = {"LOW", "MID", "HIGH"};
    for (int i = 0; i < 3; ++i) {
        indicator(l.detail_indicator_x[i], l.detail_indicator_y);
        painter.paint("label", label++,
                      [&] { paint_detail_name(canvas, art, detail_names[i], i); });
    }
    return opaque(canvas.image());
}

Image options_item(const Art& art, const Image& page, int item) {
    return lit_crop(art, page, art.layout.option_items[item], OPTION_LABELS[item],
                    label_px(art, item, true));
}

}  // namespace gfx

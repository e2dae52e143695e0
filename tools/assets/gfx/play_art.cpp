/*
 * Paints the play screen and the separate pictures that are laid over it, all measured from the
 * same layout so that they line up. The background is built in layers on one canvas: backdrop,
 * title and status panel, board, bar trough, then buttons, each painted over what is already
 * there. A pressed button starts from a crop of that finished background, so the background has to
 * be made first. The time bar's colours, its mask and its end are three pictures of the same
 * height, and the message box is painted once at a small size and then cut up.
 */
#include "tools/assets/gfx/play_art.h"

#include <cmath>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/scenery.h"

namespace gfx {

namespace {

const char* const BUTTON_LABELS[PLAY_BUTTONS] = {"MENU", "HELP", "HINT", "EXIT"};

// Lays the 64 cells first, then one sheet of light over all of them, so the shading runs across
// the board instead of starting again in each cell.
void paint_board(Canvas& canvas, const Art& art) {
    cairo_t* cr = canvas.cr();
    const int cell = art.layout.cell_size;
    const int top = art.layout.board_top;
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            // Cells whose column and row add up to an even number are dark, so the top left one is
            // dark and neighbours always differ.
            paint_cell(cr, art, i * cell, top + j * cell, cell, (i + j) % 2 == 0);
        }
    }
    // The light of the scene falls on the middle of the board.
    const double w = 8.0 * cell;
    // The radius is 0.7 of the board's width while a corner is about 0.707 away from the middle,
    // so the darkening reaches its full 0.25 just at the corners.
    cairo_pattern_t* light =
        cairo_pattern_create_radial(w / 2, top + w / 2, 0, w / 2, top + w / 2, w * 0.7);
    add_stop(light, 0.0, rgb8(120, 140, 255), 0.12);
    add_stop(light, 1.0, rgb8(0, 0, 0), 0.25);
    cairo_set_source(cr, light);
    cairo_rectangle(cr, 0, top, w, w);
    cairo_fill(cr);
    cairo_pattern_destroy(light);

    // Gold lines above and below the board.
    for (const double y : {top - art.px(2), top + w}) {
        cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, w, 0);
        add_stop(line, 0.0, palette::GOLD_DARK);
        add_stop(line, 0.5, palette::GOLD_LIGHT);
        add_stop(line, 1.0, palette::GOLD_DARK);
        cairo_set_source(cr, line);
        // Scaled down, a line could become thinner than a pixel and fade, so at least one pixel is
        // kept.
        cairo_rectangle(cr, 0, y, w, std::max(1.0, art.px(2)));
        cairo_fill(cr);
        cairo_pattern_destroy(line);
    }
}

// A small clock face beside the clock text.
void paint_clock_icon(Canvas& canvas, const Art& art, double cx, double cy) {
    cairo_t* cr = canvas.cr();
    const double r = art.px(8);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle sits up and to the left of the centre, which makes the face look lit from
    // there.
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 0, cx, cy, r);
    add_stop(face, 0.0, rgb8(255, 250, 230));
    add_stop(face, 1.0, rgb8(190, 200, 230));
    cairo_set_source(cr, face);
    // The circle is kept after filling, so the gold rim is stroked along the same path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    set_colour(cr, palette::GOLD);
    cairo_set_line_width(cr, std::max(1.0, art.px(2)));
    cairo_stroke(cr);
    set_colour(cr, palette::INK);
    cairo_set_line_width(cr, std::max(0.8, art.px(1.6)));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.65);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
    cairo_stroke(cr);
}

// Places the title, then the panel, then the dividers and clock on top of it. The panel's top is
// taken from the clock text's position, so moving that text moves panel, dividers and icon
// together.
void paint_hud(Canvas& canvas, const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    const double w = l.screen_width;
    gold_title(canvas, art, "TOLVA KORVANES", Face::SerifBold, art.px(24), w / 2, art.px(31));
    const double top = l.clock_pos.y - art.px(6);
    const double height = art.px(32);
    glass_panel(canvas, art, art.px(6), top, w - art.px(12), height, art.px(9));
    cairo_t* cr = canvas.cr();
    // Thin dividers between the clock, the score, the best score and the level.
    for (const int x : {l.score_pos.x, l.best_pos.x, l.level_pos.x}) {
        // Each divider stands a little to the left of the text it introduces, and its gradient
        // fades to nothing at both ends.
        const double dx = x - art.px(8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + height);
        add_stop(g, 0.0, palette::GOLD, 0.0);
        add_stop(g, 0.5, palette::GOLD, 0.7);
        add_stop(g, 1.0, palette::GOLD, 0.0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, dx, top + art.px(4), std::max(1.0, art.px(1)), height - art.px(8));
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    paint_clock_icon(canvas, art, l.clock_pos.x - art.px(16), top + height / 2);
}

void paint_trough(Canvas& canvas, const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    cairo_t* cr = canvas.cr();
    const double x = l.bar_pos.x;
    const double y = l.bar_pos.y;
    const double w = l.bar_width;
    const double h = l.bar_height;
    // The ends of the groove have a radius of half its height. With h = 20 the outline starts at x
    // - 11 and its width of w + 10.5 brings the right end to x + w - 0.5, half a pixel within the
    // bar's width.
    const double r = h / 2;
    // The bar slides in from the screen's left edge, cut square there, so the groove comes in
    // from beyond that edge too: its left end lies off the screen and the rim runs straight to
    // it. A rounded end on screen would be covered by the bar's square end.
    rounded_rect(cr, x - r - 1, y + 0.5, w + r + 0.5, h - 1, r);
    cairo_pattern_t* groove = cairo_pattern_create_linear(0, y, 0, y + h);
    add_stop(groove, 0.0, rgb8(2, 4, 14));
    add_stop(groove, 1.0, rgb8(20, 26, 60));
    cairo_set_source(cr, groove);
    // Keeps the outline for the rim, which is stroked over the edge of the fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(groove);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    add_stop(rim, 0.0, palette::GOLD_DARK);
    add_stop(rim, 1.0, palette::GOLD_LIGHT);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, std::max(1.0, art.px(1.5)));
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // Scale marks along the groove.
    for (int i = 1; i < 10; ++i) {
        // Marks stand at one tenth to nine tenths of the bar's width; the two ends get none.
        set_colour(cr, palette::TEXT_COOL, 0.12);
        cairo_rectangle(cr, x + w * i / 10.0, y + h * 0.3, std::max(1.0, art.px(1)), h * 0.4);
        cairo_fill(cr);
    }
}

void paint_button_bar(Canvas& canvas, const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    // The plate begins slightly above the buttons and runs down to the bottom of the screen,
    // whatever height is left there.
    const double top = l.button_y - art.px(2);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, top, 0, l.screen_height);
    add_stop(plate, 0.0, rgb8(26, 22, 64), 0.9);
    add_stop(plate, 1.0, rgb8(8, 6, 24), 0.9);
    cairo_set_source(cr, plate);
    cairo_rectangle(cr, 0, top, l.screen_width, l.screen_height - top);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    for (int i = 0; i < PLAY_BUTTONS; ++i) {
        glossy_button(canvas, art, l.button_x[i], l.button_y, l.button_width, l.button_height,
                      BUTTON_LABELS[i], art.px(17), ButtonState::Up);
    }
    // A small crystal in the gap between the hint and exit buttons.
    const double gap_left = l.button_x[2] + l.button_width;
    // The middle of the gap, not of the buttons: if the third button ends at 280 and the fourth
    // starts at 320, the crystal is centred on 300.
    const double cx = (gap_left + l.button_x[3]) / 2.0;
    const double cy = l.button_y + l.button_height / 2.0;
    draw_crystal(canvas, GemPose{cx, cy, art.px(16), 0.0, 0.0}, art.s);
}

// Works from the outside in: dark edge, translucent fill, gold line, then a thin highlight on the
// gold. Each step covers part of the one before, so the order matters.
void paint_box(Canvas& canvas, const Art& art, double size) {
    cairo_t* cr = canvas.cr();
    const double inset = art.px(2);
    const double r = art.px(10);
    const PathFn shape = [&](cairo_t* g) {
        rounded_rect(g, inset, inset, size - 2 * inset, size - 2 * inset, r);
    };
    // A dark edge round the box; a stroke, not a blur, so that the straight edges are the same
    // in every column and row and the pieces cut from them join without a seam.
    shape(cr);
    set_colour(cr, Rgb{0, 0, 0}, 0.5);
    // The stroke is centred on a path that lies inset from the border, so at twice the inset it
    // reaches exactly to the picture's edge, and as far inward.
    cairo_set_line_width(cr, 2 * inset);
    cairo_stroke(cr);
    shape(cr);
    set_colour(cr, rgb8(14, 20, 56), 0.9);
    // SOURCE replaces what is there instead of blending with it. The inner half of the dark stroke
    // would otherwise show through the fill and make it more opaque near the edge than in the
    // middle.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    // The gold lines have to blend again; the highlight is translucent and would replace the gold
    // under SOURCE.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const double line = art.px(2.5);
    // Moved in by half its own width, the gold line has its outer side on the edge of the fill.
    // The radius shrinks by the same amount, which keeps the curves concentric.
    rounded_rect(cr, inset + line / 2, inset + line / 2, size - 2 * inset - line,
                 size - 2 * inset - line, r - line / 2);
    set_colour(cr, palette::GOLD);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // Centred at 0.3 of the gold line's width and 0.35 of it wide, the highlight covers from 0.125
    // to 0.475, so it stays in the outer half of the gold.
    rounded_rect(cr, inset + line * 0.3, inset + line * 0.3, size - 2 * inset - line * 0.6,
                 size - 2 * inset - line * 0.6, r - line * 0.3);
    set_colour(cr, palette::GOLD_LIGHT, 0.8);
    cairo_set_line_width(cr, line * 0.35);
    cairo_stroke(cr);
}

}  // namespace

// Gives the cell a raised look: a gradient from a lighter top left to a darker bottom right, then
// a light strip along the top and left and a dark one along the bottom and right. All of it stays
// within the size by size square, so cells can be laid edge to edge.
void paint_cell(cairo_t* cr, const Art& art, double x, double y, double size, bool dark) {
    const Rgb base = dark ? rgb8(22, 30, 72) : rgb8(34, 46, 100);
    cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x + size, y + size);
    add_stop(fill, 0.0, scaled(base, 1.25));
    add_stop(fill, 1.0, scaled(base, 0.85));
    cairo_set_source(cr, fill);
    cairo_rectangle(cr, x, y, size, size);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    const double edge = std::max(1.0, art.px(1));
    set_colour(cr, Rgb{1, 1, 1}, 0.07);
    cairo_rectangle(cr, x, y, size, edge);
    // The left strip starts below the top one and both are filled as one path, so their shared
    // corner is lightened once.
    cairo_rectangle(cr, x, y + edge, edge, size - edge);
    cairo_fill(cr);
    set_colour(cr, Rgb{0, 0, 0}, 0.22);
    cairo_rectangle(cr, x, y + size - edge, size, edge);
    cairo_rectangle(cr, x + size - edge, y, edge, size - edge);
    cairo_fill(cr);
}

Image play_background(const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    // The fixed seed puts the scattered lights in the same places on every run.
    paint_backdrop(canvas, art, 7);
    paint_hud(canvas, art);
    paint_board(canvas, art);
    paint_trough(canvas, art);
    paint_button_bar(canvas, art);
    return opaque(canvas.image());
}

// The button number indexes both the layout's positions and the labels, so it must be 0 to 3. The
// background must be the full play screen, since the crop uses screen coordinates.
Image pressed_button(const Art& art, const Image& background, int button) {
    const layout::ScreenLayout& l = art.layout;
    const int x = l.button_x[button];
    Canvas canvas(l.button_width, l.button_height);
    canvas.draw(background.crop(x, l.button_y, l.button_width, l.button_height), 0, 0);
    // The crop already shows the raised button. The pressed body has the same outline and opaque
    // colours, so it hides that one, while the backdrop stays visible outside the rounded corners.
    glossy_button(canvas, art, 0, 0, l.button_width, l.button_height, BUTTON_LABELS[button],
                  art.px(17), ButtonState::Down);
    return opaque(canvas.image());
}

Image time_bar(const Art& art) {
    const int w = art.layout.bar_width;
    const int h = art.layout.bar_height;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, w, 0);
    add_stop(along, 0.0, rgb8(110, 24, 150));
    add_stop(along, 0.45, rgb8(40, 110, 250));
    add_stop(along, 1.0, rgb8(110, 240, 255));
    cairo_set_source(cr, along);
    cairo_paint(cr);
    cairo_pattern_destroy(along);
    // A second gradient laid across the first shades the bar from a bright top to a dark bottom,
    // which makes it look round.
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(across, 0.0, Rgb{1, 1, 1}, 0.55);
    add_stop(across, 0.42, Rgb{1, 1, 1}, 0.12);
    add_stop(across, 0.5, Rgb{0, 0, 0}, 0.0);
    add_stop(across, 1.0, Rgb{0, 0, 0.1}, 0.45);
    cairo_set_source(cr, across);
    cairo_paint(cr);
    cairo_pattern_destroy(across);
    // Slanted stripes of energy.
    const double pitch = art.px(18);
    // Each stripe leans to the right by 0.8 of the height, so the first starts a full height left
    // of the bar; starting at 0 would leave the top left corner bare. A stripe takes up 0.35 of
    // the pitch.
    for (double x = -h; x < w + h; x += pitch) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h * 0.8, 0);
        cairo_line_to(cr, x + h * 0.8 + pitch * 0.35, 0);
        cairo_line_to(cr, x + pitch * 0.35, h);
        cairo_close_path(cr);
    }
    set_colour(cr, Rgb{1, 1, 1}, 0.1);
    // The stripes form a single path and are filled in one go.
    cairo_fill(cr);
    return opaque(canvas.image());
}

// Only the alpha matters here: opaque within the rounded shape, clear around it, which is why the
// picture is returned as it is and not made opaque like the bar itself.
Image time_bar_alpha(const Art& art) {
    const int w = art.layout.bar_width;
    const int h = art.layout.bar_height;
    Canvas canvas(w, h);
    const double inset = art.px(4);
    // The radius is half the remaining height, so the ends are half circles: with h = 20 and an
    // inset of 4 the shape is 12 high with a radius of 6.
    rounded_rect(canvas.cr(), inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2);
    set_colour(canvas.cr(), Rgb{1, 1, 1});
    cairo_fill(canvas.cr());
    return canvas.image();
}

Image time_bar_end(const Art& art) {
    // The width is rounded to whole pixels, as a canvas needs.
    const int w = static_cast<int>(std::lround(art.px(4)));
    const int h = art.layout.bar_height;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(g, 0.0, Rgb{1, 1, 1}, 0.0);
    add_stop(g, 0.2, Rgb{1, 1, 0.9}, 0.5);
    add_stop(g, 0.5, Rgb{1, 1, 1}, 1.0);
    add_stop(g, 0.8, Rgb{1, 1, 0.9}, 0.5);
    add_stop(g, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    return canvas.image();
}

BoxPieces message_box_pieces(const Art& art) {
    // A third of the box's side. It must exceed the inset and the corner radius together, 2 + 10
    // against 16 before scaling, so that the curve fits in the corner piece and the edges are
    // straight from there on.
    const int c = static_cast<int>(std::lround(art.px(16)));
    Canvas canvas(3 * c, 3 * c);
    paint_box(canvas, art, 3 * c);
    const Image box = canvas.image();
    // The game mirrors the corner itself; the far edges are the near ones flipped, exactly.
    const Image top = box.crop(c, 0, 1, c);
    const Image left = box.crop(0, c, c, 1);
    // With c = 16 the box is 48 square: the corner is its first 16 by 16 pixels, the edges are one
    // pixel thick slices taken at 16, and the inside is the single pixel at (24, 24), clear of
    // every line.
    return BoxPieces{box.crop(0, 0, c, c),
                     top,
                     left,
                     mirrored_top_bottom(top),
                     mirrored_left_right(left),
                     box.crop(c + c / 2, c + c / 2, 1, 1)};
}

}  // namespace gfx

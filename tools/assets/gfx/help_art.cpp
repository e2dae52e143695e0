/*
 * Paints a help page as a stack of layers on one canvas: the framed panel, the title and the label
 * naming the modes, then six rows with a picture on the left and wrapped text on the right, and a
 * closing label. The topic picks one of two row tables, and the Picture in each row decides which
 * helper draws its scene. The helpers get a box and fit themselves into it, so the layout is
 * decided in help_page alone. They share one cairo context, so colour, line width and font set by
 * one step can still be in force in the next, and each sets what it needs before drawing.
 */
#include "tools/assets/gfx/help_art.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/play_art.h"
#include "tools/assets/gfx/scenery.h"

namespace gfx {

namespace {

// Where a row's picture goes, in the page's pixels.
struct Box {
    double x, y, w, h;
};

// A new value needs its own case in paint_picture, whose switch has no default and would leave the
// row's picture blank.
enum class Picture { Swap, Line3, Group3, Line4, Group4, Line5, Group5, Bar, Hint };

struct Row {
    Picture picture;
    const char* text;
};

// Draws a gem at rest, unturned and unlit. r is the radius of its outline, not its width, so a gem
// of 0.42 cell leaves a margin of 0.08 cell on each side.
void gem_at(Canvas& canvas, const Art& art, int kind, double cx, double cy, double r) {
    draw_gem(canvas, kind, GemPose{cx, cy, r, 0.0, 0.0}, art.s * 0.8);
}

// A run of cells with gems of one kind; cells marked '.' hold the other kinds.
void gem_cells(Canvas& canvas, const Art& art, const Box& b, const char* const* rows, int nrows,
               int kind) {
    // The first row sets the column count for all of them, so there must be at least one row and
    // the others must be just as long.
    const int ncols = static_cast<int>(std::string(rows[0]).size());
    // The largest square cell that fits both ways, with the grid then centred in the box. One row
    // of five in a box of 166 by 56 gives min(56, 33.2) = 33.2, so the grid fills the width and
    // starts 11.4 below the top.
    const double cell = std::min(b.h / nrows, b.w / ncols);
    const double x0 = b.x + (b.w - cell * ncols) / 2;
    const double y0 = b.y + (b.h - cell * nrows) / 2;
    int filler = 0;
    // All the cells go down before the first gem, so that no cell's background can cover part of a
    // gem already drawn.
    for (int j = 0; j < nrows; ++j) {
        for (int i = 0; i < ncols; ++i) {
            paint_cell(canvas.cr(), art, x0 + i * cell, y0 + j * cell, cell, (i + j) % 2 == 0);
        }
    }
    for (int j = 0; j < nrows; ++j) {
        for (int i = 0; i < ncols; ++i) {
            const bool match = rows[j][i] == 'x';
            // The offset from kind runs from 1 to 5 and there are seven kinds, so a filler can
            // never match the gems being shown, and neighbouring fillers in a row differ. For kind
            // 2 the fillers run 3, 4, 5, 6, 0 and start again. filler advances only on cells that
            // are not part of the match.
            const int k = match ? kind : (kind + 1 + (filler++ % 5)) % GEM_KINDS;
            gem_at(canvas, art, k, x0 + (i + 0.5) * cell, y0 + (j + 0.5) * cell, cell * 0.42);
            if (!match) {
                // Dim the gems that are not part of the match.
                set_colour(canvas.cr(), rgb8(10, 14, 40), 0.55);
                cairo_rectangle(canvas.cr(), x0 + i * cell, y0 + j * cell, cell, cell);
                cairo_fill(canvas.cr());
            }
        }
    }
}

// Points right, with its tip at x1, so x1 must lie to the right of x0 by more than the head. The
// shaft stops 0.6 of a head short of the tip, which hides its round end inside the triangle
// instead of blunting the point.
void arrow(cairo_t* cr, const Art& art, double x0, double y, double x1) {
    const double head = art.px(7);
    cairo_set_line_width(cr, art.px(3));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_colour(cr, palette::GOLD_LIGHT);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1 - head * 0.6, y);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x1 - head, y - head * 0.7);
    cairo_line_to(cr, x1 - head, y + head * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A ring of fire like the one that marks a bomb on the board.
void bomb_ring(Canvas& canvas, const Art& art, double cx, double cy, double r) {
    // The inner circle runs the opposite way to the outer one, so under cairo's default winding
    // rule the middle stays empty and the gem shows through. The new sub path keeps a straight
    // line from joining the two circles.
    const PathFn ring = [&](cairo_t* g) {
        cairo_arc(g, cx, cy, r + art.px(3), 0, 2 * M_PI);
        cairo_new_sub_path(g);
        cairo_arc_negative(g, cx, cy, r - art.px(1), 2 * M_PI, 0);
    };
    soft_shape(canvas, ring, rgb8(255, 110, 20), 1.0, art.px(2), 0, 0);
    // The thin bright line follows the middle of the glowing band, which reaches from r - 1 to r +
    // 3 in scaled pixels.
    cairo_arc(canvas.cr(), cx, cy, r + art.px(1), 0, 2 * M_PI);
    set_colour(canvas.cr(), rgb8(255, 230, 150));
    cairo_set_line_width(canvas.cr(), art.px(1.5));
    cairo_stroke(canvas.cr());
}

// A match on the left, an arrow, and what it leaves on the right.
void result_picture(Canvas& canvas, const Art& art, const Box& b, const char* const* rows,
                    int nrows, bool crystal) {
    // The width is shared out in fractions: the match takes the first 66 per cent, the arrow runs
    // from 67 to 76, and the result is centred at 87. Changing one means checking the others for
    // overlap.
    const Box left{b.x, b.y, b.w * 0.66, b.h};
    gem_cells(canvas, art, left, rows, nrows, 2);
    const double cx = b.x + b.w * 0.87;
    const double cy = b.y + b.h / 2;
    arrow(canvas.cr(), art, b.x + b.w * 0.67, cy, b.x + b.w * 0.76);
    const double r = std::min(b.h * 0.34, b.w * 0.1);
    if (crystal) {
        draw_crystal(canvas, GemPose{cx, cy, r * 1.15, 0.0, 0.0}, art.s * 0.8);
    } else {
        // The same kind 2 as in the match on the left, so the bomb is seen to keep the colour of
        // the gems that made it.
        gem_at(canvas, art, 2, cx, cy, r);
        // The ring's glow blurs no less than a pixel, so on the small page the ring is drawn
        // tighter to keep clear of the text beside it.
        bomb_ring(canvas, art, cx, cy, r * (art.small() ? 1.05 : 1.2));
    }
}

// A bent arrow from (x0, y0) to (x1, y1), its middle pushed aside by bulge.
void curved_arrow(cairo_t* cr, const Art& art, double x0, double y0, double x1, double y1,
                  double bulge) {
    // The point the curve is pulled towards, not one it passes through: the line bends by about
    // half of bulge. The push is vertical only, and since y grows downwards a negative bulge bends
    // the arrow up.
    const double mx = (x0 + x1) / 2;
    const double my = (y0 + y1) / 2 + bulge;
    const double head = art.px(6);
    // The direction from the pull point to the end is also the curve's direction as it arrives, so
    // the head lines up with the line. The end must not coincide with the pull point, or len would
    // be zero.
    double dx = x1 - mx, dy = y1 - my;
    const double len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    set_colour(cr, palette::GOLD_LIGHT);
    cairo_set_line_width(cr, art.px(2.5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line ends 0.8 of a head before the end point, still on the arrival direction. With a
    // head of 6 the triangle reaches from 6 behind the end point to 1.8 beyond it, and the line
    // stops at 4.8 behind, inside it.
    const double ex = x1 - dx * head * 0.8, ey = y1 - dy * head * 0.8;
    cairo_move_to(cr, x0, y0);
    // cairo has only cubic curves, so the curve with one pull point is written as a cubic whose
    // two control points lie two thirds of the way from each end to that point.
    cairo_curve_to(cr, x0 + (mx - x0) * 2 / 3, y0 + (my - y0) * 2 / 3, ex + (mx - ex) * 2 / 3,
                   ey + (my - ey) * 2 / 3, ex, ey);
    cairo_stroke(cr);
    cairo_move_to(cr, x1 + dx * head * 0.3, y1 + dy * head * 0.3);
    cairo_line_to(cr, x1 - dx * head + dy * head * 0.7, y1 - dy * head - dx * head * 0.7);
    cairo_line_to(cr, x1 - dx * head - dy * head * 0.7, y1 - dy * head + dx * head * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void swap_picture(Canvas& canvas, const Art& art, const Box& b) {
    // Using 0.72 of the height leaves a strip above and below the cells for the arrows. A box of
    // 166 by 56 gives min(40.3, 55.3) = 40.3, with 7.8 free on each side.
    const double cell = std::min(b.h * 0.72, b.w / 3);
    const double cy = b.y + b.h / 2;
    const double x0 = b.x + b.w / 2 - cell;
    paint_cell(canvas.cr(), art, x0, cy - cell / 2, cell, true);
    paint_cell(canvas.cr(), art, x0 + cell, cy - cell / 2, cell, false);
    gem_at(canvas, art, 3, x0 + cell / 2, cy, cell * 0.42);
    gem_at(canvas, art, 1, x0 + cell * 1.5, cy, cell * 0.42);
    const double l = x0 + cell * 0.35, r = x0 + cell * 1.65;
    const double top = cy - cell * 0.5, bottom = cy + cell * 0.5;
    // The upper arrow goes right and bulges up, the lower goes left and bulges down, so together
    // they read as the two gems changing places.
    curved_arrow(canvas.cr(), art, l, top, r, top, -cell * 0.35);
    curved_arrow(canvas.cr(), art, r, bottom, l, bottom, cell * 0.35);
}

void bar_picture(Canvas& canvas, const Art& art, const Box& b) {
    cairo_t* cr = canvas.cr();
    const double h = art.px(16);
    const double y = b.y + b.h / 2 - h / 2;
    rounded_rect(cr, b.x + art.px(6), y, b.w - art.px(12), h, h / 2);
    set_colour(cr, rgb8(4, 6, 20));
    // Keeps the path, so the gold rim below is stroked along the same outline.
    cairo_fill_preserve(cr);
    set_colour(cr, palette::GOLD);
    cairo_set_line_width(cr, art.px(1.5));
    cairo_stroke(cr);
    // The trough is inset by 6 on each side and the fill by 3 more, which takes 18 from the width.
    // A box 166 wide leaves 148, and 0.62 of that makes the fill about 92 wide.
    const double fill_w = (b.w - art.px(18)) * 0.62;
    rounded_rect(cr, b.x + art.px(9), y + art.px(3), fill_w, h - art.px(6), (h - art.px(6)) / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(b.x, 0, b.x + fill_w, 0);
    add_stop(g, 0.0, rgb8(110, 24, 150));
    add_stop(g, 1.0, rgb8(110, 240, 255));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern until another source is set, so ours is
    // released here.
    cairo_pattern_destroy(g);
    // The arrows: points fill the bar, time drains it.
    arrow(cr, art, b.x + fill_w - art.px(20), y - art.px(8), b.x + fill_w + art.px(18));
}

void hint_picture(Canvas& canvas, const Art& art, const Box& b) {
    // The button takes at most half the width and the gem's cell sits against the right side. In a
    // box 166 by 56 the button ends at 87 and the cell starts at about 106, so they stay apart.
    const double bw = std::min(b.w * 0.5, art.px(86));
    const double bh = art.px(30);
    glossy_button(canvas, art, b.x + art.px(4), b.y + (b.h - bh) / 2, bw, bh, "HINT",
                  art.text_px(14), ButtonState::Up);
    const double cell = std::min(b.h * 0.85, b.w * 0.34);
    const double cx = b.x + b.w - cell * 0.75;
    const double cy = b.y + b.h / 2;
    paint_cell(canvas.cr(), art, cx - cell / 2, cy - cell / 2, cell, true);
    gem_at(canvas, art, 6, cx, cy, cell * 0.42);
    // The hinted gem glows.
    const PathFn glow = [&](cairo_t* g) { cairo_arc(g, cx, cy, cell * 0.45, 0, 2 * M_PI); };
    // The glow paints over the gem as well, so the gem is drawn again on top. The glow's radius of
    // 0.45 cell is wider than the gem's 0.42, which leaves a bright rim around it.
    soft_shape(canvas, glow, Rgb{1, 1, 0.8}, 0.5, art.px(4), 0, 0);
    gem_at(canvas, art, 6, cx, cy, cell * 0.42);
}

void paint_picture(Canvas& canvas, const Art& art, Picture picture, const Box& b) {
    // In these patterns 'x' is a gem of the match and '.' a dimmed filler. The number of strings
    // is passed by hand in the switch below, so adding or removing one means changing that number
    // too.
    static const char* const LINE3[] = {".xxx."};
    static const char* const GROUP3[] = {".x.", ".xx"};
    static const char* const LINE4[] = {"xxxx"};
    static const char* const GROUP4[] = {"xx.", ".xx"};
    static const char* const LINE5[] = {"xxxxx"};
    static const char* const GROUP5[] = {"xx.", ".xx", ".x."};
    switch (picture) {
        case Picture::Swap:
            swap_picture(canvas, art, b);
            break;
        case Picture::Line3:
            gem_cells(canvas, art, b, LINE3, 1, 0);
            break;
        case Picture::Group3:
            gem_cells(canvas, art, b, GROUP3, 2, 0);
            break;
        case Picture::Line4:
            result_picture(canvas, art, b, LINE4, 1, false);
            break;
        case Picture::Group4:
            result_picture(canvas, art, b, GROUP4, 2, false);
            break;
        case Picture::Line5:
            result_picture(canvas, art, b, LINE5, 1, true);
            break;
        case Picture::Group5:
            result_picture(canvas, art, b, GROUP5, 3, true);
            break;
        case Picture::Bar:
            bar_picture(canvas, art, b);
            break;
        case Picture::Hint:
            hint_picture(canvas, art, b);
            break;
    }
}

// Breaks text into lines no wider than width in the current font.
std::vector<std::string> wrap(cairo_t* cr, const std::string& text, double width) {
    // Fills each line with as many words as fit. The font must be selected on cr beforehand,
    // because the widths are measured with it. Empty text gives no lines.
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A word too wide by itself still gets a line of its own and sticks out. Without the test
        // for an empty line, such a word at the start would push a blank line first.
        if (!line.empty() && text_advance(cr, candidate.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void paint_text(Canvas& canvas, const Art& art, const char* text, const Box& b) {
    cairo_t* cr = canvas.cr();
    const double px = art.small() ? 8.5 : art.px(15);
    const Face face = art.small() ? Face::Condensed : Face::Sans;
    // Must come before wrap and the font extents, which both measure with the font selected here.
    art.fonts.select(cr, face, px, Hinting::Full);
    const std::vector<std::string> lines = wrap(cr, text, b.w);
    // Three lines must fit a row of the small page with room above and below them.
    const double leading = art.small() ? 9.0 : std::round(px * 1.22);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Baseline of the first line, with the block of lines centred in the box. Three lines with a
    // leading of 18 in a box 60 high start 3 below its top, two lines start 12 below. Whole pixels
    // keep the hinted letters sharp.
    double y = std::round(b.y + (b.h - leading * lines.size()) / 2 + fe.ascent * 0.85);
    for (const std::string& line : lines) {
        cairo_move_to(cr, std::round(b.x), y);
        set_colour(cr, palette::TEXT);
        cairo_show_text(cr, line.c_str());
        y += leading;
    }
}

// help_page reads exactly six rows from whichever table it picks, so both tables must keep that
// length.
const Row LINES_ROWS[] = {
    {Picture::Swap, "Swap two gems side by side to make a match."},
    {Picture::Line3, "Line up 3 or more of one colour, across or down, to clear them."},
    {Picture::Line4, "4 in a line leave a bomb. Match it to blast the gems around it."},
    {Picture::Line5, "5 in a line leave a crystal. Swap it with a gem to clear that colour."},
    {Picture::Bar,
     "Fill the bar for the next level. In ACTION time drains it: empty ends the game."},
    {Picture::Hint, "HINT shows a move, at a price. After 10 idle seconds one shows free."},
};

// Differs from the table above in the three rows about matches, bombs and crystals. The swap, bar
// and hint rows are repeated, so a change of wording there belongs in both.
const Row SHAPES_ROWS[] = {
    {Picture::Swap, "Swap two gems side by side to make a match."},
    {Picture::Group3, "Join 3 or more of one colour side by side, in any shape, to clear them."},
    {Picture::Group4, "A group of 4 leaves a bomb. Match it to blast the gems around it."},
    {Picture::Group5, "5 or more leave a crystal. Swap it with a gem to clear that colour."},
    {Picture::Bar,
     "Fill the bar for the next level. In ACTION time drains it: empty ends the game."},
    {Picture::Hint, "HINT shows a move, at a price. After 10 idle seconds one shows free."},
};

}  // namespace

Image help_page(const Art& art, HelpTopic topic, std::vector<PictureElement>* parts) {
    const int w = static_cast<int>(std::lround(art.px(440)));
    const int h = static_cast<int>(std::lround(art.px(480)));
    Canvas canvas(w, h);
    ElementPainter painter(canvas, parts);
    cairo_t* cr = canvas.cr();
    painter.container("frame", 0, [&] {
        const double edge = art.px(1);
        const double line = std::max(1.0, art.px(2.5));
        rounded_rect(cr, edge, edge, w - 2 * edge, h - 2 * edge, art.px(18));
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
        add_stop(fill, 0.0, rgb8(26, 34, 86), 0.96);
        add_stop(fill, 1.0, rgb8(10, 12, 40), 0.96);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        set_colour(cr, palette::GOLD);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        // Describes the outline just stroked, so the rectangle and line width given here must stay
        // the same as those used above.
        return inside_outline(edge, edge, w - 2 * edge, h - 2 * edge, line);
    });

    const bool lines = topic == HelpTopic::Lines;
    painter.paint("title", 0, [&] {
        gold_title(canvas, art, "HOW TO PLAY", Face::SerifBold, art.px(30), w / 2.0, art.px(40));
    });
    painter.paint("label", 0, [&] {
        // Below 9 pixels the hinted colon loses its upper dot.
        shadowed_text(
            canvas, art, lines ? "LINES: ENDLESS AND ACTION" : "SHAPES: ENDLESS AND ACTION",
            Face::SansBold, std::max(9.0, art.px(14)), w / 2.0, art.px(62), palette::TEXT_COOL);
    });

    const Row* rows = lines ? LINES_ROWS : SHAPES_ROWS;
    // At full scale the rows start at 70 and take 6 * 64 = 384, ending at 454. That leaves 26 of
    // the page's 480 for the closing label, so a taller row needs a taller page.
    const double top = art.px(70);
    const double row_h = art.px(64);
    for (int i = 0; i < 6; ++i) {
        const double y = top + i * row_h;
        if (i > 0) {
            painter.paint("rule", i, [&] {
                set_colour(cr, palette::GOLD, 0.35);
                // Never thinner than one pixel, so the rule does not fade away on a small page.
                cairo_rectangle(cr, art.px(18), y, w - art.px(36), std::max(1.0, art.px(1)));
                cairo_fill(cr);
            });
        }
        // On a page 440 wide the picture spans 12 to 178 and the text 184 to 428, which leaves
        // equal margins of 12 at the two sides.
        const Box picture{art.px(12), y + art.px(4), art.px(166), row_h - art.px(8)};
        painter.paint("picture", i, [&] { paint_picture(canvas, art, rows[i].picture, picture); });
        const Box text{art.px(184), y + art.px(2), w - art.px(196), row_h - art.px(4)};
        painter.paint("text", i, [&] { paint_text(canvas, art, rows[i].text, text); });
    }
    painter.paint("label", 1, [&] {
        shadowed_text(canvas, art, "TAP TO PLAY", Face::SansBold, art.text_px(12), w / 2.0,
                      top + 6 * row_h + art.px(14), palette::GOLD_LIGHT);
    });
    return canvas.image();
}

}  // namespace gfx

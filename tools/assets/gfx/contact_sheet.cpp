/*
 * Draws an overview picture of a set of images, each with its path and pixel size beneath it,
 * under a title. It works in two passes: the first shrinks large pictures, measures the labels and
 * assigns positions row by row, which settles the sheet's height; the second paints onto a canvas
 * of that size. The shrunken pictures, the entries and the positions are matched by index, so
 * their order must stay the same throughout.
 */
#include "tools/assets/gfx/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr int SHEET_WIDTH = 1200;
constexpr int MARGIN = 16;
// Room below a picture for two lines of text, whose baselines lie 12 and 24 pixels under it.
constexpr int LABEL = 28;

// Entries larger than this are shown at half size to keep the sheet small.
constexpr int HALVE_ABOVE = 400;

// w and h are the size as shown, possibly halved; entry points into the caller's vector and keeps
// the full-size picture.
struct Placed {
    const Entry* entry;
    int x, y, w, h;
};

// Averages blocks of 2x2 pixels; with an odd width or height the last column or row is dropped.
Image halved(const Image& src) {
    Image out(src.width() / 2, src.height() / 2);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const Rgba& p = src.at(2 * x + i, 2 * y + j);
                    // Colours are weighted by alpha so that clear pixels do not darken edges. One
                    // opaque pixel of red 200 beside three clear ones gives 200 * 255 / 255 = 200
                    // with alpha 255 / 4 = 63.
                    sum[0] += p.r * p.a;
                    sum[1] += p.g * p.a;
                    sum[2] += p.b * p.a;
                    sum[3] += p.a;
                }
            }
            Rgba& q = out.at(x, y);
            q.a = static_cast<std::uint8_t>(sum[3] / 4);
            // A fully clear block has no colour to average and would divide by zero.
            if (sum[3] > 0) {
                q.r = static_cast<std::uint8_t>(sum[0] / sum[3]);
                q.g = static_cast<std::uint8_t>(sum[1] / sum[3]);
                q.b = static_cast<std::uint8_t>(sum[2] / sum[3]);
            }
        }
    }
    return out;
}

// Pictures with alpha are shown over a checkerboard so that their clear parts can be seen.
void checker(cairo_t* cr, int x, int y, int w, int h) {
    const int square = 8;
    for (int j = 0; j < h; j += square) {
        for (int i = 0; i < w; i += square) {
            const bool light = ((i + j) / square) % 2 == 0;
            cairo_set_source_rgb(cr, light ? 0.42 : 0.3, light ? 0.42 : 0.3, light ? 0.45 : 0.33);
            // Squares at the right and bottom edges are cut to the picture, so the pattern does
            // not spill into the label or a neighbour.
            cairo_rectangle(cr, x + i, y + j, std::min(square, w - i), std::min(square, h - j));
            cairo_fill(cr);
        }
    }
}

}  // namespace

Image contact_sheet(const Art& art, const std::vector<Entry>& entries, const std::string& title) {
    std::vector<Image> shown;
    for (const Entry& e : entries) {
        // Width alone decides: 480x640 is shown as 240x320, but 300x640 stays at full size.
        shown.push_back(e.image.width() > HALVE_ABOVE ? halved(e.image) : e.image);
    }
    // Shelf packing, row by row; each picture takes at least the width of its label.
    Canvas probe(1, 1);
    // Text can only be measured through a cairo context, and the real canvas cannot exist until
    // its height is known. Face and size must match those used for the labels below.
    art.fonts.select(probe.cr(), Face::Sans, 11, Hinting::Full);
    std::vector<Placed> placed;
    int x = MARGIN;
    // The first row starts below the title, whose baseline is at 34.
    int y = 56;
    int shelf = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int label =
            static_cast<int>(std::ceil(text_advance(probe.cr(), entries[i].path.c_str())));
        const int w = std::max(shown[i].width(), label);
        const int h = shown[i].height() + LABEL;
        // With pictures 400 wide, the first two start at 16 and 432; a third at 848 would need 848
        // + 400 + 16 = 1264 pixels, more than 1200, so it opens a new row below the tallest item
        // of this one.
        if (x + w + MARGIN > SHEET_WIDTH) {
            x = MARGIN;
            y += shelf + MARGIN;
            shelf = 0;
        }
        placed.push_back(Placed{&entries[i], x, y, shown[i].width(), shown[i].height()});
        x += w + MARGIN;
        shelf = std::max(shelf, h);
    }
    Canvas canvas(SHEET_WIDTH, y + shelf + MARGIN);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.16);
    cairo_paint(cr);
    art.fonts.select(cr, Face::SansBold, 22, Hinting::Full);
    cairo_set_source_rgb(cr, 0.95, 0.85, 0.55);
    cairo_move_to(cr, MARGIN, 34);
    cairo_show_text(cr, title.c_str());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (p.entry->format == PngFormat::Rgba) {
            checker(cr, p.x, p.y, p.w, p.h);
            canvas.draw(shown[i], p.x, p.y);
        } else {
            canvas.draw(opaque(shown[i]), p.x, p.y);
        }
        const Image& full = p.entry->image;
        const std::string size = std::to_string(full.width()) + "x" + std::to_string(full.height());
        // Selected again for each entry, as the title's larger bold face is still set on the first
        // round.
        art.fonts.select(cr, Face::Sans, 11, Hinting::Full);
        cairo_set_source_rgb(cr, 0.85, 0.87, 0.92);
        cairo_move_to(cr, p.x, p.y + p.h + 12);
        cairo_show_text(cr, p.entry->path.c_str());
        cairo_set_source_rgb(cr, 0.6, 0.62, 0.7);
        cairo_move_to(cr, p.x, p.y + p.h + 24);
        // A differing width is enough to tell that the picture was halved, since halving applies
        // only to widths above 400. The size printed is the original one.
        cairo_show_text(cr,
                        p.w != full.width() ? (size + " (shown at half)").c_str() : size.c_str());
    }
    return opaque(canvas.image());
}

}  // namespace gfx

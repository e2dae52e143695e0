#include "tools/assets/gfx/font_strip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gfx {

namespace {

// The 62 glyphs, in the order of the game's character map.
constexpr int FONT_CHARACTER_COUNT = 62;
const char* const FONT_CHARACTERS[FONT_CHARACTER_COUNT] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",  "A", "B", "C",  "D", "E", "F",
    "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",  "Q", "R", "S",  "T", "U", "V",
    "W", "X", "Y", "Z", "?", "!", "@", "#", "$", "%",  "*", ".", ",",  ":", "_", "-",
    "=", "+", "(", ")", "[", "]", "<", ">", "/", "\\", "|", "'", "\"", " "};

constexpr Rgba GUIDE{0, 255, 255, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

// How one band's glyphs look.
struct BandStyle {
    Rgb top, bottom;  // fill, down the glyph
    Rgb outline;
};

struct FontStyle {
    Face face;
    double pixels;
    double outline;  // half the width of the dark edge round each glyph
    int tracking;    // extra advance between glyphs
    int band;        // band height n (and m)
};

// Columns of one glyph in the strip and its advance range within them.
struct GlyphBox {
    int width, left, right;
};

int baseline_of(const Art& art, const FontStyle& style) {
    Canvas probe(4, 4);
    art.fonts.select(probe.cr(), style.face, style.pixels, Hinting::Full);
    cairo_text_extents_t te;
    cairo_text_extents(probe.cr(), "H", &te);
    return static_cast<int>(std::ceil(style.outline + 0.5 - te.y_bearing));
}

GlyphBox measure(const Art& art, const FontStyle& style, const char* text) {
    Canvas probe(4, 4);
    art.fonts.select(probe.cr(), style.face, style.pixels, Hinting::Full);
    cairo_text_extents_t te;
    cairo_text_extents(probe.cr(), text, &te);
    const int advance = static_cast<int>(std::lround(te.x_advance)) + style.tracking;
    if (te.width <= 0.0) {
        return GlyphBox{advance, 0, advance};
    }
    const double margin = style.outline + 1.0;
    const int ink_left = static_cast<int>(std::floor(te.x_bearing - margin));
    const int ink_right = static_cast<int>(std::ceil(te.x_bearing + te.width + margin));
    const int lead = std::max(0, -ink_left);
    const int width = lead + std::max(ink_right, advance);
    return GlyphBox{width, lead, lead + advance};
}

// The colon as two square dots on whole pixels, where the font's own outline puts them. At the
// small sizes the font's dots fall between pixels and their dark rims close the gap between them.
void pixel_colon_path(cairo_t* cr, const Art& art, const FontStyle& style, const GlyphBox& box,
                      int baseline) {
    art.fonts.select(cr, style.face, style.pixels, Hinting::None);
    cairo_text_extents_t te;
    cairo_text_extents(cr, ":", &te);
    const int dot = std::max(2, static_cast<int>(std::lround(te.width)));
    const int left = box.left + static_cast<int>(std::lround(te.x_bearing + (te.width - dot) / 2));
    const int lower = baseline - dot;
    const int upper =
        std::min(static_cast<int>(std::lround(baseline + te.y_bearing)), lower - dot - 1);
    cairo_rectangle(cr, left, upper, dot, dot);
    cairo_rectangle(cr, left, lower, dot, dot);
}

// One glyph of one band, the pen at the box's left advance edge.
Image glyph_image(const Art& art, const FontStyle& style, const BandStyle& band,
                  const GlyphBox& box, const char* text, int baseline) {
    Canvas canvas(box.width, style.band);
    cairo_t* cr = canvas.cr();
    if (art.small() && std::string(text) == ":") {
        pixel_colon_path(cr, art, style, box, baseline);
    } else {
        art.fonts.select(cr, style.face, style.pixels, Hinting::Full);
        cairo_move_to(cr, box.left, baseline);
        cairo_text_path(cr, text);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, band.outline);
    cairo_set_line_width(cr, 2 * style.outline);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 1, 0, baseline);
    add_stop(fill, 0.0, band.top);
    add_stop(fill, 1.0, band.bottom);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    return canvas.image();
}

// Puts a glyph's colour at row `colour_row` and its alpha as grey at row `alpha_row`.
void place(Image& strip, const Image& glyph, int x, int colour_row, int alpha_row) {
    for (int y = 0; y < glyph.height(); ++y) {
        for (int i = 0; i < glyph.width(); ++i) {
            const Rgba& p = glyph.at(i, y);
            strip.at(x + i, colour_row + y) = Rgba{p.r, p.g, p.b, 255};
            strip.at(x + i, alpha_row + y) = Rgba{p.a, p.a, p.a, 255};
        }
    }
}

// Builds a strip of one or two bands of the same glyph boxes.
Image build_strip(const Art& art, const FontStyle& style, const std::vector<BandStyle>& bands) {
    std::vector<GlyphBox> boxes;
    int width = 2;
    for (const char* c : FONT_CHARACTERS) {
        boxes.push_back(measure(art, style, c));
        width += boxes.back().width + 1;
    }
    const int n = style.band;
    const bool two = bands.size() == 2;
    const int height = two ? 4 * n + 10 : 2 * n + 6;
    Image strip(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            strip.at(x, y) = BLACK;
        }
    }
    // Column 0: the band heights, each a run of guides ended by a black pixel.
    for (int y = 3; y < 3 + n; ++y) {
        strip.at(0, y) = GUIDE;
    }
    if (two) {
        for (int y = n + 4; y < 2 * n + 4; ++y) {
            strip.at(0, y) = GUIDE;
        }
    }
    const int baseline = baseline_of(art, style);
    int x = 2;
    for (int g = 0; g < FONT_CHARACTER_COUNT; ++g) {
        const GlyphBox& box = boxes[g];
        for (int i = 0; i < box.width; ++i) {
            strip.at(x + i, 0) = GUIDE;
        }
        for (int i = box.left; i < box.right; ++i) {
            strip.at(x + i, 1) = GUIDE;
        }
        const int first_alpha = two ? 2 * n + 8 : n + 6;
        place(strip, glyph_image(art, style, bands[0], box, FONT_CHARACTERS[g], baseline), x, 3,
              first_alpha);
        if (two) {
            place(strip, glyph_image(art, style, bands[1], box, FONT_CHARACTERS[g], baseline), x,
                  n + 4, 3 * n + 9);
        }
        x += box.width + 1;  // the separator column stays black
    }
    return strip;
}

FontStyle text_style(const Art& art) {
    return art.small() ? FontStyle{Face::CondensedBold, 9.0, 0.65, 0, 10}
                       : FontStyle{Face::CondensedBold, 17.0, 1.2, 0, 20};
}

FontStyle score_style(const Art& art) {
    return art.small() ? FontStyle{Face::CondensedBold, 8.0, 0.6, 0, 9}
                       : FontStyle{Face::SansBold, 15.0, 1.5, 0, 18};
}

}  // namespace

Image text_font_strip(const Art& art) {
    const BandStyle text{rgb8(255, 255, 255), rgb8(176, 204, 255), rgb8(6, 10, 34)};
    const BandStyle highlight{rgb8(255, 248, 180), rgb8(255, 168, 36), rgb8(50, 18, 0)};
    return build_strip(art, text_style(art), {text, highlight});
}

Image score_font_strip(const Art& art) {
    const BandStyle score{rgb8(255, 255, 210), rgb8(255, 196, 50), rgb8(80, 26, 0)};
    return build_strip(art, score_style(art), {score});
}

}  // namespace gfx

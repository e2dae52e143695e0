/*
 * Paints the effect pictures at sizes taken from Art, in two ways. The glows go through
 * quarter_glow, which works out a colour formula for each pixel. The ring, star, sparkle shape and
 * selector are drawn with cairo on a Canvas, blurred light before the sharp edge that lies over
 * it, and read back with image(). The functions keep no state of their own between calls.
 */
#include "tools/assets/gfx/effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

// Clamps before the cast, because a value past 255 would not fit the byte: 300 gives 255, -4 gives
// 0 and 127.5 rounds to 128.
std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::lround(std::min(255.0, std::max(0.0, v))));
}

// A quarter glow from a falloff f(dx, dy): dx, dy are the distances in pixels from the glow's
// centre, which lies on the quarter's bottom-right corner.
template <typename Falloff>
Image quarter_glow(int size, Falloff falloff) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances are taken at pixel centres, so they are never zero: with size 24, column
            // 23 gives 0.5 and column 0 gives 23.5. Mirrored quarters therefore meet without a
            // doubled middle line.
            const double dx = size - (x + 0.5);
            const double dy = size - (y + 0.5);
            const Rgb c = falloff(dx, dy);
            img.at(x, y) = Rgba{channel(c.r * 255), channel(c.g * 255), channel(c.b * 255), 255};
        }
    }
    return img;
}

void lens_frame(Canvas& canvas, const Art& art, int frame) {
    cairo_t* cr = canvas.cr();
    const double c = (canvas.width() - 1) / 2.0;
    // Runs from 0 to 14/15 and never reaches 1, since that would repeat frame 0. Everything driven
    // by phase must look the same at 0 and 1, or the loop jumps.
    const double phase = static_cast<double>(frame) / LENS_FRAMES;
    const double ring = art.px(32);
    const double pulse = 0.5 + 0.5 * std::cos(2 * M_PI * phase);

    // Flickering tongues of fire, each at its own whole number of flickers a loop.
    const PathFn flames = [&](cairo_t* g) {
        const int tongues = 14;
        for (int k = 0; k < tongues; ++k) {
            const double a = 2 * M_PI * k / tongues;
            const int beats = 1 + k % 3;
            const double lift = 0.5 + 0.5 * std::sin(2 * M_PI * (phase * beats + k * 0.37));
            // The tip moves between px(5) and px(12) outside the ring; tongue 0 starts halfway, as
            // its sine is 0 in frame 0.
            const double len = art.px(5) + art.px(7) * lift;
            // Half the angle of a tongue's foot. Neighbours are 2 * pi / 14 apart, so the factor
            // 0.9 leaves a tenth of that as a gap between feet.
            const double spread = M_PI / tongues * 0.9;
            cairo_move_to(g, c + (ring - art.px(2)) * std::sin(a - spread),
                          c - (ring - art.px(2)) * std::cos(a - spread));
            cairo_line_to(g, c + (ring + len) * std::sin(a), c - (ring + len) * std::cos(a));
            cairo_line_to(g, c + (ring - art.px(2)) * std::sin(a + spread),
                          c - (ring - art.px(2)) * std::cos(a + spread));
            cairo_close_path(g);
        }
    };
    // The same path twice: the wide red pass goes down first so that the tighter yellow one stays
    // visible as the hot core.
    soft_shape(canvas, flames, rgb8(255, 70, 10), 0.9, art.px(3.5), 0, 0);
    soft_shape(canvas, flames, rgb8(255, 190, 60), 0.8, art.px(1.2), 0, 0);

    const PathFn band = [&](cairo_t* g) {
        cairo_arc(g, c, c, ring + art.px(3), 0, 2 * M_PI);
        cairo_new_sub_path(g);
        // The inner circle runs the other way, so cairo's default winding rule leaves a hole. The
        // new sub-path before it stops a line from joining the two circles. The band covers px(3)
        // either side of the ring and so hides the tongues' feet at px(2) inside it.
        cairo_arc_negative(g, c, c, ring - art.px(3), 2 * M_PI, 0);
    };
    soft_shape(canvas, band, rgb8(255, 120, 20), 0.8 + 0.2 * pulse, art.px(2.5), 0, 0);

    cairo_set_line_width(cr, art.px(2.2));
    cairo_arc(cr, c, c, ring, 0, 2 * M_PI);
    set_colour(cr, mix(rgb8(255, 200, 90), rgb8(255, 255, 230), pulse), 0.95);
    cairo_stroke(cr);

    // Three sparks run round the ring; a third of a turn per loop brings them back in place.
    for (int k = 0; k < 3; ++k) {
        // Spark 0 is at 0 degrees in frame 0 and 112 in frame 14; the next step would be 120,
        // where spark 1 began. The sparks must stay identical for this handover to go unseen.
        const double a = 2 * M_PI * (k / 3.0 + phase / 3.0);
        const double x = c + ring * std::sin(a);
        const double y = c - ring * std::cos(a);
        cairo_pattern_t* spark = cairo_pattern_create_radial(x, y, 0, x, y, art.px(6));
        add_stop(spark, 0.0, Rgb{1, 1, 1}, 1.0);
        add_stop(spark, 0.4, rgb8(255, 230, 140), 0.8);
        add_stop(spark, 1.0, rgb8(255, 150, 40), 0.0);
        cairo_set_source(cr, spark);
        cairo_arc(cr, x, y, art.px(6), 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(spark);
    }
}

}  // namespace

Image lens_sheet(const Art& art) {
    const int size = art.layout.lens_size;
    std::vector<Image> frames;
    for (int f = 0; f < LENS_FRAMES; ++f) {
        // A fresh canvas for each frame, so no light from the previous one remains.
        Canvas canvas(size, size);
        lens_frame(canvas, art, f);
        frames.push_back(canvas.image());
    }
    return frame_sheet(frames);
}

// Colour and shape are drawn on separate canvases and joined at the end. The colour fills even the
// transparent pixels, so no black mixes into the star's soft edge.
Image star_image(const Art& art, double design_size) {
    const int size = static_cast<int>(std::lround(art.px(design_size)));
    const double c = size / 2.0;
    Canvas shape(size, size);
    const PathFn outline = [&](cairo_t* g) { star(g, c, c, size * 0.47, size * 0.2, 5, 0.0); };
    // Tests the size in pixels, not the design size. The halo's softness grows with it: 1 pixel at
    // 12, 2 at 24.
    if (size >= 12) {
        // A soft halo, where the star is big enough to keep clear corners around it.
        soft_shape(shape, outline, Rgb{1, 1, 1}, 0.5, size / 12.0, 0, 0);
    }
    outline(shape.cr());
    set_colour(shape.cr(), Rgb{1, 1, 1});
    cairo_fill(shape.cr());

    Canvas colour(size, size);
    // The gradient ends at 0.6 of the size, beyond the sides but short of the corners at about
    // 0.71; there cairo carries on the last colour, so the paint leaves no gap.
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, size * 0.6);
    add_stop(g, 0.0, Rgb{1, 1, 0.95});
    add_stop(g, 0.3, rgb8(255, 236, 130));
    add_stop(g, 1.0, rgb8(255, 150, 30));
    cairo_set_source(colour.cr(), g);
    cairo_paint(colour.cr());
    cairo_pattern_destroy(g);

    Image img = colour.image();
    const Image mask = shape.image();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            img.at(x, y).a = mask.at(x, y).a;
        }
    }
    return img;
}

// Uses the same size formula as sparkle_shape, so the two pictures match pixel for pixel.
Image sparkle_colour(const Art& art) {
    const int size = static_cast<int>(std::lround(art.px(32)));
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            img.at(x, y) = Rgba{255, 250, 226, 255};
        }
    }
    return img;
}

Image sparkle_shape(const Art& art) {
    const int size = static_cast<int>(std::lround(art.px(32)));
    const double c = size / 2.0;
    // Just under half the size, which keeps the ray tips inside the inscribed circle: for 32
    // pixels, 15.04 of 16.
    const double reach = size * 0.47;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const PathFn rays = [&](cairo_t* g) {
        star(g, c, c, reach, size * 0.055, 4, 0.0);
        star(g, c, c, reach * 0.55, size * 0.05, 4, M_PI / 4);
    };
    // The softness never drops below one pixel, however small the picture is.
    soft_shape(canvas, rays, Rgb{1, 1, 1}, 0.7, std::max(1.0, size / 14.0), 0, 0);
    rays(cr);
    set_colour(cr, Rgb{1, 1, 1});
    cairo_fill(cr);
    cairo_pattern_t* core = cairo_pattern_create_radial(c, c, 0, c, c, size * 0.2);
    // Only alpha matters here, as the result is turned into grey; that is why everything is drawn
    // in white. The last stop is fully transparent, so painting the whole canvas changes nothing
    // outside the core.
    add_stop(core, 0.0, Rgb{1, 1, 1}, 1.0);
    add_stop(core, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    return alpha_as_grey(canvas.image());
}

Image removal_glow(const Art& art) {
    const int size = art.layout.cell_size;
    return quarter_glow(size, [size](double dx, double dy) {
        const double r = std::sqrt(dx * dx + dy * dy) / size;
        // Needed because the square below would rise again past 1: in the far corner, where r is
        // about 1.4, it would give a faint light.
        if (r >= 1.0) {
            return Rgb{0, 0, 0};
        }
        const double fall = (1.0 - r) * (1.0 - r);
        // A squared fade plus a small extra core that ends at r = 0.25. At r = 0.5 only the fade
        // is left, 0.25, so red is 0.165, stored as 42.
        return scaled(Rgb{0.66, 0.62, 0.48}, fall + 0.12 * std::max(0.0, 1.0 - 4 * r));
    });
}

// Half the square plus the halo must not exceed the quarter, or the glow is cut off at the
// picture's edge: 4 + 2 fits in 12, and 12 + 12 just fills 24.
IndicatorLook indicator_look(const Art& art) {
    // On the small screen the tap buttons lie just above their squares and the detail names just
    // below theirs: the square is smaller than its glow's quarter and the glow hardly spills.
    return art.small() ? IndicatorLook{12, 8, 2.0} : IndicatorLook{24, 24, 12.0};
}

Image indicator_glow(const Art& art) {
    const IndicatorLook look = indicator_look(art);
    const double half = look.square / 2.0;
    const double halo = look.halo;
    return quarter_glow(look.quarter, [half, halo](double dx, double dy) {
        // Distance to the square's edge, zero on an axis where the pixel lies within it, so the
        // halo has rounded corners. On the large screen dx 17.5 and dy 5.5 give ex 5.5, ey 0 and
        // out 0.46, hence a strength of 0.29.
        const double ex = std::max(0.0, dx - half);
        const double ey = std::max(0.0, dy - half);
        const double out = std::sqrt(ex * ex + ey * ey) / halo;
        if (out <= 0.0) {
            // Inside the square: brightest toward its middle.
            const double in = std::max(dx, dy) / half;
            return scaled(Rgb{0.86, 0.78, 0.26}, 1.0 - 0.12 * in);
        }
        if (out >= 1.0) {
            return Rgb{0, 0, 0};
        }
        return scaled(Rgb{0.64, 0.54, 0.18}, (1.0 - out) * (1.0 - out));
    });
}

Image selector_image(const Art& art) {
    const int cell = art.layout.cell_size;
    // The picture leaves out the cell's first columns, and cx shifts by the same amount: a cell of
    // 40 with an offset of 2 gives a width of 38 and a centre at 18.
    const int w = cell - art.layout.selector_offset_x;
    const int h = cell;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // Centred on the cell, which starts selector_offset_x columns left of this picture.
    const double cx = (cell - 1) / 2.0 - art.layout.selector_offset_x + 0.5;
    const double cy = cell / 2.0;
    // The margin leaves room for the outer half of the rim's stroke and some of its glow.
    const double half = cell / 2.0 - art.px(3);
    cairo_pattern_t* inner = cairo_pattern_create_radial(cx, cy, 0, cx, cy, half * 1.3);
    add_stop(inner, 0.0, rgb8(255, 250, 220), 0.55);
    add_stop(inner, 0.7, rgb8(255, 220, 120), 0.25);
    add_stop(inner, 1.0, rgb8(255, 200, 80), 0.1);
    rounded_rect(cr, cx - half, cy - half, 2 * half, 2 * half, art.px(10));
    cairo_set_source(cr, inner);
    cairo_fill(cr);
    cairo_pattern_destroy(inner);

    // The rim's own glow, blurred and laid down twice for strength.
    Canvas glow(w, h);
    // Stroked on its own canvas because the blur would otherwise soften the inner fill too.
    rounded_rect(glow.cr(), cx - half, cy - half, 2 * half, 2 * half, art.px(10));
    cairo_set_line_width(glow.cr(), art.px(3));
    set_colour(glow.cr(), palette::GLOW);
    cairo_stroke(glow.cr());
    glow.blur(art.px(2.5));
    canvas.draw(glow, 0, 0);
    canvas.draw(glow, 0, 0);

    // Traced again after the glow, so the sharp rim lies on top of it.
    rounded_rect(cr, cx - half, cy - half, 2 * half, 2 * half, art.px(10));
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, h);
    add_stop(rim, 0.0, rgb8(255, 250, 210));
    add_stop(rim, 0.5, palette::GOLD);
    add_stop(rim, 1.0, rgb8(255, 230, 150));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, art.px(2.2));
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    return canvas.image();
}

}  // namespace gfx

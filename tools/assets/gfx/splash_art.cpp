/*
 * Paints the start-up picture back to front on one canvas and hands it back as an opaque image.
 * The order of calls in splash_page decides what covers what: backdrop, rays, name, dark halo,
 * ring of gems, crystal, glints and last the line of text. The rays, gems and crystal share one
 * centre, taken from the screen's width and height.
 */
#include "tools/assets/gfx/splash_art.h"

#include <cmath>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/scenery.h"

namespace gfx {

namespace {

// Rays of light fanning out from behind the crystal.
void paint_rays(Canvas& canvas, const Art& art, double cx, double cy) {
    // The rays get a canvas of their own so that the blur softens them and not the backdrop.
    Canvas rays(canvas.width(), canvas.height());
    cairo_t* cr = rays.cr();
    const int count = 24;
    const double reach = canvas.height();
    for (int i = 0; i < count; ++i) {
        // Angles run clockwise from straight up, hence sin for x and minus cos for y. The 24 rays
        // stand 15 degrees apart and are 8.25 degrees wide, which leaves gaps of 6.75.
        const double a = 2 * M_PI * i / count;
        const double spread = M_PI / count * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + reach * std::sin(a - spread), cy - reach * std::cos(a - spread));
        cairo_line_to(cr, cx + reach * std::sin(a + spread), cy - reach * std::cos(a + spread));
        cairo_close_path(cr);
    }
    // The light is gone at 0.8 of the rays' length, so their cut-off outer ends don't show.
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, reach * 0.8);
    add_stop(fade, 0.0, rgb8(255, 220, 150), 0.45);
    add_stop(fade, 0.4, rgb8(200, 150, 255), 0.12);
    add_stop(fade, 1.0, rgb8(120, 100, 255), 0.0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    rays.blur(art.px(2));
    canvas.draw(rays, 0, 0);
}

// Small four-pointed glints scattered over the picture.
void paint_twinkles(Canvas& canvas, const Art& art) {
    struct Twinkle {
        double x, y, size;
    };
    const Twinkle twinkles[] = {{96, 70, 10},   {392, 58, 13},  {420, 168, 8}, {70, 190, 9},
                                {300, 250, 7},  {176, 330, 11}, {330, 470, 9}, {120, 520, 7},
                                {404, 392, 10}, {250, 545, 8}};
    cairo_t* cr = canvas.cr();
    for (const Twinkle& t : twinkles) {
        const double x = art.px(t.x), y = art.px(t.y), r = art.px(t.size);
        star(cr, x, y, r, r * 0.16, 4, 0.0);
        set_colour(cr, Rgb{1, 1, 0.92}, 0.9);
        cairo_fill(cr);
        cairo_pattern_t* core = cairo_pattern_create_radial(x, y, 0, x, y, r * 0.5);
        add_stop(core, 0.0, Rgb{1, 1, 1}, 0.9);
        add_stop(core, 1.0, Rgb{1, 1, 1}, 0.0);
        cairo_set_source(cr, core);
        cairo_arc(cr, x, y, r * 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(core);
    }
}

}  // namespace

// top is in canvas pixels already; the offsets added to it are scaled by art.px and size.
void paint_logo(Canvas& canvas, const Art& art, double cx, double top, double size) {
    // A warm light behind the name.
    const PathFn light = [&](cairo_t* g) {
        // A unit circle under this scale becomes an ellipse. Its points are fixed as they are
        // added, so the matrix can be restored before the shape is painted.
        cairo_save(g);
        cairo_translate(g, cx, top + art.px(62) * size);
        cairo_scale(g, art.px(170) * size, art.px(44) * size);
        cairo_arc(g, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(g);
    };
    soft_shape(canvas, light, palette::GLOW, 0.28, art.px(14) * size, 0, 0);
    gold_title(canvas, art, "Tolva", Face::SerifBold, art.px(30) * size, cx,
               top + art.px(30) * size);
    gold_title(canvas, art, "Korvanes", Face::SerifBold, art.px(60) * size, cx,
               top + art.px(84) * size);
}

Image splash_page(const Art& art) {
    const layout::ScreenLayout& l = art.layout;
    Canvas canvas(l.screen_width, l.screen_height);
    paint_backdrop(canvas, art, 3);
    const double cx = l.screen_width / 2.0;
    const double cy = l.screen_height * 0.58;
    paint_rays(canvas, art, cx, cy);
    paint_logo(canvas, art, cx, art.px(40), 1.25);

    const PathFn halo = [&](cairo_t* g) { cairo_arc(g, cx, cy, art.px(150), 0, 2 * M_PI); };
    soft_shape(canvas, halo, rgb8(10, 8, 40), 0.35, art.px(12), 0, 0);
    // The first gem sits at the top and the rest follow clockwise, centred 128 units out, within
    // the halo's 150.
    for (int k = 0; k < GEM_KINDS; ++k) {
        const double a = 2 * M_PI * k / GEM_KINDS;
        const double x = cx + art.px(128) * std::sin(a);
        const double y = cy - art.px(128) * std::cos(a);
        draw_gem(canvas, k, GemPose{x, y, art.px(34), 0.0, 0.0}, art.s * 1.6);
    }
    draw_crystal(canvas, GemPose{cx, cy, art.px(62), 0.0, 0.0}, art.s * 2.0);
    paint_twinkles(canvas, art);
    shadowed_text(canvas, art, "A GAME OF GEMS, BOMBS AND CRYSTALS", Face::SansBold,
                  art.text_px(15), cx, l.screen_height - art.px(36), palette::TEXT_COOL);
    return opaque(canvas.image());
}

}  // namespace gfx

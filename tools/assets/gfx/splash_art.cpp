#include "tools/assets/gfx/splash_art.h"

#include <cmath>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/scenery.h"

namespace gfx {

namespace {

// Rays of light fanning out from behind the crystal.
void paint_rays(Canvas& canvas, const Art& art, double cx, double cy) {
    Canvas rays(canvas.width(), canvas.height());
    cairo_t* cr = rays.cr();
    const int count = 24;
    const double reach = canvas.height();
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const double spread = M_PI / count * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + reach * std::sin(a - spread), cy - reach * std::cos(a - spread));
        cairo_line_to(cr, cx + reach * std::sin(a + spread), cy - reach * std::cos(a + spread));
        cairo_close_path(cr);
    }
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

}  // namespace

void paint_logo(Canvas& canvas, const Art& art, double cx, double top, double size) {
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
    for (int k = 0; k < GEM_KINDS; ++k) {
        const double a = 2 * M_PI * k / GEM_KINDS;
        const double x = cx + art.px(128) * std::sin(a);
        const double y = cy - art.px(128) * std::cos(a);
        draw_gem(canvas, k, GemPose{x, y, art.px(34), 0.0, 0.0}, art.s * 1.6);
    }
    draw_crystal(canvas, GemPose{cx, cy, art.px(62), 0.0, 0.0}, art.s * 2.0);
    shadowed_text(canvas, art, "A GAME OF GEMS, BOMBS AND CRYSTALS", Face::SansBold, art.px(15), cx,
                  l.screen_height - art.px(36), palette::TEXT_COOL);
    return opaque(canvas.image());
}

}  // namespace gfx

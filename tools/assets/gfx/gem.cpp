#include "tools/assets/gfx/gem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

struct V2 {
    double x, y;
};
struct V3 {
    double x, y, z;
};

V3 normalised(V3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return V3{v.x / l, v.y / l, v.z / l};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double clamp01(double v) {
    return std::min(1.0, std::max(0.0, v));
}

// One ring of the crown: the outline shrunk to scale at height z; a twisted ring has its facet
// corners half a segment round, which gives the star and kite facets of a brilliant.
struct Ring {
    double scale, z;
    bool twist;
};

struct Cut {
    std::vector<V2> outline;  // about the turning point, reaching radius 1
    int segments;             // facets round the girdle
    std::vector<Ring> rings;  // girdle first, table last
};

struct Look {
    Rgb body, deep, light;
    double fire;  // how strongly the facets split the light into colours
};

const Look LOOKS[GEM_KINDS] = {
    {rgb8(40, 200, 84), rgb8(4, 64, 30), rgb8(190, 255, 170), 0.0},       // green
    {rgb8(222, 232, 246), rgb8(62, 74, 112), rgb8(255, 255, 255), 0.28},  // white
    {rgb8(36, 112, 240), rgb8(8, 24, 110), rgb8(150, 215, 255), 0.0},     // blue
    {rgb8(236, 30, 52), rgb8(96, 0, 16), rgb8(255, 170, 170), 0.0},       // red
    {rgb8(255, 132, 22), rgb8(130, 42, 0), rgb8(255, 220, 140), 0.0},     // orange
    {rgb8(176, 60, 232), rgb8(60, 6, 104), rgb8(236, 180, 255), 0.0},     // violet
    {rgb8(255, 218, 30), rgb8(140, 90, 0), rgb8(255, 250, 190), 0.0},     // yellow
};

// A polygon of n corners with `per_edge` samples an edge; angle 0 puts a corner straight up.
std::vector<V2> polygon_outline(int n, int per_edge, double angle, double stretch_x) {
    std::vector<V2> out;
    for (int k = 0; k < n; ++k) {
        const double a0 = angle + 2 * M_PI * k / n;
        const double a1 = angle + 2 * M_PI * (k + 1) / n;
        const V2 p0{std::sin(a0), -std::cos(a0)};
        const V2 p1{std::sin(a1), -std::cos(a1)};
        for (int i = 0; i < per_edge; ++i) {
            const double t = static_cast<double>(i) / per_edge;
            out.push_back(V2{(p0.x + (p1.x - p0.x) * t) * stretch_x, p0.y + (p1.y - p0.y) * t});
        }
    }
    return out;
}

std::vector<V2> circle_outline(int samples) {
    std::vector<V2> out;
    for (int i = 0; i < samples; ++i) {
        const double a = 2 * M_PI * i / samples;
        out.push_back(V2{std::sin(a), -std::cos(a)});
    }
    return out;
}

// The classic heart curve, cusp first, scaled to reach radius 1 about its middle.
std::vector<V2> heart_outline(int samples) {
    std::vector<V2> out;
    for (int i = 0; i < samples; ++i) {
        const double t = 2 * M_PI * i / samples;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y =
            -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        out.push_back(V2{x / 17.0, (y - 2.0) / 17.0});
    }
    return out;
}

// A drop: a round belly below and a point on top, the point first.
std::vector<V2> drop_outline(int samples) {
    const V2 centre{0.0, 0.18};
    const double radius = 0.8;
    const double apex = -1.0;
    const double d = centre.y - apex;
    const double tangent = std::acos(radius / d);  // angle from straight up to the tangent point
    std::vector<V2> out;
    const int line_samples = samples / 8;
    const V2 right{centre.x + radius * std::sin(tangent), centre.y - radius * std::cos(tangent)};
    for (int i = 0; i < line_samples; ++i) {
        const double t = static_cast<double>(i) / line_samples;
        out.push_back(V2{right.x * t, apex + (right.y - apex) * t});
    }
    const int arc_samples = samples - 2 * line_samples;
    for (int i = 0; i < arc_samples; ++i) {
        const double a = tangent + (2 * M_PI - 2 * tangent) * i / arc_samples;
        out.push_back(V2{centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)});
    }
    for (int i = 0; i < line_samples; ++i) {
        const double t = static_cast<double>(i) / line_samples;
        out.push_back(V2{-right.x * (1 - t), right.y + (apex - right.y) * t});
    }
    return out;
}

// A rectangle reaching radius 1 at its corners' cuts, height the fraction of its width,
// the corners cut off by cut (a fraction of the half width).
std::vector<V2> emerald_outline(double height, double cut) {
    const double w = 1.0, h = height;
    const V2 corners[8] = {{-w + cut, -h}, {w - cut, -h}, {w, -h + cut}, {w, h - cut},
                           {w - cut, h},   {-w + cut, h}, {-w, h - cut}, {-w, -h + cut}};
    std::vector<V2> out;
    for (int k = 0; k < 8; ++k) {
        const V2 a = corners[k], b = corners[(k + 1) % 8];
        out.push_back(a);
        out.push_back(V2{(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
    return out;
}

// A star of n points, a point straight up, the notches at radius inner.
std::vector<V2> star_outline(int n, double inner) {
    std::vector<V2> out;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = M_PI * i / n;
        const double r = (i % 2 == 0) ? 1.0 : inner;
        out.push_back(V2{r * std::sin(a), -r * std::cos(a)});
    }
    return out;
}

Cut gem_cut(int kind) {
    const std::vector<Ring> brilliant = {{1.0, 0.0, false}, {0.78, 0.27, true}, {0.5, 0.42, false}};
    switch (kind) {
        case 0:  // an emerald cut: a wide octagon in steps
            return Cut{
                emerald_outline(0.72, 0.3),
                8,
                {{1.0, 0.0, false}, {0.85, 0.17, false}, {0.7, 0.29, false}, {0.56, 0.37, false}}};
        case 1:
            return Cut{circle_outline(64), 8, brilliant};
        case 2:
            return Cut{drop_outline(64), 8, brilliant};
        case 3:
            return Cut{
                heart_outline(64), 8, {{1.0, 0.0, false}, {0.72, 0.3, true}, {0.44, 0.44, false}}};
        case 4:  // a square, its sides level
            return Cut{polygon_outline(4, 4, M_PI / 4, 1.0),
                       8,
                       {{1.0, 0.0, false}, {0.76, 0.27, true}, {0.5, 0.41, false}}};
        case 5:  // a triangle, point up
            return Cut{polygon_outline(3, 4, 0.0, 1.0),
                       6,
                       {{1.0, 0.0, false}, {0.68, 0.28, true}, {0.38, 0.42, false}}};
        default:  // a tall rhombus
            return Cut{polygon_outline(4, 4, 0.0, 0.72),
                       8,
                       {{1.0, 0.0, false}, {0.74, 0.27, true}, {0.46, 0.4, false}}};
    }
}

struct Facet {
    std::vector<V3> points;
    double tint;  // position round the crown, 0..1, for the colours of fire
};

V3 ring_point(const Cut& cut, const Ring& ring, int sample) {
    const int n = static_cast<int>(cut.outline.size());
    const V2 p = cut.outline[((sample % n) + n) % n];
    return V3{p.x * ring.scale, p.y * ring.scale, ring.z};
}

// Samples from a to b (inclusive) along one ring, going forward.
void append_run(std::vector<V3>& out, const Cut& cut, const Ring& ring, int a, int b) {
    for (int i = a; i <= b; ++i) {
        out.push_back(ring_point(cut, ring, i));
    }
}

std::vector<Facet> crown_facets(const Cut& cut) {
    const int n = static_cast<int>(cut.outline.size());
    const int step = n / cut.segments;
    const int half = step / 2;
    std::vector<Facet> facets;
    for (std::size_t r = 0; r + 1 < cut.rings.size(); ++r) {
        const Ring& outer = cut.rings[r];
        const Ring& inner = cut.rings[r + 1];
        const int oshift = outer.twist ? half : 0;
        const int ishift = inner.twist ? half : 0;
        for (int k = 0; k < cut.segments; ++k) {
            const int a = k * step;
            const double tint = (k + 0.5) / cut.segments;
            if (outer.twist == inner.twist) {
                Facet f{{}, tint};
                append_run(f.points, cut, outer, a + oshift, a + step + oshift);
                std::vector<V3> back;
                append_run(back, cut, inner, a + ishift, a + step + ishift);
                f.points.insert(f.points.end(), back.rbegin(), back.rend());
                facets.push_back(f);
                continue;
            }
            // Twisted neighbours: a triangle on each ring's segment, pointing at the other ring.
            Facet up{{}, tint};
            append_run(up.points, cut, outer, a + oshift, a + step + oshift);
            up.points.push_back(ring_point(cut, inner, a + oshift + half));
            facets.push_back(up);
            Facet down{{}, tint + 0.5 / cut.segments};
            append_run(down.points, cut, inner, a + ishift, a + step + ishift);
            down.points.push_back(ring_point(cut, outer, a + ishift + half));
            facets.push_back(down);
        }
    }
    return facets;
}

// Newell's normal of a possibly curved facet, turned toward the viewer.
V3 facet_normal(const std::vector<V3>& p) {
    V3 n{0, 0, 0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    if (n.z < 0) {
        n = V3{-n.x, -n.y, -n.z};
    }
    return normalised(n);
}

// Maps model points to the picture: turned about the centre, then scaled.
struct Placement {
    double cx, cy, radius, cos_a, sin_a;

    V2 map(const V3& p) const {
        return V2{cx + radius * (p.x * cos_a - p.y * sin_a),
                  cy + radius * (p.x * sin_a + p.y * cos_a)};
    }
    V3 turn(const V3& n) const {
        return V3{n.x * cos_a - n.y * sin_a, n.x * sin_a + n.y * cos_a, n.z};
    }
};

void trace(cairo_t* cr, const Placement& place, const std::vector<V3>& points) {
    cairo_new_sub_path(cr);
    for (const V3& p : points) {
        const V2 q = place.map(p);
        cairo_line_to(cr, q.x, q.y);
    }
    cairo_close_path(cr);
}

std::vector<V3> outline_points(const Cut& cut) {
    std::vector<V3> out;
    append_run(out, cut, cut.rings.front(), 0, static_cast<int>(cut.outline.size()) - 1);
    return out;
}

// Key light from the top left, a weaker coloured light from the lower right behind; the
// halves lie between each light and the eye.
V3 key_light() {
    return normalised(V3{-0.5, -0.78, 0.62});
}
V3 key_half() {
    return normalised(V3{-0.5, -0.78, 1.62});
}
V3 back_half() {
    return normalised(V3{0.62, 0.5, 1.5});
}

struct Shade {
    Rgb colour;
    double shine;  // 0..1, how much the facet flashes
};

Shade shade(const Look& look, V3 n, double tint, double lit) {
    const double diffuse = std::max(0.0, dot(n, key_light()));
    const double specular = std::pow(std::max(0.0, dot(n, key_half())), 36.0);
    const double back = std::pow(std::max(0.0, dot(n, back_half())), 14.0);
    const double sky = 0.5 - n.z * n.y;  // reflections from above are brighter
    Rgb c = mix(look.deep, look.body, clamp01(-0.15 + 1.3 * diffuse));
    c = mix(c, look.light, clamp01(2.2 * (diffuse - 0.78) + 0.3 * sky * sky + 0.6 * back));
    if (look.fire > 0.0) {
        c = mix(c, hue(tint), look.fire * (0.6 + 0.4 * back));
    }
    c = mix(c, Rgb{1, 1, 1}, clamp01(specular * 0.9));
    if (lit > 0.0) {
        c = mix(scaled(c, 1.0 + 0.5 * lit), look.light, 0.2 * lit);
    }
    return Shade{c, clamp01(specular + back * 0.6)};
}

// Fills a facet with its shade, a little lighter toward the key light.
void fill_facet(cairo_t* cr, const Placement& place, const std::vector<V3>& points, Rgb c) {
    double lo = 1e9, hi = -1e9;
    for (const V3& p : points) {
        const V2 q = place.map(p);
        const double d = q.x * 0.54 + q.y * 0.84;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    trace(cr, place, points);
    cairo_pattern_t* g =
        cairo_pattern_create_linear(lo * 0.54, lo * 0.84, hi * 0.54 + 0.01, hi * 0.84 + 0.01);
    add_stop(g, 0.0, scaled(c, 1.12));
    add_stop(g, 1.0, scaled(c, 0.88));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Through the table the facets of the underside show as wedges that flash as the gem turns.
void draw_pavilion(cairo_t* cr, const Cut& cut, const Look& look, const Placement& place,
                   double lit) {
    const int n = static_cast<int>(cut.outline.size());
    const int wedges = 2 * cut.segments;
    const int step = n / wedges;
    const Ring& table = cut.rings.back();
    const double light_angle = std::atan2(key_light().y, key_light().x);
    for (int k = 0; k < wedges; ++k) {
        std::vector<V3> wedge = {V3{0, 0, table.z}};
        append_run(wedge, cut, table, k * step, (k + 1) * step);
        const V3 mid = ring_point(cut, table, k * step + step / 2);
        const V3 dir = place.turn(V3{mid.x, mid.y, 0});
        const double phase = std::atan2(dir.y, dir.x) - light_angle;
        const double b = std::pow(0.5 + 0.5 * std::cos(2 * phase), 3.0);
        Rgb c =
            (k % 2 == 0) ? mix(look.deep, look.light, b) : mix(look.deep, look.body, 0.4 + 0.6 * b);
        if (lit > 0.0) {
            c = mix(c, look.light, 0.5 * lit);
        }
        trace(cr, place, wedge);
        set_colour(cr, c, 0.38);
        cairo_fill(cr);
    }
}

void draw_body(Canvas& canvas, const Cut& cut, const Look& look, const GemPose& pose, double s) {
    cairo_t* cr = canvas.cr();
    const Placement place{pose.cx, pose.cy, pose.radius, std::cos(pose.angle),
                          std::sin(pose.angle)};
    const std::vector<V3> silhouette = outline_points(cut);
    const PathFn outline = [&](cairo_t* c) { trace(c, place, silhouette); };

    if (pose.lit > 0.0) {
        soft_shape(canvas, outline, mix(look.light, look.body, 0.3), pose.lit, 2.6 * s, 0, 0);
        soft_shape(canvas, outline, look.light, 0.8 * pose.lit, 1.2 * s, 0, 0);
    }
    soft_shape(canvas, outline, rgb8(0, 0, 10), 0.55, 1.8 * s, 0.8 * s, 1.8 * s);

    // A dark base under the facets hides hairline gaps between them.
    outline(cr);
    set_colour(cr, look.deep);
    cairo_fill(cr);

    const std::vector<Facet> facets = crown_facets(cut);
    std::vector<Shade> shades;
    for (const Facet& f : facets) {
        const Shade sh = shade(look, place.turn(facet_normal(f.points)), f.tint, pose.lit);
        shades.push_back(sh);
        fill_facet(cr, place, f.points, sh.colour);
    }
    std::vector<V3> table;
    append_run(table, cut, cut.rings.back(), 0, static_cast<int>(cut.outline.size()) - 1);
    const Shade top = shade(look, V3{0, 0, 1}, 0.1, pose.lit);
    fill_facet(cr, place, table, top.colour);
    draw_pavilion(cr, cut, look, place, pose.lit);

    // A band of reflected sky across the table, fixed while the gem turns.
    cairo_save(cr);
    trace(cr, place, table);
    cairo_clip(cr);
    const double r = pose.radius;
    cairo_pattern_t* sheen =
        cairo_pattern_create_linear(pose.cx - r, pose.cy - r, pose.cx + r * 0.6, pose.cy + r * 0.6);
    add_stop(sheen, 0.0, Rgb{1, 1, 1}, 0.55);
    add_stop(sheen, 0.35, Rgb{1, 1, 1}, 0.12);
    add_stop(sheen, 0.5, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);

    // Facet edges catch the light.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.75 * s);
    for (std::size_t i = 0; i < facets.size(); ++i) {
        trace(cr, place, facets[i].points);
        set_colour(cr, Rgb{1, 1, 1}, 0.05 + 0.3 * shades[i].shine);
        cairo_stroke(cr);
    }
    trace(cr, place, table);
    set_colour(cr, Rgb{1, 1, 1}, 0.22);
    cairo_stroke(cr);

    // A dark rim keeps the gem readable on any cell, a light one on its lit side; a lit gem's
    // rim burns bright.
    outline(cr);
    set_colour(cr, mix(scaled(look.deep, 0.5), look.light, pose.lit), 0.95);
    cairo_set_line_width(cr, 1.3 * s);
    cairo_stroke(cr);
    cairo_save(cr);
    outline(cr);
    cairo_clip(cr);
    outline(cr);
    cairo_pattern_t* rim = cairo_pattern_create_linear(pose.cx - r, pose.cy - r, pose.cx, pose.cy);
    add_stop(rim, 0.0, Rgb{1, 1, 1}, 0.85);
    add_stop(rim, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 2.2 * s);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    if (pose.lit > 0.0) {
        // A lit gem glows from within.
        cairo_pattern_t* inner =
            cairo_pattern_create_radial(pose.cx, pose.cy, 0, pose.cx, pose.cy, r);
        add_stop(inner, 0.0, Rgb{1, 1, 1}, 0.6 * pose.lit);
        add_stop(inner, 0.6, look.light, 0.2 * pose.lit);
        add_stop(inner, 1.0, look.light, 0.0);
        cairo_set_source(cr, inner);
        cairo_paint(cr);
        cairo_pattern_destroy(inner);
    }
    // The brightest spot of the key light.
    const double hx = pose.cx - 0.3 * r;
    const double hy = pose.cy - 0.36 * r;
    cairo_pattern_t* spot = cairo_pattern_create_radial(hx, hy, 0, hx, hy, 0.3 * r);
    add_stop(spot, 0.0, Rgb{1, 1, 1}, 0.8);
    add_stop(spot, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);
    cairo_restore(cr);
}

}  // namespace

void draw_gem(Canvas& canvas, int kind, const GemPose& pose, double s) {
    // Thin shapes are drawn a little larger so that every gem looks as heavy as the others.
    const double weight[GEM_KINDS] = {0.95, 0.94, 1.0, 1.0, 1.06, 1.08, 1.06};
    GemPose p = pose;
    p.radius *= weight[kind];
    draw_body(canvas, gem_cut(kind), LOOKS[kind], p, s);
}

void draw_crystal(Canvas& canvas, const GemPose& pose, double s) {
    cairo_t* cr = canvas.cr();
    const double r = pose.radius;
    // Beams of light between the points, turning with the star.
    for (int k = 0; k < 6; ++k) {
        const double a = pose.angle + M_PI / 6 + k * M_PI / 3;
        const double dx = std::sin(a), dy = -std::cos(a);
        cairo_pattern_t* beam = cairo_pattern_create_linear(
            pose.cx, pose.cy, pose.cx + dx * r * 1.2, pose.cy + dy * r * 1.2);
        add_stop(beam, 0.0, hue(k / 6.0 + 0.08), 0.9);
        add_stop(beam, 1.0, hue(k / 6.0 + 0.08), 0.0);
        cairo_move_to(cr, pose.cx - dy * 0.16 * r, pose.cy + dx * 0.16 * r);
        cairo_line_to(cr, pose.cx + dx * r * 1.2, pose.cy + dy * r * 1.2);
        cairo_line_to(cr, pose.cx + dy * 0.16 * r, pose.cy - dx * 0.16 * r);
        cairo_close_path(cr);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
    }
    const PathFn halo = [&](cairo_t* c) { cairo_arc(c, pose.cx, pose.cy, 0.8 * r, 0, 2 * M_PI); };
    soft_shape(canvas, halo, Rgb{1, 1, 1}, 0.75, 3.5 * s, 0, 0);

    const Cut cut{star_outline(6, 0.56), 12, {{1.0, 0.0, false}, {0.5, 0.4, false}}};
    const Look look{rgb8(255, 255, 255), rgb8(40, 20, 90), rgb8(255, 255, 255), 0.85};
    draw_body(canvas, cut, look, pose, s);

    cairo_pattern_t* core =
        cairo_pattern_create_radial(pose.cx, pose.cy, 0, pose.cx, pose.cy, 0.42 * r);
    add_stop(core, 0.0, Rgb{1, 1, 1}, 0.95);
    add_stop(core, 0.5, Rgb{1, 1, 0.9}, 0.45);
    add_stop(core, 1.0, Rgb{1, 1, 1}, 0.0);
    cairo_set_source(cr, core);
    cairo_arc(cr, pose.cx, pose.cy, 0.42 * r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
}

}  // namespace gfx

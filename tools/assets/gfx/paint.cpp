/*
 * Wraps a cairo surface as a canvas and adds what the painters need around it: colour helpers,
 * path builders, blurred shapes and a repeatable number source. Cairo keeps colours multiplied by
 * alpha while Image keeps them straight, so drawing a picture multiplies on the way in and
 * Canvas::image divides on the way out, then fills in the colour of nearly clear pixels. Blur
 * works directly on the surface memory, which calls for a flush before and a dirty mark after.
 * soft_shape joins these parts by filling a path in a small layer, blurring it and drawing it onto
 * the target.
 */
#include "tools/assets/gfx/paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

double clamp01(double v) {
    return std::min(1.0, std::max(0.0, v));
}

// One horizontal or vertical box pass over a premultiplied float plane.
void box_pass(std::vector<float>& plane, int w, int h, int radius, bool horizontal) {
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<float> line(len);
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) {
            return horizontal ? static_cast<std::size_t>(l) * w + i
                              : static_cast<std::size_t>(i) * w + l;
        };
        // A running sum makes the cost independent of the radius. Here it is filled for pixel 0;
        // each step then drops the pixel leaving the window and adds the one entering.
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < len) {
                sum += plane[index(i)];
            }
        }
        for (int i = 0; i < len; ++i) {
            line[i] = static_cast<float>(sum / (2 * radius + 1));
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) {
                sum -= plane[index(out)];
            }
            if (in < len) {
                sum += plane[index(in)];
            }
        }
        // Written back only after the whole line is done, because the running sum still subtracts
        // original values behind the current pixel.
        for (int i = 0; i < len; ++i) {
            plane[index(i)] = line[i];
        }
    }
}

// Fills the colour of nearly clear pixels from their more opaque neighbours, ring by ring.
void bleed(Image& img) {
    const int w = img.width();
    const int h = img.height();
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Below alpha 24 the colour regained from premultiplied bytes is coarse: at alpha 1 a
            // channel can only be 0 or 255. Such pixels get a new colour, but their alpha is left
            // alone.
            known[static_cast<std::size_t>(y) * w + x] = img.at(x, y).a >= 24 ? 1 : 0;
        }
    }
    // Each pass reaches one pixel further, so colour spreads at most twelve pixels; clear pixels
    // beyond that keep what they had.
    for (int pass = 0; pass < 12; ++pass) {
        // Pixels filled in this pass are marked only in the copy. Marking them in known would let
        // colour run along the scan direction within a single pass instead of growing evenly.
        std::vector<std::uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) {
                    continue;
                }
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h ||
                            !known[static_cast<std::size_t>(ny) * w + nx]) {
                            continue;
                        }
                        const Rgba& p = img.at(nx, ny);
                        r += p.r;
                        g += p.g;
                        b += p.b;
                        ++n;
                    }
                }
                if (n > 0) {
                    Rgba& p = img.at(x, y);
                    p.r = static_cast<std::uint8_t>(r / n);
                    p.g = static_cast<std::uint8_t>(g / n);
                    p.b = static_cast<std::uint8_t>(b / n);
                    next[static_cast<std::size_t>(y) * w + x] = 1;
                    changed = true;
                }
            }
        }
        known.swap(next);
        if (!changed) {
            break;
        }
    }
}

}  // namespace

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factors above 1 brighten until a channel is full: 0.8 times 1.5 is held at 1.
Rgb scaled(Rgb c, double k) {
    return Rgb{clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k)};
}

Rgb hue(double turns) {
    // Subtracting the floor wraps any number of turns, negative ones too: -0.25 becomes 0.75, h is
    // 4.5, x is 0.5 and the result is the violet {0.5, 0, 1}.
    const double h = (turns - std::floor(turns)) * 6.0;
    const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    switch (static_cast<int>(h)) {
        case 0:
            return Rgb{1, x, 0};
        case 1:
            return Rgb{x, 1, 0};
        case 2:
            return Rgb{0, 1, x};
        case 3:
            return Rgb{0, x, 1};
        case 4:
            return Rgb{x, 0, 1};
        // Takes sector 5, and also an h that rounding has brought up to exactly 6, where x is 0
        // and the colour is red as at 0.
        default:
            return Rgb{1, 0, x};
    }
}

void set_colour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void add_stop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// cr_ is made from surface_, so the class must declare surface_ first: members are initialised in
// the order of declaration.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // Rows are found by the stride, which is in bytes and may exceed four times the width.
        // Each pixel is one native 32-bit word with alpha in the top byte, so shifts work on
        // either byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            Rgba& q = out.at(x, y);
            q.a = static_cast<std::uint8_t>(a);
            // Nothing can be divided by alpha 0; the pixel stays black until bleed gives it a
            // neighbour's colour.
            if (a == 0) {
                continue;
            }
            // Half the alpha is added to round to nearest: alpha 128 with channel 64 gives (16320
            // + 64) / 128 = 128.
            auto un = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a));
            };
            q.r = un((p >> 16) & 0xFF);
            q.g = un((p >> 8) & 0xFF);
            q.b = un(p & 0xFF);
        }
    }
    bleed(out);
    return out;
}

void Canvas::blur(double radius) {
    if (radius <= 0.0) {
        return;
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // A radius of 5 gives a box of 3, a window of seven pixels. At least 1 is used, so a tiny
    // positive radius still softens. Three passes each way come close to a Gaussian blur.
    const int box = std::max(1, static_cast<int>(std::lround(radius * 0.6)));
    // One channel at a time, blue at shift 0 up to alpha at 24. The values are premultiplied, so
    // clear pixels add no colour of their own to their neighbours.
    for (int shift = 0; shift < 32; shift += 8) {
        std::vector<float> plane(static_cast<std::size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width_; ++x) {
                plane[static_cast<std::size_t>(y) * width_ + x] =
                    static_cast<float>((row[x] >> shift) & 0xFF);
            }
        }
        for (int pass = 0; pass < 3; ++pass) {
            box_pass(plane, width_, height_, box, true);
            box_pass(plane, width_, height_, box, false);
        }
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width_; ++x) {
                const float v = plane[static_cast<std::size_t>(y) * width_ + x];
                const auto c = static_cast<std::uint32_t>(std::lround(std::min(255.0f, v)));
                row[x] = (row[x] & ~(0xFFu << shift)) | (c << shift);
            }
        }
    }
    // Rounding can leave a channel above its alpha; keep the premultiplied form valid.
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t a = row[x] >> 24;
            std::uint32_t p = row[x] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                p |= std::min(a, (row[x] >> shift) & 0xFF) << shift;
            }
            row[x] = p;
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that it does not use anything
    // it had cached.
    cairo_surface_mark_dirty(surface_);
}

void Canvas::draw(const Canvas& other, double x, double y, double alpha) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::draw(const Image& picture, double x, double y, double alpha) {
    // A temporary surface carries the picture in premultiplied form, and the other overload then
    // blends it, so position and alpha behave alike for both.
    Canvas temp(picture.width(), picture.height());
    unsigned char* data = cairo_image_surface_get_data(temp.surface());
    const int stride = cairo_image_surface_get_stride(temp.surface());
    for (int j = 0; j < picture.height(); ++j) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + j * stride);
        for (int i = 0; i < picture.width(); ++i) {
            const Rgba& p = picture.at(i, j);
            auto pre = [&p](std::uint8_t c) { return (c * p.a + 127u) / 255u; };
            row[i] = (static_cast<std::uint32_t>(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) |
                     pre(p.b);
        }
    }
    cairo_surface_mark_dirty(temp.surface());
    draw(temp, x, y, alpha);
}

void soft_shape(Canvas& target, const PathFn& path, Rgb colour, double alpha, double blur,
                double dx, double dy) {
    // Only the shape's neighbourhood is blurred, in a layer of its own.
    cairo_t* cr = target.cr();
    // The shape is measured without the target's transformation because the layer has none either;
    // the final draw, made after the restore, applies it once. path runs twice and must trace the
    // same shape each time. A path the caller had begun on the target is lost.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_restore(cr);
    // Leaves room for the blur to fade out: a blur of 5 spreads three passes of 3, or nine pixels,
    // within a margin of 17.
    const double margin = 3.0 * blur + 2.0;
    const int left = static_cast<int>(std::floor(x0 - margin));
    const int top = static_cast<int>(std::floor(y0 - margin));
    const int w = static_cast<int>(std::ceil(x1 + margin)) - left;
    const int h = static_cast<int>(std::ceil(y1 + margin)) - top;
    if (w <= 0 || h <= 0) {
        return;
    }
    Canvas layer(w, h);
    // Moves the path so that the layer's corner falls on (left, top); the draw below puts it back
    // there, shifted by dx and dy.
    cairo_translate(layer.cr(), -left, -top);
    path(layer.cr());
    set_colour(layer.cr(), colour);
    cairo_fill(layer.cr());
    layer.blur(blur);
    target.draw(layer, left + dx, top + dy, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the arcs overlap: 8 on a 40 by 10 box becomes
    // 5, giving round ends.
    r = std::min(r, std::min(w, h) / 2.0);
    // Starts afresh so that no line is drawn from an earlier current point to the first arc. The
    // arcs run clockwise from the top right, and cairo joins them with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle) {
    cairo_new_sub_path(cr);
    // Tips and notches alternate, half a tip's spacing apart: five points give ten corners at 36
    // degrees. With sine for x and minus cosine for y, angle 0 points the first tip up and larger
    // angles turn it clockwise.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = angle + M_PI * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
    }
    cairo_close_path(cr);
}

double Scatter::next() {
    // A linear congruential step, so the same starting state repeats the same sequence and the art
    // comes out alike on every run.
    state_ = state_ * 1664525u + 1013904223u;
    // The low eight bits are dropped because they repeat soonest in such a generator. For a 32-bit
    // state the rest is divided by 2 to the 24th, giving a value from 0 up to but not including 1.
    return (state_ >> 8) / 16777216.0;
}

}  // namespace gfx

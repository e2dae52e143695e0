// Drawing surface and the small painting vocabulary shared by all the art.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "tools/assets/gfx/image.h"

namespace gfx {

struct Rgb {
    double r, g, b;
};

constexpr Rgb rgb8(int r, int g, int b) {
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb scaled(Rgb c, double k);      // each channel times k, clamped to 0..1
Rgb hue(double turns);            // a saturated colour around the wheel, 0..1
void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0);
void add_stop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1.0);

// A cairo image surface with its context, cleared to transparent.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Straight-alpha copy; colours of clear pixels are bled in from their neighbours so that
    // blended edges never pull in black.
    Image image() const;
    // Blurs everything drawn so far (three box passes, close to a Gaussian of this radius).
    void blur(double radius);
    // Composites another canvas or a picture over this one.
    void draw(const Canvas& other, double x, double y, double alpha = 1.0);
    void draw(const Image& picture, double x, double y, double alpha = 1.0);

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

using PathFn = std::function<void(cairo_t*)>;

// A soft shadow or glow of the shape that path traces, painted in colour under what follows.
void soft_shape(Canvas& target, const PathFn& path, Rgb colour, double alpha, double blur,
                double dx, double dy);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A star of `points` points around (cx, cy); angle 0 puts the first point straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle);

// A small deterministic generator for scattered decoration.
class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    double next();  // 0 <= value < 1
  private:
    std::uint32_t state_;
};

}  // namespace gfx

// The general blit: stretch, mirror, turn about the centre, zoom about the centre.
#include <cmath>
#include <cstdint>

#include "kit/blit_area.h"
#include "kit/surface.h"

namespace kit {
namespace {

constexpr std::int64_t ONE = 1 << 16;  // fixed point 16.16

std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Where the source pixel of a destination pixel lies, both counted from their areas' corners.
class Sampler {
  public:
    virtual ~Sampler() = default;
    virtual bool sample(std::int64_t i, std::int64_t j, std::int64_t* sx,
                        std::int64_t* sy) const = 0;
};

// The source area spread over the destination area, nearest pixel.
class StretchSampler : public Sampler {
  public:
    StretchSampler(const BlitArea& to, const BlitArea& from) : to_(to), from_(from) {}
    bool sample(std::int64_t i, std::int64_t j, std::int64_t* sx, std::int64_t* sy) const override {
        *sx = i * from_.width / to_.width;
        *sy = j * from_.height / to_.height;
        return true;
    }

  private:
    BlitArea to_, from_;
};

// The source area scaled by zoom percent, centred on the destination area and cut to it.
class ZoomSampler : public Sampler {
  public:
    ZoomSampler(const BlitArea& to, const BlitArea& from, std::int64_t zoom) : from_(from) {
        zoomed_width_ = from.width * zoom / 100;
        zoomed_height_ = from.height * zoom / 100;
        left_ = to.width / 2 - zoomed_width_ / 2;
        top_ = to.height / 2 - zoomed_height_ / 2;
    }
    bool empty() const { return zoomed_width_ == 0 || zoomed_height_ == 0; }
    bool sample(std::int64_t i, std::int64_t j, std::int64_t* sx, std::int64_t* sy) const override {
        const std::int64_t u = i - left_;
        const std::int64_t v = j - top_;
        if (u < 0 || v < 0 || u >= zoomed_width_ || v >= zoomed_height_) {
            return false;
        }
        *sx = u * from_.width / zoomed_width_;
        *sy = v * from_.height / zoomed_height_;
        return true;
    }

  private:
    BlitArea from_;
    std::int64_t zoomed_width_, zoomed_height_, left_, top_;
};

// Turns the source about the destination's centre, clockwise on screen for a positive angle,
// sampling at pixel centres; zoom percent scales it as well (100 = unscaled).
class RotateSampler : public Sampler {
  public:
    RotateSampler(const BlitArea& to, const BlitArea& from, std::int32_t angle, std::int64_t zoom)
        : to_(to), from_(from), zoom_(zoom) {
        const double radians = (angle % 36000) * (3.14159265358979323846 / 18000.0);
        cos_ = std::llround(std::cos(radians) * ONE);
        sin_ = std::llround(std::sin(radians) * ONE);
    }
    bool sample(std::int64_t i, std::int64_t j, std::int64_t* sx, std::int64_t* sy) const override {
        // Doubled coordinates keep the half-pixel centres whole.
        const std::int64_t px = 2 * i + 1 - to_.width;
        const std::int64_t py = 2 * j + 1 - to_.height;
        std::int64_t qx = cos_ * px + sin_ * py;
        std::int64_t qy = cos_ * py - sin_ * px;
        if (zoom_ != 100) {
            qx = floor_div(qx * 100, zoom_);
            qy = floor_div(qy * 100, zoom_);
        }
        *sx = floor_div(qx + from_.width * ONE, 2 * ONE);
        *sy = floor_div(qy + from_.height * ONE, 2 * ONE);
        return *sx >= 0 && *sy >= 0 && *sx < from_.width && *sy < from_.height;
    }

  private:
    BlitArea to_, from_;
    std::int64_t zoom_;
    std::int64_t cos_ = ONE, sin_ = 0;
};

void draw(Surface* dest, const BlitArea& to, const AreaReader& source, const BlitArea& from,
          const Sampler& sampler, std::uint32_t flags) {
    for (std::int64_t j = 0; j < to.height; ++j) {
        const std::int64_t row = (to.top + j) * dest->width() + to.left;
        for (std::int64_t i = 0; i < to.width; ++i) {
            std::int64_t sx = 0;
            std::int64_t sy = 0;
            if (!sampler.sample(i, j, &sx, &sy)) {
                continue;
            }
            if ((flags & BLIT_MIRROR_LEFT_RIGHT) != 0) {
                sx = from.width - 1 - sx;
            }
            if ((flags & BLIT_MIRROR_TOP_BOTTOM) != 0) {
                sy = from.height - 1 - sy;
            }
            dest->set_pixel_565(
                row + i, source.at(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
        }
    }
}

}  // namespace

Result surface_blit_transformed(Surface* dest, const Rect* dest_rect, Surface* source,
                                const Rect* source_rect, std::uint32_t flags,
                                const BlitEffects* effects) {
    BlitArea to;
    BlitArea from;
    if (!area_of(dest, dest_rect, &to) || !area_of(source, source_rect, &from)) {
        return BLIT_OUTSIDE;
    }
    const bool rotate = (flags & BLIT_ROTATE) != 0;
    const bool zoom = (flags & BLIT_ZOOM) != 0;
    // The angle and zoom live in the effects: asked for without them, refused, not read from null.
    if ((rotate || zoom) && effects == nullptr) {
        return E_INVALIDARG;
    }
    const std::int64_t percent = zoom ? effects->words[3] : 100;
    const ZoomSampler zoomer(to, from, percent);
    if (zoom && zoomer.empty()) {
        return S_OK;  // zoomed to nothing: nothing to draw
    }
    const AreaReader pixels(source, from, source == dest);
    if (!pixels.valid()) {
        return E_OUTOFMEMORY;
    }
    if (rotate) {
        const auto angle = static_cast<std::int32_t>(effects->words[2]);
        draw(dest, to, pixels, from, RotateSampler(to, from, angle, percent), flags);
    } else if (zoom) {
        draw(dest, to, pixels, from, zoomer, flags);
    } else {
        draw(dest, to, pixels, from, StretchSampler(to, from), flags);
    }
    return S_OK;
}

}  // namespace kit

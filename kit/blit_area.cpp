/*
 * Turns a requested rectangle into a checked area and gives blits a steady view of the source
 * pixels. A blit passes its rectangles through area_of, then builds an AreaReader on the checked
 * source area and tests valid() before reading, since the copy may fail to allocate. The copying
 * loops test no bounds themselves.
 */
#include "kit/blit_area.h"

#include <new>

namespace kit {

bool area_of(const Surface* surface, const Rect* rect, BlitArea* out) {
    if (surface == nullptr || !surface->valid()) {
        return false;
    }
    const Rect whole = {0, 0, surface->width(), surface->height()};
    const Rect& r = rect != nullptr ? *rect : whole;
    if (r.right <= r.left || r.bottom <= r.top) {
        return false;
    }
    // Widened before subtracting: left -2000000000 and right 2000000000 give 4000000000, too large
    // for 32 bits. The casts back lose nothing, because area_inside has bounded both sizes by the
    // surface.
    const std::int64_t width = static_cast<std::int64_t>(r.right) - r.left;
    const std::int64_t height = static_cast<std::int64_t>(r.bottom) - r.top;
    if (!area_inside(surface, r.left, r.top, width, height)) {
        return false;
    }
    *out = {r.left, r.top, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    return true;
}

bool area_inside(const Surface* surface, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height) {
    if (surface == nullptr || !surface->valid() || width <= 0 || height <= 0) {
        return false;
    }
    return x >= 0 && y >= 0 && x + width <= surface->width() && y + height <= surface->height();
}

AreaCopy::AreaCopy(const Surface* surface, const BlitArea& area)
    : width_(area.width),
      pixels_(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(area.width) *
                                               static_cast<std::size_t>(area.height)]) {
    if (pixels_ == nullptr) {
        return;
    }
    for (std::int32_t y = 0; y < area.height; ++y) {
        const std::int64_t row = std::int64_t{area.top + y} * surface->width() + area.left;
        for (std::int32_t x = 0; x < area.width; ++x) {
            pixels_[y * width_ + x] = surface->pixel_565(row + x);
        }
    }
}

AreaReader::AreaReader(const Surface* surface, const BlitArea& area, bool needs_copy)
    : surface_(surface), area_(area), needs_copy_(needs_copy) {
    // Copied before the first write, so a blit within one surface does not read pixels it has
    // already changed.
    if (needs_copy) {
        copy_.emplace(surface, area);
    }
}

}  // namespace kit

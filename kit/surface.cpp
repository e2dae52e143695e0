/*
 * Builds surfaces, reads single pixels, locks buffers for direct access and copies rectangles
 * without scaling. A surface owns either 16-bit pixels or one-byte levels; if construction fails
 * it owns neither, and surface_create then returns null. The blit checks both rectangles before it
 * touches memory. The bounds cached by level_bounds are dropped by set_locked, by set_pixel_565 on
 * levels and by the non-const levels().
 */
#include "kit/surface.h"

#include <cstring>
#include <memory>
#include <new>

#include "kit/blit_area.h"

namespace kit {

Surface::Surface(std::int32_t width, std::int32_t height, bool holds_alpha)
    : width_(width), height_(height), holds_alpha_(holds_alpha) {
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    // The signs are tested apart from the count, since -2 x -3 would give a harmless-looking 6.
    if (width <= 0 || height <= 0 || count > MAX_PIXELS) {
        width_ = 0;
        height_ = 0;
        return;
    }
    // Value-initialised: every surface starts black and clear.
    if (holds_alpha) {
        levels_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count)]());
    } else {
        pixels_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count)]());
    }
    if (!valid()) {
        width_ = 0;
        height_ = 0;
    }
}

Surface::~Surface() = default;

Rect Surface::level_bounds() const {
    const Rect whole = {0, 0, width_, height_};
    // The holder of a lock can change levels through the raw pointer unnoticed, so nothing is
    // scanned or cached until the unlock.
    if (levels_ == nullptr || locked_) {
        return whole;
    }
    if (bounds_known_) {
        return bounds_;
    }
    // Starts inside out, so the first non-zero level sets all four edges. A single one at x 3, y 5
    // gives {3, 5, 4, 6}; with none, right stays 0 and the empty rectangle is chosen.
    Rect found = {width_, height_, 0, 0};
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint8_t* row = levels_.get() + static_cast<std::int64_t>(y) * width_;
        for (std::int32_t x = 0; x < width_; ++x) {
            if (row[x] != 0) {
                found.left = x < found.left ? x : found.left;
                found.right = x + 1 > found.right ? x + 1 : found.right;
                found.top = y < found.top ? y : found.top;
                found.bottom = y + 1;
            }
        }
    }
    bounds_ = found.right > found.left ? found : Rect{0, 0, 0, 0};
    bounds_known_ = true;
    return bounds_;
}

Surface* surface_create(GraphicsCore* /*core*/, std::uint32_t flags, std::int32_t width,
                        std::int32_t height) {
    std::unique_ptr<Surface> surface(new (std::nothrow)
                                         Surface(width, height, (flags & SURFACE_ALPHA) != 0));
    // Ownership passes to the caller here; an invalid surface is deleted by the unique_ptr.
    return surface != nullptr && surface->valid() ? surface.release() : nullptr;
}

std::int32_t surface_width(const Surface* surface) {
    return surface != nullptr ? surface->width() : 0;
}

std::int32_t surface_height(const Surface* surface) {
    return surface != nullptr ? surface->height() : 0;
}

std::uint32_t surface_get_pixel(const Surface* surface, std::int32_t x, std::int32_t y) {
    if (!area_inside(surface, x, y, 1, 1)) {
        return 0;
    }
    const std::uint32_t pixel = surface->pixel_565(std::int64_t{y} * surface->width() + x);
    const std::uint32_t red = (pixel >> 11) & 0x1F;
    const std::uint32_t green = (pixel >> 5) & 0x3F;
    const std::uint32_t blue = pixel & 0x1F;
    // White, 0xFFFF, reads as 0x00F8FCF8, because the dropped low bits come back as zeros.
    return (red << 3) | ((green << 2) << 8) | ((blue << 3) << 16);
}

Result surface_lock(Surface* surface, SurfaceLock* out) {
    if (surface == nullptr || !surface->valid() || out == nullptr) {
        return E_INVALIDARG;
    }
    if (surface->locked()) {
        return E_FAIL;
    }
    surface->set_locked(true);
    out->width = surface->width();
    out->height = surface->height();
    const bool levels = surface->holds_alpha();
    out->x_pitch = levels ? 1 : 2;
    out->y_pitch = out->x_pitch * surface->width();
    out->pixels = levels ? surface->levels() : reinterpret_cast<std::uint8_t*>(surface->pixels());
    return S_OK;
}

Result surface_unlock(Surface* surface) {
    if (surface == nullptr || !surface->locked()) {
        return E_FAIL;
    }
    // This also drops the cached bounds, so the next level_bounds call sees what was written
    // during the lock.
    surface->set_locked(false);
    return S_OK;
}

Result surface_blit_unscaled(Surface* dest, std::int32_t x, std::int32_t y, Surface* source,
                             const Rect* source_rect) {
    BlitArea from;
    if (!area_of(source, source_rect, &from) || !area_inside(dest, x, y, from.width, from.height)) {
        return BLIT_OUTSIDE;
    }
    // Rows are moved in the order that never overwrites a row still to be read, so a surface
    // can scroll onto itself.
    const bool upwards = source == dest && y > from.top;
    const bool same_kind = source->holds_alpha() == dest->holds_alpha();
    const std::size_t row_bytes =
        static_cast<std::size_t>(from.width) * (dest->holds_alpha() ? 1 : 2);
    for (std::int32_t i = 0; i < from.height; ++i) {
        // Moving rows 0 to 9 down by two within one surface must start at row 9; starting at row 0
        // would overwrite row 2 before it was read.
        const std::int32_t row = upwards ? from.height - 1 - i : i;
        const std::int64_t in = std::int64_t{from.top + row} * source->width() + from.left;
        const std::int64_t to = std::int64_t{y + row} * dest->width() + x;
        if (!same_kind) {
            for (std::int32_t k = 0; k < from.width; ++k) {
                // Each pixel goes through RGB565: level 200 becomes grey 25, 50, 25, while a
                // colour leaves only its green in a level. Differing kinds mean two separate
                // surfaces, so overlap cannot arise.
                dest->set_pixel_565(to + k, source->pixel_565(in + k));
            }
        } else if (dest->holds_alpha()) {
            // A sideways scroll overlaps within a single row, which memmove allows and memcpy does
            // not.
            std::memmove(dest->levels() + to, source->levels() + in, row_bytes);
        } else {
            std::memmove(dest->pixels() + to, source->pixels() + in, row_bytes);
        }
    }
    return S_OK;
}

}  // namespace kit

// Rectangle checks shared by every blit: a blit draws only when it lies wholly inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/surface.h"

namespace kit {

// A checked rectangle: origin and size, all inside its surface.
struct BlitArea {
    std::int32_t left, top, width, height;
};

// The rect (or the whole surface for a null rect) when it is non-empty and wholly inside the
// surface; false for a null or empty surface, a reversed rect, or one that sticks out.
bool area_of(const Surface* surface, const Rect* rect, BlitArea* out);

// True when [x, x + width) x [y, y + height) lies wholly inside the surface. Computed in 64 bits
// so no position can wrap around into range.
bool area_inside(const Surface* surface, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height);

// A copy of an area's pixels as RGB565, used when a blit reads the surface it writes.
class AreaCopy {
  public:
    AreaCopy(const Surface* surface, const BlitArea& area);
    bool valid() const { return pixels_ != nullptr; }
    // The pixel at (x, y) of the area, counted from its top-left corner.
    std::uint16_t at(std::int32_t x, std::int32_t y) const { return pixels_[y * width_ + x]; }
    const std::uint16_t* row(std::int32_t y) const { return pixels_.get() + y * width_; }

  private:
    std::int32_t width_;
    std::unique_ptr<std::uint16_t[]> pixels_;
};

// Reads the pixels of a source area, from the surface itself or from a copy of it.
class AreaReader {
  public:
    AreaReader(const Surface* surface, const BlitArea& area, bool needs_copy);
    bool valid() const { return !needs_copy_ || copy_->valid(); }
    // Pixel (x, y) of the area, counted from its top-left corner.
    std::uint16_t at(std::int32_t x, std::int32_t y) const {
        if (needs_copy_) {
            return copy_->at(x, y);
        }
        return surface_->pixel_565(std::int64_t{area_.top + y} * surface_->width() + area_.left +
                                   x);
    }
    // Rows are read straight from the surface (or the copy) when this holds: always for a
    // colour surface, and for an alpha surface unless it is copied.
    bool direct_levels() const { return !needs_copy_ && surface_->holds_alpha(); }
    // The area's row y of levels, from its left edge: only when direct_levels().
    const std::uint8_t* level_row(std::int32_t y) const {
        return surface_->levels() + std::int64_t{area_.top + y} * surface_->width() + area_.left;
    }
    // The area's row y as RGB565, from its left edge: only for a colour surface or a copy.
    const std::uint16_t* row(std::int32_t y) const {
        if (needs_copy_) {
            return copy_->row(y);
        }
        return surface_->pixels() + (area_.top + y) * surface_->width() + area_.left;
    }

  private:
    const Surface* surface_;
    BlitArea area_;
    bool needs_copy_;
    std::optional<AreaCopy> copy_;  // made only when needs_copy_
};

}  // namespace kit

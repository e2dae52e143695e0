// RGB565 pixel buffers and the blits between them.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/results.h"

namespace kit {

class GraphicsCore;
class Archive;

struct Rect {
    std::int32_t left, top, right, bottom;  // right and bottom excluded
};

struct BlitEffects {
    std::uint32_t words[8];  // [0] opacity, [2] angle in 1/100 degree, [3] zoom in percent
};

struct SurfaceLock {
    std::int32_t width;
    std::int32_t height;
    std::int32_t x_pitch;  // bytes
    std::int32_t y_pitch;  // bytes
    std::uint8_t* pixels;
};

constexpr std::uint32_t SURFACE_CLEAR = 1;   // surface_create: start all zero
constexpr std::uint32_t SURFACE_ALPHA = 2;   // surface_create: holds alpha
constexpr std::uint32_t ARCHIVE_COLOUR = 1;  // surface_create_from_archive: colours
constexpr std::uint32_t ARCHIVE_ALPHA = 3;   // surface_create_from_archive: alpha as grey

constexpr std::uint32_t BLIT_ALPHA_OPACITY = 1;  // surface_blit_alpha: scale by opacity

constexpr std::uint32_t BLIT_STRETCH = 0;
constexpr std::uint32_t BLIT_MIRROR_LEFT_RIGHT = 0x10;
constexpr std::uint32_t BLIT_MIRROR_TOP_BOTTOM = 0x20;
constexpr std::uint32_t BLIT_ROTATE = 0x100;
constexpr std::uint32_t BLIT_ZOOM = 0x200;

// A colour surface holds RGB565 pixels. An alpha surface holds one byte a pixel: the alpha
// level a mask blit reads (its green field times 4, 0 to 252); read as a colour it is the grey
// of that level, and a colour written into it keeps its green field alone, which is all a mask
// ever reads.
class Surface {
  public:
    Surface(std::int32_t width, std::int32_t height, bool holds_alpha);
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool valid() const { return pixels_ != nullptr || levels_ != nullptr; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool holds_alpha() const { return holds_alpha_; }
    // The RGB565 pixels of a colour surface; null for an alpha surface.
    std::uint16_t* pixels() { return pixels_.get(); }
    const std::uint16_t* pixels() const { return pixels_.get(); }
    // The alpha levels of an alpha surface; null for a colour surface. Writes through the
    // pointer belong before the next blit that reads the surface: asking for it again after a
    // blit lets the surface know its levels may have changed.
    std::uint8_t* levels() {
        bounds_known_ = false;
        return levels_.get();
    }
    const std::uint8_t* levels() const { return levels_.get(); }
    // The smallest rectangle outside which every level is 0 (empty when all are), worked out
    // when first asked for after a change: a mask blit skips what lies outside. The whole
    // surface while it is locked.
    Rect level_bounds() const;
    // Pixel i (row by row) as RGB565, whatever the surface holds, and its writer.
    std::uint16_t pixel_565(std::int64_t i) const {
        return pixels_ != nullptr ? pixels_[i] : level_to_565(levels_[i]);
    }
    void set_pixel_565(std::int64_t i, std::uint16_t pixel) {
        if (pixels_ != nullptr) {
            pixels_[i] = pixel;
        } else {
            levels_[i] = level_of_565(pixel);
            bounds_known_ = false;
        }
    }
    bool locked() const { return locked_; }
    void set_locked(bool locked) {
        locked_ = locked;
        bounds_known_ = false;
    }

    // The level a mask blit reads from a 565 pixel, and the grey 565 pixel of a level.
    static std::uint8_t level_of_565(std::uint32_t pixel) {
        return static_cast<std::uint8_t>(((pixel >> 5) & 0x3F) << 2);
    }
    static std::uint16_t level_to_565(std::uint32_t level) {
        return static_cast<std::uint16_t>(((level >> 3) << 11) | ((level >> 2) << 5) |
                                          (level >> 3));
    }

    // Largest surface the kit makes, in pixels; keeps every size product well inside 32 bits.
    static constexpr std::int64_t MAX_PIXELS = 16 * 1024 * 1024;

  private:
    std::int32_t width_;
    std::int32_t height_;
    bool holds_alpha_;
    bool locked_ = false;
    std::unique_ptr<std::uint16_t[]> pixels_;
    std::unique_ptr<std::uint8_t[]> levels_;
    mutable bool bounds_known_ = false;
    mutable Rect bounds_ = {0, 0, 0, 0};
};

// Surfaces are always zero-filled at creation, whatever the flags say, so that pixels a blit
// never reaches are the same on every run. Null when w or h is not positive, the surface would
// exceed Surface::MAX_PIXELS, or memory is short.
Surface* surface_create(GraphicsCore* core, std::uint32_t flags, std::int32_t width,
                        std::int32_t height);
// Decodes an image (PNG or BMP) found in the archive by path.
Result surface_create_from_archive(GraphicsCore* core, std::uint32_t flags, Archive* archive,
                                   const char* path, Surface** out);
// The colour and the alpha surface of one image from a single decoding, each as the call above
// with flags 1 and 3 makes it. When the image cannot be had neither is set and the failure is
// returned; when only the alpha surface cannot be made, the colour is set and E_OUTOFMEMORY
// returned.
Result surface_create_pair_from_archive(GraphicsCore* core, Archive* archive, const char* path,
                                        Surface** colour, Surface** alpha);

std::int32_t surface_width(const Surface* surface);
std::int32_t surface_height(const Surface* surface);
// 0x00BBGGRR of the pixel (R5 << 3, G6 << 2, B5 << 3); 0 outside the surface.
std::uint32_t surface_get_pixel(const Surface* surface, std::int32_t x, std::int32_t y);
// Packed rows: x pitch 2 bytes, y pitch 2 * width bytes (an alpha surface: 1 and width, its
// levels). A surface is locked once at a time.
Result surface_lock(Surface* surface, SurfaceLock* out);
Result surface_unlock(Surface* surface);

// A null rect means the whole surface. Every blit draws nothing and returns BLIT_OUTSIDE
// unless its rectangles lie wholly inside their surfaces.
Result surface_blit_unscaled(Surface* dest, std::int32_t x, std::int32_t y, Surface* source,
                             const Rect* source_rect);
Result surface_blit_alpha(Surface* dest, std::int32_t x, std::int32_t y, Surface* source,
                          const Rect* source_rect, Surface* mask, const Rect* mask_rect,
                          std::uint32_t flags, const BlitEffects* effects);
Result surface_blit_transformed(Surface* dest, const Rect* dest_rect, Surface* source,
                                const Rect* source_rect, std::uint32_t flags,
                                const BlitEffects* effects);

// RGB565 from 8-bit channels, by dropping the low bits.
inline std::uint16_t rgb565(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace kit

// Straight-alpha RGBA pictures: every entry of gfx.dat is made from one of these.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

struct Rgba {
    std::uint8_t r, g, b, a;
};

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // all transparent black

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

    // The rectangle (x, y, w, h), which must lie inside the picture.
    Image crop(int x, int y, int w, int h) const;
    // Copies src over this picture at (x, y), pixels replaced, not blended.
    void paste(const Image& src, int x, int y);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

// The picture with every alpha set to 255 (pictures loaded as colour only).
Image opaque(const Image& src);
// An opaque grey picture whose grey is src's alpha: masks that the game reads as colours.
Image alpha_as_grey(const Image& src);
// The two-row sheet of an animation: colour frames side by side above their grey alpha.
Image frame_sheet(const std::vector<Image>& frames);
// Flipped copies, for the parts of a frame that the game draws mirrored.
Image mirrored_left_right(const Image& src);
Image mirrored_top_bottom(const Image& src);

}  // namespace gfx

/*
 * Holds pictures as rows of RGBA pixels and builds new ones from them by copying pixel by pixel:
 * cutting, pasting, mirroring, and laying frames out in a sheet with their alpha shown as grey.
 */
#include "tools/assets/gfx/image.h"

namespace gfx {

// Starts fully transparent. The width is widened before the multiplication, so a large picture
// does not overflow an int.
Image::Image(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            out.at(i, j) = at(x + i, y + j);
        }
    }
    return out;
}

// Replaces the pixels, alpha included, with no blending. Nothing is clipped here, so src must fit
// at (x, y).
void Image::paste(const Image& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j) {
        for (int i = 0; i < src.width(); ++i) {
            at(x + i, y + j) = src.at(i, j);
        }
    }
}

Image opaque(const Image& src) {
    Image out = src;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            out.at(x, y).a = 255;
        }
    }
    return out;
}

Image alpha_as_grey(const Image& src) {
    Image out(src.width(), src.height());
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const std::uint8_t a = src.at(x, y).a;
            out.at(x, y) = Rgba{a, a, a, 255};
        }
    }
    return out;
}

// Colour goes in the top row and alpha below it. Four frames of 10 by 8 make a sheet of 40 by 16,
// with frame 2 at x = 20. There must be at least one frame, and all must share the first one's
// size.
Image frame_sheet(const std::vector<Image>& frames) {
    const int w = frames.front().width();
    const int h = frames.front().height();
    Image sheet(w * static_cast<int>(frames.size()), 2 * h);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int x = static_cast<int>(i) * w;
        sheet.paste(opaque(frames[i]), x, 0);
        sheet.paste(alpha_as_grey(frames[i]), x, h);
    }
    return sheet;
}

Image mirrored_left_right(const Image& src) {
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            // The 1 keeps the target inside the row: with a width of 4, column 0 goes to 3 and
            // column 3 to 0.
            out.at(src.width() - 1 - x, y) = src.at(x, y);
        }
    }
    return out;
}

Image mirrored_top_bottom(const Image& src) {
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            out.at(x, src.height() - 1 - y) = src.at(x, y);
        }
    }
    return out;
}

}  // namespace gfx

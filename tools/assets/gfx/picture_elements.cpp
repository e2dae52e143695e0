/*
 * Records what each painted part did to a canvas by comparing its pixels before and after a
 * callback runs. Given a list, a call copies the whole surface twice, keeps the pixels whose
 * change is big enough to show, and appends one element when the callback is done. Without a list
 * the callback just runs and nothing is copied. A plain part takes the same route as a container
 * and reports an empty inside.
 */
#include "tools/assets/gfx/picture_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gfx {

namespace {

// A change of a channel by less than this is lost in the faint tails of shadows and glows.
constexpr int VISIBLE_CHANGE = 16;

std::vector<std::uint32_t> pixels_of(const Canvas& canvas) {
    // Cairo may still hold back drawing; the flush brings the surface's memory up to date before
    // it is read.
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        // Rows are found by stride, which may include padding, and copied without it, so pixel (x,
        // y) ends up at y * width + x.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        out.insert(out.end(), row, row + canvas.width());
    }
    return out;
}

bool visibly_changed(std::uint32_t before, std::uint32_t after) {
    // All four bytes are compared one by one: a difference of 15 in each does not count, 16 in a
    // single one does.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((before >> shift) & 0xFF);
        const int b = static_cast<int>((after >> shift) & 0xFF);
        if (std::abs(a - b) >= VISIBLE_CHANGE) {
            return true;
        }
    }
    return false;
}

}  // namespace

PixelBox inside_outline(double x, double y, double w, double h, double line) {
    // Half the stroke lies inside the edge, and rounding goes inward. With x = 10, w = 20 and line
    // = 3 the columns run from ceil(11.5) = 12 up to, not including, floor(28.5) = 28.
    const double edge = line / 2;
    return PixelBox{static_cast<int>(std::ceil(x + edge)), static_cast<int>(std::ceil(y + edge)),
                    static_cast<int>(std::floor(x + w - edge)),
                    static_cast<int>(std::floor(y + h - edge))};
}

void ElementPainter::paint(const std::string& group, int index,
                           const std::function<void()>& paint) {
    container(group, index, [&paint] {
        paint();
        return PixelBox{};
    });
}

void ElementPainter::container(const std::string& group, int index,
                               const std::function<PixelBox()>& paint) {
    if (parts_ == nullptr) {
        paint();
        return;
    }
    const int w = canvas_.width();
    const std::vector<std::uint32_t> before = pixels_of(canvas_);
    const PixelBox inside = paint();
    const std::vector<std::uint32_t> after = pixels_of(canvas_);
    std::vector<std::uint8_t> changed(before.size());
    // Starts inside out, so the first changed pixel sets all four sides: (5, 3) gives 5, 3, 6, 4.
    // With no change it stays empty.
    PixelBox ink{w, canvas_.height(), 0, 0};
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (visibly_changed(before[i], after[i])) {
            changed[i] = 1;
            const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
            ink = PixelBox{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
        }
    }
    // A part that changed nothing visible is still listed, with an empty ink box, so covers() is
    // false everywhere.
    PictureElement part{group, index, PixelBox{}, {}, inside};
    if (!ink.empty()) {
        part.ink = ink;
        for (int y = ink.top; y < ink.bottom; ++y) {
            const auto row = changed.begin() + static_cast<std::ptrdiff_t>(y) * w;
            part.marks.insert(part.marks.end(), row + ink.left, row + ink.right);
        }
    }
    parts_->push_back(std::move(part));
}

}  // namespace gfx

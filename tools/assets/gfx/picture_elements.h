// What a picture is made of: each part painted into it, with the pixels that part changed, so
// that the tests can check what lies inside what and what keeps clear of what.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assets/gfx/paint.h"

namespace gfx {

// A rectangle of whole pixels, its right column and bottom row excluded.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct PictureElement {
    std::string group;  // "square", "label", "panel", ...
    int index = 0;      // within its group
    PixelBox ink;       // round every pixel the part changed so that it shows
    // Row by row over the ink box, 1 where the part changed the pixel; empty for a part that
    // covers all of its box.
    std::vector<std::uint8_t> marks;
    PixelBox inside;  // a panel's or frame's inside, within its rim; empty for other parts

    bool covers(int x, int y) const {
        return ink.holds(x, y) &&
               (marks.empty() ||
                marks[static_cast<std::size_t>(y - ink.top) * (ink.right - ink.left) +
                      (x - ink.left)] != 0);
    }
};

// The whole pixels within a rectangle whose edge is stroked line wide.
PixelBox inside_outline(double x, double y, double w, double h, double line);

// Paints a picture's parts; given a list, also notes what each part changed.
class ElementPainter {
  public:
    ElementPainter(Canvas& canvas, std::vector<PictureElement>* parts)
        : canvas_(canvas), parts_(parts) {}

    void paint(const std::string& group, int index, const std::function<void()>& paint);
    // A part that holds others: painting it gives back its inside.
    void container(const std::string& group, int index, const std::function<PixelBox()>& paint);

  private:
    Canvas& canvas_;
    std::vector<PictureElement>* parts_;
};

}  // namespace gfx

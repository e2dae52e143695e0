#include "tools/assets/gfx/pieces.h"

#include <cmath>
#include <vector>

#include "tools/assets/gfx/gem.h"

namespace gfx {

namespace {

// The board clips a piece in the last screen column; a clear last column keeps it whole.
void clear_last_column(Image& img) {
    for (int y = 0; y < img.height(); ++y) {
        img.at(img.width() - 1, y).a = 0;
    }
}

Image gem_picture(const Art& art, int kind, double angle, double lit) {
    const int size = art.layout.piece_size;
    Canvas canvas(size, size);
    const double centre = (size - 1) / 2.0;
    draw_gem(canvas, kind, GemPose{centre, centre, size * 0.44, angle, lit}, art.s);
    Image img = canvas.image();
    clear_last_column(img);
    return img;
}

}  // namespace

Image gem_sheet(const Art& art, int kind) {
    std::vector<Image> frames;
    for (int f = 0; f < TURN_FRAMES; ++f) {
        frames.push_back(gem_picture(art, kind, 2 * M_PI * f / TURN_FRAMES, 0.0));
    }
    return frame_sheet(frames);
}

Image light_sheet(const Art& art, int kind) {
    std::vector<Image> frames;
    for (int f = 0; f < LIGHT_FRAMES; ++f) {
        frames.push_back(gem_picture(art, kind, 0.0, f / (LIGHT_FRAMES - 1.0)));
    }
    return frame_sheet(frames);
}

Image crystal_sheet(const Art& art) {
    const int size = art.layout.crystal_size;
    const int cell = art.layout.cell_size;
    // The cell's centre as seen from the crystal's corner, nudged toward the top left so that
    // the uncut corner square shown while a level drops in holds most of the star.
    const double cx = (cell - 1) / 2.0 - art.layout.crystal_offset.x - art.px(1);
    const double cy = (cell - 1) / 2.0 - art.layout.crystal_offset.y - art.px(1);
    std::vector<Image> frames;
    for (int f = 0; f < TURN_FRAMES; ++f) {
        Canvas canvas(size, size);
        draw_crystal(canvas, GemPose{cx, cy, art.px(29), 2 * M_PI * f / TURN_FRAMES, 0.0}, art.s);
        frames.push_back(canvas.image());
    }
    return frame_sheet(frames);
}

}  // namespace gfx

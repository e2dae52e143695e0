#include "images/glow.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace images {
namespace {

std::unique_ptr<std::uint8_t[]> process_dodge_table;

// A locked surface, stepped in pixels; pitches may be negative.
struct PixelView {
    std::uint16_t* pixels;
    std::ptrdiff_t x_step;
    std::ptrdiff_t y_step;
    std::int32_t width;
    std::int32_t height;
};

PixelView view_of(const kit::SurfaceLock& lock) {
    return {reinterpret_cast<std::uint16_t*>(lock.pixels), lock.x_pitch >> 1, lock.y_pitch >> 1,
            lock.width, lock.height};
}

// The table's entries for the values a 565 field can take, already packed into their field:
// red[g5 * 32 + d5], green[g6 * 64 + d6], blue[g5 * 32 + d5]. Made from the table whenever it
// is built, so a glow pixel picks its three rows once and each pixel it lights costs three
// look-ups and two ors, with exactly the table's pixels: each 565 field widens by shifting alone,
// so a glow channel never reaches 255.
struct PackedDodge {
    std::uint16_t red[32 * 32];
    std::uint16_t green[64 * 64];
    std::uint16_t blue[32 * 32];
};
PackedDodge packed_dodge;
const std::uint8_t* packed_from = nullptr;  // the table packed_dodge was made from

void pack_dodge_table(const std::uint8_t* table) {
    for (std::uint32_t g = 0; g < 32; ++g) {
        for (std::uint32_t d = 0; d < 32; ++d) {
            const std::uint32_t entry = table[(d << 3) * 256 + (g << 3)] >> 3;
            packed_dodge.red[g * 32 + d] = static_cast<std::uint16_t>(entry << 11);
            packed_dodge.blue[g * 32 + d] = static_cast<std::uint16_t>(entry);
        }
    }
    for (std::uint32_t g = 0; g < 64; ++g) {
        for (std::uint32_t d = 0; d < 64; ++d) {
            const std::uint32_t entry = table[(d << 2) * 256 + (g << 2)] >> 2;
            packed_dodge.green[g * 64 + d] = static_cast<std::uint16_t>(entry << 5);
        }
    }
    packed_from = table;
}

// The three packed rows of one glow pixel.
struct DodgeRows {
    const std::uint16_t* red;
    const std::uint16_t* green;
    const std::uint16_t* blue;

    explicit DodgeRows(std::uint16_t g)
        : red(packed_dodge.red + (g >> 11) * 32),
          green(packed_dodge.green + ((g >> 5) & 63) * 64),
          blue(packed_dodge.blue + (g & 31) * 32) {}

    std::uint16_t operator()(std::uint16_t d) const {
        return static_cast<std::uint16_t>(red[d >> 11] | green[(d >> 5) & 63] | blue[d & 31]);
    }
};

// The visible part of a quarter: where it starts on the destination, its first quarter offsets
// (before mirroring) and its size in glow pixels.
struct VisibleQuarter {
    std::ptrdiff_t dest_x, dest_y;
    std::int32_t first_i, first_j;
    std::int32_t columns, rows;
};

// Step -1 reads the quarter image backwards from its last column or row: the mirrored quarters
// need no copy of their own.
template <int StepX, int StepY>
const std::uint16_t* first_glow_pixel(const PixelView& glow, const VisibleQuarter& quarter) {
    const std::ptrdiff_t gx = StepX > 0 ? quarter.first_i : glow.width - 1 - quarter.first_i;
    const std::ptrdiff_t gy = StepY > 0 ? quarter.first_j : glow.height - 1 - quarter.first_j;
    return glow.pixels + gx * glow.x_step + gy * glow.y_step;
}

template <int StepX, int StepY>
void blend_quarter_1x(const PixelView& dest, const PixelView& glow, const VisibleQuarter& quarter) {
    const std::uint16_t* glow_row = first_glow_pixel<StepX, StepY>(glow, quarter);
    std::uint16_t* dest_row =
        dest.pixels + quarter.dest_x * dest.x_step + quarter.dest_y * dest.y_step;
    for (std::int32_t j = 0; j < quarter.rows; ++j) {
        const std::uint16_t* g = glow_row;
        std::uint16_t* d = dest_row;
        for (std::int32_t i = 0; i < quarter.columns; ++i) {
            // Black glows nothing: entry [d][0] is d for every value a field widens to.
            if (*g != 0) {
                const DodgeRows rows(*g);
                *d = rows(*d);
            }
            d += dest.x_step;
            g += StepX * glow.x_step;
        }
        dest_row += dest.y_step;
        glow_row += StepY * glow.y_step;
    }
}

// Each glow pixel lights a 2 x 2 block; each of its pixels is read anew.
template <int StepX, int StepY>
void blend_quarter_2x(const PixelView& dest, const PixelView& glow, const VisibleQuarter& quarter) {
    const std::uint16_t* glow_row = first_glow_pixel<StepX, StepY>(glow, quarter);
    std::uint16_t* dest_row =
        dest.pixels + quarter.dest_x * dest.x_step + quarter.dest_y * dest.y_step;
    for (std::int32_t j = 0; j < quarter.rows; ++j) {
        const std::uint16_t* g = glow_row;
        std::uint16_t* d = dest_row;
        for (std::int32_t i = 0; i < quarter.columns; ++i) {
            if (*g != 0) {
                const DodgeRows rows(*g);
                for (std::uint16_t* p :
                     {d, d + dest.x_step, d + dest.y_step, d + dest.x_step + dest.y_step}) {
                    *p = rows(*p);
                }
            }
            d += 2 * dest.x_step;
            g += StepX * glow.x_step;
        }
        dest_row += 2 * dest.y_step;
        glow_row += StepY * glow.y_step;
    }
}

using QuarterRenderer = void (*)(const PixelView&, const PixelView&, const VisibleQuarter&);

struct Quarter {
    bool right;   // starts at the centre column, mirrored left to right
    bool bottom;  // starts at the centre row, mirrored top to bottom
    QuarterRenderer at_1x;
    QuarterRenderer at_2x;
};

// In drawing order: top-left, top-right, bottom-right, bottom-left.
constexpr Quarter QUARTERS[] = {
    {false, false, blend_quarter_1x<1, 1>, blend_quarter_2x<1, 1>},
    {true, false, blend_quarter_1x<-1, 1>, blend_quarter_2x<-1, 1>},
    {true, true, blend_quarter_1x<-1, -1>, blend_quarter_2x<-1, -1>},
    {false, true, blend_quarter_1x<1, -1>, blend_quarter_2x<1, -1>},
};

struct Span {
    std::int64_t first, end;
};

// The glow pixels of a quarter line starting at origin whose whole cover of scale destination
// pixels lies in [0, limit): partly covered blocks are left out.
Span visible(std::int64_t origin, std::int32_t count, std::int32_t scale, std::int32_t limit) {
    const std::int64_t first = origin < 0 ? (-origin + scale - 1) / scale : 0;
    const std::int64_t room = limit - origin;
    const std::int64_t end = room <= 0 ? 0 : std::min<std::int64_t>(count, room / scale);
    return {first, std::max(first, end)};
}

void draw_quarters(const PixelView& dest, const PixelView& glow, std::int64_t cx, std::int64_t cy,
                   std::int32_t scale, ClipSize screen) {
    const std::int32_t clip_width = std::min(screen.width, dest.width);
    const std::int32_t clip_height = std::min(screen.height, dest.height);
    for (const Quarter& quarter : QUARTERS) {
        const std::int64_t origin_x = quarter.right ? cx : cx - std::int64_t{scale} * glow.width;
        const std::int64_t origin_y = quarter.bottom ? cy : cy - std::int64_t{scale} * glow.height;
        const Span columns = visible(origin_x, glow.width, scale, clip_width);
        const Span rows = visible(origin_y, glow.height, scale, clip_height);
        if (columns.first == columns.end || rows.first == rows.end) {
            continue;
        }
        const VisibleQuarter shown = {static_cast<std::ptrdiff_t>(origin_x + scale * columns.first),
                                      static_cast<std::ptrdiff_t>(origin_y + scale * rows.first),
                                      static_cast<std::int32_t>(columns.first),
                                      static_cast<std::int32_t>(rows.first),
                                      static_cast<std::int32_t>(columns.end - columns.first),
                                      static_cast<std::int32_t>(rows.end - rows.first)};
        (scale == 1 ? quarter.at_1x : quarter.at_2x)(dest, glow, shown);
    }
}

// At 2x the blocks start on even columns and rows where the glow crosses the left or top edge,
// so no block is cut by it: an odd start moves the whole glow one pixel on.
std::int64_t even_at_edge(std::int64_t centre, std::int32_t size) {
    const std::int64_t start = centre - 2 * std::int64_t{size};
    return start < 0 && start % 2 != 0 ? centre + 1 : centre;
}

kit::Result draw_scaled(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                        std::int32_t scale, ClipSize screen) {
    const std::uint8_t* table = process_dodge_table.get();
    if (table == nullptr) {
        return kit::E_FAIL;
    }
    if (packed_from != table) {
        pack_dodge_table(table);
    }
    kit::SurfaceLock dest_lock;
    kit::SurfaceLock glow_lock;
    kit::Result result = kit::surface_lock(dest, &dest_lock);
    if (kit::failed(result)) {
        return result;
    }
    result = kit::surface_lock(glow, &glow_lock);
    if (kit::failed(result)) {
        kit::surface_unlock(dest);
        return result;
    }
    const PixelView dest_view = view_of(dest_lock);
    const PixelView glow_view = view_of(glow_lock);
    std::int64_t cx = std::int64_t{x} + glow_view.width / 2;
    std::int64_t cy = std::int64_t{y} + glow_view.height / 2;
    if (scale == 2) {
        cx = even_at_edge(cx, glow_view.width);
        cy = even_at_edge(cy, glow_view.height);
    }
    draw_quarters(dest_view, glow_view, cx, cy, scale, screen);
    kit::surface_unlock(dest);
    kit::surface_unlock(glow);
    return kit::S_OK;
}

}  // namespace

const std::uint8_t* dodge_table() {
    return process_dodge_table.get();
}

kit::Result create_dodge_table() {
    free_dodge_table();
    return build_dodge_table(&process_dodge_table);
}

void free_dodge_table() {
    process_dodge_table.reset();
    packed_from = nullptr;
}

kit::Result build_dodge_table(std::unique_ptr<std::uint8_t[]>* table) {
    std::unique_ptr<std::uint8_t[]> entries(new (std::nothrow) std::uint8_t[DODGE_TABLE_SIZE]);
    if (entries == nullptr) {
        return kit::E_FAIL;
    }
    for (std::uint32_t d = 0; d < 256; ++d) {
        for (std::uint32_t g = 0; g < 256; ++g) {
            const std::uint32_t dodged = g == 255 ? 255 : (d * 256) / (255 - g);
            entries[d * 256 + g] = static_cast<std::uint8_t>(std::min<std::uint32_t>(dodged, 255));
        }
    }
    *table = std::move(entries);
    return kit::S_OK;
}

kit::Result draw_glow(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                      std::int32_t mode, ClipSize screen) {
    if (mode == GLOW_1X) {
        return draw_glow_1x(dest, glow, x, y, screen);
    }
    if (mode == GLOW_2X) {
        return draw_glow_2x(dest, glow, x, y, screen);
    }
    return kit::E_FAIL;
}

kit::Result draw_glow_1x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                         ClipSize screen) {
    return draw_scaled(dest, glow, x, y, 1, screen);
}

kit::Result draw_glow_2x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                         ClipSize screen) {
    return draw_scaled(dest, glow, x, y, 2, screen);
}

}  // namespace images

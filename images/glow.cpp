#include "images/glow.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "layout/screen_layout.h"

namespace images {
namespace {

std::uint8_t* process_dodge_table = nullptr;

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

// Channels widen by shifting alone, so a glow channel never reaches 255.
std::uint16_t dodge(std::uint16_t d, std::uint16_t g, const std::uint8_t* table) {
    const std::uint32_t red = table[((d >> 11) << 3) * 256 + ((g >> 11) << 3)];
    const std::uint32_t green = table[(((d >> 5) & 63) << 2) * 256 + (((g >> 5) & 63) << 2)];
    const std::uint32_t blue = table[((d & 31) << 3) * 256 + ((g & 31) << 3)];
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// The visible part of a quarter: where it starts on the destination, its first quarter offsets
// (before mirroring) and its size in glow pixels.
struct QuarterPart {
    std::ptrdiff_t dest_x, dest_y;
    std::int32_t first_i, first_j;
    std::int32_t columns, rows;
};

// Step -1 reads the quarter image backwards from its last column or row: the mirrored quarters
// need no copy of their own.
template <int StepX, int StepY>
const std::uint16_t* first_glow_pixel(const PixelView& glow, const QuarterPart& part) {
    const std::ptrdiff_t gx = StepX > 0 ? part.first_i : glow.width - 1 - part.first_i;
    const std::ptrdiff_t gy = StepY > 0 ? part.first_j : glow.height - 1 - part.first_j;
    return glow.pixels + gx * glow.x_step + gy * glow.y_step;
}

template <int StepX, int StepY>
void blend_quarter_1x(const PixelView& dest, const PixelView& glow, const QuarterPart& part,
                      const std::uint8_t* table) {
    const std::uint16_t* glow_row = first_glow_pixel<StepX, StepY>(glow, part);
    std::uint16_t* dest_row = dest.pixels + part.dest_x * dest.x_step + part.dest_y * dest.y_step;
    for (std::int32_t j = 0; j < part.rows; ++j) {
        const std::uint16_t* g = glow_row;
        std::uint16_t* d = dest_row;
        for (std::int32_t i = 0; i < part.columns; ++i) {
            *d = dodge(*d, *g, table);
            d += dest.x_step;
            g += StepX * glow.x_step;
        }
        dest_row += dest.y_step;
        glow_row += StepY * glow.y_step;
    }
}

// Each glow pixel lights a 2 x 2 block; each of its pixels is read anew.
template <int StepX, int StepY>
void blend_quarter_2x(const PixelView& dest, const PixelView& glow, const QuarterPart& part,
                      const std::uint8_t* table) {
    const std::uint16_t* glow_row = first_glow_pixel<StepX, StepY>(glow, part);
    std::uint16_t* dest_row = dest.pixels + part.dest_x * dest.x_step + part.dest_y * dest.y_step;
    for (std::int32_t j = 0; j < part.rows; ++j) {
        const std::uint16_t* g = glow_row;
        std::uint16_t* d = dest_row;
        for (std::int32_t i = 0; i < part.columns; ++i) {
            for (std::uint16_t* p :
                 {d, d + dest.x_step, d + dest.y_step, d + dest.x_step + dest.y_step}) {
                *p = dodge(*p, *g, table);
            }
            d += 2 * dest.x_step;
            g += StepX * glow.x_step;
        }
        dest_row += 2 * dest.y_step;
        glow_row += StepY * glow.y_step;
    }
}

using QuarterRenderer = void (*)(const PixelView&, const PixelView&, const QuarterPart&,
                                 const std::uint8_t*);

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
                   std::int32_t scale, const std::uint8_t* table) {
    const layout::ScreenLayout& screen = layout::game_layout();
    const std::int32_t clip_width = std::min(screen.screen_width, dest.width);
    const std::int32_t clip_height = std::min(screen.screen_height, dest.height);
    for (const Quarter& quarter : QUARTERS) {
        const std::int64_t origin_x = quarter.right ? cx : cx - std::int64_t{scale} * glow.width;
        const std::int64_t origin_y = quarter.bottom ? cy : cy - std::int64_t{scale} * glow.height;
        const Span columns = visible(origin_x, glow.width, scale, clip_width);
        const Span rows = visible(origin_y, glow.height, scale, clip_height);
        if (columns.first == columns.end || rows.first == rows.end) {
            continue;
        }
        const QuarterPart part = {static_cast<std::ptrdiff_t>(origin_x + scale * columns.first),
                                  static_cast<std::ptrdiff_t>(origin_y + scale * rows.first),
                                  static_cast<std::int32_t>(columns.first),
                                  static_cast<std::int32_t>(rows.first),
                                  static_cast<std::int32_t>(columns.end - columns.first),
                                  static_cast<std::int32_t>(rows.end - rows.first)};
        (scale == 1 ? quarter.at_1x : quarter.at_2x)(dest, glow, part, table);
    }
}

// At 2x the blocks start on even columns and rows where the glow crosses the left or top edge,
// so no block is cut by it: an odd start moves the whole glow one pixel on.
std::int64_t even_at_edge(std::int64_t centre, std::int32_t size) {
    const std::int64_t start = centre - 2 * std::int64_t{size};
    return start < 0 && start % 2 != 0 ? centre + 1 : centre;
}

kit::Result draw_scaled(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                        std::int32_t scale) {
    const std::uint8_t* table = process_dodge_table;
    if (table == nullptr) {
        return kit::E_FAIL;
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
    draw_quarters(dest_view, glow_view, cx, cy, scale, table);
    kit::surface_unlock(dest);
    kit::surface_unlock(glow);
    return kit::S_OK;
}

}  // namespace

const std::uint8_t* dodge_table() {
    return process_dodge_table;
}

kit::Result create_dodge_table() {
    free_dodge_table();
    return build_dodge_table(&process_dodge_table);
}

void free_dodge_table() {
    delete[] process_dodge_table;
    process_dodge_table = nullptr;
}

kit::Result build_dodge_table(std::uint8_t** table) {
    auto* entries = new (std::nothrow) std::uint8_t[DODGE_TABLE_SIZE];
    if (entries == nullptr) {
        return kit::E_FAIL;
    }
    for (std::uint32_t d = 0; d < 256; ++d) {
        for (std::uint32_t g = 0; g < 256; ++g) {
            const std::uint32_t dodged = g == 255 ? 255 : (d * 256) / (255 - g);
            entries[d * 256 + g] = static_cast<std::uint8_t>(std::min<std::uint32_t>(dodged, 255));
        }
    }
    *table = entries;
    return kit::S_OK;
}

kit::Result draw_glow(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                      std::int32_t mode) {
    if (mode == GLOW_1X) {
        return draw_glow_1x(dest, glow, x, y);
    }
    if (mode == GLOW_2X) {
        return draw_glow_2x(dest, glow, x, y);
    }
    return kit::E_FAIL;
}

kit::Result draw_glow_1x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y) {
    return draw_scaled(dest, glow, x, y, 1);
}

kit::Result draw_glow_2x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y) {
    return draw_scaled(dest, glow, x, y, 2);
}

}  // namespace images

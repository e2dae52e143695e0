// The colour-dodge glow: a quarter image drawn four times, mirrored, around its centre, at its
// own size or doubled. Free functions over one process-wide table; UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/results.h"
#include "kit/surface.h"

namespace images {

constexpr std::int32_t GLOW_1X = 0;
constexpr std::int32_t GLOW_2X = 1;

constexpr std::int32_t DODGE_TABLE_SIZE = 256 * 256;

// The screen a glow is clipped to, from (0, 0): the caller's layout knows its size.
struct ClipSize {
    std::int32_t width, height;
};

// Entry d * 256 + g: destination channel d brightened by glow channel g. Null while not built.
const std::uint8_t* dodge_table();
// Builds the process-wide table; E_FAIL when its memory cannot be had (the table stays null).
kit::Result create_dodge_table();
void free_dodge_table();
// Allocates a table and fills it row by row; *table holds it only when it could be had.
kit::Result build_dodge_table(std::unique_ptr<std::uint8_t[]>* table);

// Brightens dest (the back buffer) with the glow whose top-left quarter is glow, placed as if
// the quarter's top-left corner were at (x, y). Mode GLOW_1X or GLOW_2X; any other mode, or no
// table, is E_FAIL and draws nothing. Only pixels inside both the screen and dest are written.
kit::Result draw_glow(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                      std::int32_t mode, ClipSize screen);
kit::Result draw_glow_1x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                         ClipSize screen);
kit::Result draw_glow_2x(kit::Surface* dest, kit::Surface* glow, std::int32_t x, std::int32_t y,
                         ClipSize screen);

}  // namespace images

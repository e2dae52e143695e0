// Every position, size, step and speed by which the two screen sizes differ.
#pragma once

#include <cstdint>

namespace layout {

struct LayoutPoint {
    std::int32_t x, y;
};
struct LayoutRect {
    std::int32_t x, y, w, h;
};

struct ScreenLayout {
    std::int32_t screen_width;
    std::int32_t screen_height;
    std::int32_t cell_size;
    std::int32_t board_top;
    std::int32_t piece_size;
    std::int32_t crystal_size;
    LayoutPoint crystal_offset;
    std::int32_t lens_size;
    LayoutPoint lens_offset;
    std::int32_t selector_offset_x;
    std::int32_t swap_steps[5];
    LayoutPoint fall_steps[2];
    LayoutPoint glint_points[7];
    std::int32_t star_dx[6];
    std::int32_t star_dy[3];
    std::int32_t star_gravity;
    std::int32_t points_offset_x;
    std::int32_t points_dy;
    std::int32_t points_life;
    std::int32_t points_fade_step;
    LayoutPoint clock_pos;
    LayoutPoint score_pos;
    LayoutPoint best_pos;
    LayoutPoint level_pos;
    LayoutPoint bar_pos;
    std::int32_t bar_width;
    std::int32_t bar_height;
    std::int32_t bar_cap_offset;
    std::int32_t button_x[4];
    std::int32_t button_y;
    std::int32_t button_width;
    std::int32_t button_height;
    std::int32_t swipe_threshold;
    LayoutPoint caption_pos;
    LayoutPoint help_centre;
    std::int32_t box_top;
    std::int32_t box_height;
    std::int32_t box_text_x;
    std::int32_t box_x[4];      // by MessageKind 1..4, index kind - 1
    std::int32_t box_width[4];  // by MessageKind 1..4, index kind - 1
    std::int32_t box_line_y[2];
    std::int32_t box_single_line_y;
    LayoutRect box_buttons[4][2];  // by MessageKind 1..4, relative to the box
    LayoutRect menu_items[6];
    LayoutRect option_items[10];
    std::int32_t music_indicator_y;
    std::int32_t music_indicator_x[5];
    std::int32_t sound_indicator_y;
    std::int32_t sound_indicator_x[5];
    std::int32_t tap_indicator_y;
    std::int32_t tap_indicator_x[9];
    std::int32_t detail_indicator_y;
    std::int32_t detail_indicator_x[3];
    LayoutPoint sparkle_points[12];
};

// What else differs between the two programs, read only by the entry point.
struct BuildValues {
    std::uint32_t display_flags;
    std::uint32_t free_memory_request;
};

// The one instance and build values this program was linked with.
const ScreenLayout& game_layout();
const BuildValues& build_values();

}  // namespace layout

// The head-up display around the board: time of day, score, best score, level, the bar, the
// pressed buttons, and the help page.
#include <cstdio>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "play/game_screen.h"

namespace play {
namespace {

// The texts are plain ASCII; the fonts take UTF-16.
struct Text {
    // Holds 63 characters and the closing zero, matching the narrow buffer in format_text.
    char16_t chars[64];
};

template <typename... Args>
Text format_text(const char* format, Args... args) {
    char narrow[64];
    // snprintf stops at the buffer's size and still writes the closing zero, so a longer text is
    // cut to 63 characters.
    std::snprintf(narrow, sizeof narrow, format, args...);
    // Zeroing the whole array supplies the terminator; the loop below copies characters only and
    // never reaches the last element.
    Text text = {};
    for (std::size_t i = 0; i + 1 < sizeof narrow && narrow[i] != '\0'; ++i) {
        // Going through unsigned char prevents sign extension: where char is signed, byte 0xE9
        // would otherwise become 0xFFE9 instead of 0x00E9.
        text.chars[i] = static_cast<char16_t>(static_cast<unsigned char>(narrow[i]));
    }
    return text;
}

// A screen whose fonts are not made yet draws no text.
std::int32_t draw_hud_text(images::ImageStore* store, kit::Surface* surface, std::int32_t x,
                           std::int32_t y, const BitmapFont* font, const Text& text) {
    // Returns 1 when there is no font, otherwise whatever draw_text returns.
    return font == nullptr ? 1 : draw_text(store, surface, x, y, font, text.chars);
}

void blit_whole(kit::Surface* dest, std::int32_t x, std::int32_t y, kit::Surface* colour,
                kit::Surface* alpha) {
    kit::surface_blit_alpha(dest, x, y, colour, nullptr, alpha, nullptr, 0, nullptr);
}

}  // namespace

std::int32_t GameScreen::draw_clock(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    const plat::LocalTime now = plat::local_time();
    // Each number is split into tens and units to keep its leading zero: minute 7 gives 0 and 7,
    // so the text reads like 14:07:09.
    const Text text = format_text("%d%d:%d%d:%d%d", now.hour / 10, now.hour % 10, now.minute / 10,
                                  now.minute % 10, now.second / 10, now.second % 10);
    // The result is dropped, so the clock returns 0 even when no font exists; the score, best
    // score and level pass theirs on.
    draw_hud_text(image_store, surface, x, y, text_font, text);
    return 0;
}

std::int32_t GameScreen::draw_score(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    const Text text = format_text("$ %d", score);
    return draw_hud_text(image_store, surface, x, y, text_font, text);
}

std::int32_t GameScreen::draw_best_score(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    // Modes start at 1 and the table at 0. A mode outside the four has no entry and counts as a
    // best of 0.
    const std::int32_t best = is_game_mode(mode) ? best_score[mode - 1] : 0;
    // A score beyond the stored best is shown in its place, in the highlight font: best 5000 and
    // score 5200 give HI 5200. A tie keeps the normal font, and the stored best is not changed
    // here.
    if (score > best) {
        const Text text = format_text("HI %d", score);
        return draw_hud_text(image_store, surface, x, y, highlight_font, text);
    }
    const Text text = format_text("HI %d", best);
    return draw_hud_text(image_store, surface, x, y, text_font, text);
}

std::int32_t GameScreen::draw_level(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    const Text text = format_text("LVL %d", level);
    return draw_hud_text(image_store, surface, x, y, text_font, text);
}

std::int32_t GameScreen::draw_time_bar(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                       std::int32_t length) {
    const layout::ScreenLayout& l = layout::game_layout();
    if (length > l.bar_width) {
        length = l.bar_width;
    }
    // The picture's right edge is the bar's end: it slides in from the left. A length far
    // below zero only moves it further off the screen.
    const std::int64_t left = static_cast<std::int64_t>(x) + length - l.bar_width;
    // With x 10, length 50 and a bar 200 wide, left is -140 and the picture's right edge falls at
    // 60, which is x + length. The lower limit puts the picture just off the screen and lets the
    // value fit 32 bits.
    std::int32_t bar_x = left < -l.bar_width ? -l.bar_width : static_cast<std::int32_t>(left);
    std::int32_t bar_y = y;
    kit::Rect source = {};
    // One source rectangle serves both the colour and the alpha picture, so the two stay aligned
    // after clipping. The copy in bar_y leaves y as given for the end cap.
    clip_to_screen(bar_x, bar_y, l.bar_width, l.bar_height, source);
    kit::surface_blit_alpha(surface, bar_x, bar_y, time_image, &source, time_alpha, &source, 0,
                            nullptr);
    const std::int64_t cap_x = static_cast<std::int64_t>(x) + length + l.bar_cap_offset;
    // The cap is drawn whole, without clipping, so it is left out as soon as its left edge would
    // fall before the screen's.
    if (cap_x >= 0) {
        blit_whole(surface, static_cast<std::int32_t>(cap_x), y, time_end_images[0],
                   time_end_images[1]);
    }
    return 0;
}

std::int32_t GameScreen::draw_button_bar(kit::Surface* surface) {
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t i = 0; i < BUTTON_COUNT; ++i) {
        // Only lit buttons are painted; an unlit one leaves what is already on the surface.
        if (button_lit[i] != 0) {
            blit_whole(surface, l.button_x[i], l.button_y, button_images[i][0],
                       button_images[i][1]);
        }
    }
    return 0;
}

std::int32_t GameScreen::draw_help_page(kit::Surface* surface) {
    std::int32_t page = -1;
    if (mode == MODE_ENDLESS_LINES || mode == MODE_ACTION_LINES) {
        page = 0;
    } else if (mode == MODE_ENDLESS_SHAPES || mode == MODE_ACTION_SHAPES) {
        page = 1;
    }
    // Leaves before help_images is indexed with -1 when the mode has no help page.
    if (page < 0) {
        return 0;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    kit::Surface* colour = help_images[page][0];
    const std::int32_t w = kit::surface_width(colour);
    const std::int32_t h = kit::surface_height(colour);
    // Centred by the colour picture's size. Halves round down, so a width of 201 around centre 160
    // starts at 60 and the odd pixel falls on the right.
    blit_whole(surface, l.help_centre.x - w / 2, l.help_centre.y - h / 2, colour,
               help_images[page][1]);
    return 0;
}

}  // namespace play

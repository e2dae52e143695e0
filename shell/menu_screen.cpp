// The main menu and the options page: items lit under the stylus or the key cursor, the main
// page's sparkles, the options page's levels, and the way into a game.
#include "shell/menu_screen.h"

#include "images/glow.h"
#include "images/image_store.h"
#include "layout/screen_layout.h"
#include "platform/random.h"
#include "play/game_values.h"
#include "shell/menu_host.h"

namespace shell {
namespace {

constexpr const char16_t* MAIN_ITEM_PATHS[MAIN_ITEM_COUNT] = {
    u"/Menu/main_menu_endlesslines.png",  u"/Menu/main_menu_actionlines.png",
    u"/Menu/main_menu_endlessshapes.png", u"/Menu/main_menu_actionshapes.png",
    u"/Menu/main_menu_options.png",       u"/Menu/main_menu_exit.png",
};

constexpr const char16_t* OPTION_ITEM_PATHS[OPTION_ITEM_COUNT] = {
    u"/Menu/options_music_min.png",  u"/Menu/options_music_max.png",
    u"/Menu/options_sound_min.png",  u"/Menu/options_sound_max.png",
    u"/Menu/options_tap1.png",       u"/Menu/options_tap2.png",
    u"/Menu/options_tap3.png",       u"/Menu/options_detail_min.png",
    u"/Menu/options_detail_max.png", u"/Menu/options_back.png",
};

constexpr std::int32_t MAIN_ITEM_OPTIONS = 4;
constexpr std::int32_t MAIN_ITEM_EXIT = 5;

constexpr std::int32_t ITEM_MUSIC_DOWN = 0;
constexpr std::int32_t ITEM_MUSIC_UP = 1;
constexpr std::int32_t ITEM_SOUND_DOWN = 2;
constexpr std::int32_t ITEM_SOUND_UP = 3;
constexpr std::int32_t ITEM_TAP_FIRST = 4;
constexpr std::int32_t ITEM_TAP_LAST = 6;
constexpr std::int32_t ITEM_DETAIL_DOWN = 7;
constexpr std::int32_t ITEM_DETAIL_UP = 8;
constexpr std::int32_t ITEM_BACK = 9;
static_assert(ITEM_TAP_LAST - ITEM_TAP_FIRST == 2, "one item per tap mode");

constexpr std::int32_t LEVEL_MIN = 0;
constexpr std::int32_t LEVEL_MAX = 5;
constexpr std::int32_t TAP_MIN = 1;
constexpr std::int32_t TAP_MAX = 3;
constexpr std::int32_t DETAIL_MIN = 1;
constexpr std::int32_t DETAIL_MAX = 3;

constexpr std::int32_t SPARKLE_IDLE = -1;
// About one frame in six starts a sparkle, at one of the twelve points.
constexpr std::int32_t SPARKLE_CHANCE = 6;
constexpr std::int32_t SPARKLE_TURN_STEP = 1200;  // 12 degrees, in 1/100 degree

std::int32_t clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// One step of a level or the detail. A value that only a damaged settings file can hold is
// first brought into range, so the page never shows or stores anything past its limits.
std::int32_t step_within(std::int32_t value, std::int32_t step, std::int32_t low,
                         std::int32_t high) {
    return clamp(clamp(value, low, high) + step, low, high);
}

// Sparkle frame i grows over the first ten steps, holds, and shrinks over the last nine.
std::int32_t sparkle_zoom(std::int32_t frame) {
    if (frame < 10) {
        return 10 * (frame + 1);
    }
    if (frame <= 20) {
        return 100;
    }
    return 10 * (SPARKLE_FRAMES - frame);
}

// Cuts a sprite at the screen's top-left corner and one pixel short of its right and bottom
// edges; source is in the sprite's own coordinates.
void clip_sprite(std::int32_t& x, std::int32_t& y, std::int32_t width, std::int32_t height,
                 kit::Rect& source) {
    const layout::ScreenLayout& screen = layout::game_layout();
    source.left = 0;
    source.top = 0;
    if (x < 0) {
        source.left = -x;
        x = 0;
    }
    if (y < 0) {
        source.top = -y;
        y = 0;
    }
    const std::int32_t right_limit = screen.screen_width - 1;
    const std::int32_t bottom_limit = screen.screen_height - 1;
    source.right = x + width > right_limit ? right_limit - x : width;
    source.bottom = y + height > bottom_limit ? bottom_limit - y : height;
}

}  // namespace

MenuScreen::MenuScreen(images::ImageStore* image_store, MenuHost* host)
    : app(host), store(image_store) {
    for (std::int32_t& slot : sparkles) {
        slot = SPARKLE_IDLE;
    }
}

MenuScreen::~MenuScreen() = default;  // the pictures are the image store's

void MenuScreen::load_menu_images() {
    store->load_image(u"/Menu/main_menu.png", &main_background, nullptr, images::LOAD_COLOUR);
    for (std::int32_t i = 0; i < MAIN_ITEM_COUNT; ++i) {
        store->load_image(MAIN_ITEM_PATHS[i], &main_item_images[i].colour,
                          &main_item_images[i].alpha, images::LOAD_BOTH);
    }
    store->load_image(u"/Menu/options.png", &options_background, nullptr, images::LOAD_COLOUR);
    for (std::int32_t i = 0; i < OPTION_ITEM_COUNT; ++i) {
        store->load_image(OPTION_ITEM_PATHS[i], &option_item_images[i].colour,
                          &option_item_images[i].alpha, images::LOAD_BOTH);
    }
    store->load_image(u"/Menu/options_blend.png", &indicator_glow, nullptr, images::LOAD_COLOUR);
    store->load_image(u"/sp.png", &sparkle_colour, nullptr, images::LOAD_COLOUR);
    store->load_image(u"/sp_alpha.png", &sparkle_source, nullptr, images::LOAD_COLOUR);
    // Turned and zoomed once here rather than every frame.
    for (std::int32_t i = 0; i < SPARKLE_FRAMES; ++i) {
        store->make_rotozoom(sparkle_source, &sparkle_frames[i], SPARKLE_TURN_STEP * i,
                             sparkle_zoom(i), 0);
    }
    set_page(MENU_PAGE_MAIN);
}

void MenuScreen::set_page(std::int32_t new_page) {
    const layout::ScreenLayout& screen = layout::game_layout();
    if (new_page == MENU_PAGE_MAIN) {
        item_rects = screen.menu_items;
        page = MENU_PAGE_MAIN;
        item_count = MAIN_ITEM_COUNT;
        highlight = -1;
        item_images = main_item_images;
        background = main_background;
    } else if (new_page == MENU_PAGE_OPTIONS) {
        item_rects = screen.option_items;
        page = MENU_PAGE_OPTIONS;
        options_dirty = 1;
        item_count = OPTION_ITEM_COUNT;
        highlight = -1;
        item_images = option_item_images;
        background = options_background;
    }
}

void MenuScreen::draw_page(kit::Surface* surface) {
    kit::surface_blit_unscaled(surface, 0, 0, background, nullptr);
    if (highlight >= 0 && highlight < item_count) {
        const layout::LayoutRect& r = item_rects[highlight];
        kit::surface_blit_alpha(surface, r.x, r.y, item_images[highlight].colour, nullptr,
                                item_images[highlight].alpha, nullptr, 0, nullptr);
    }
}

void MenuScreen::draw_sparkles(kit::Surface* surface) {
    const layout::ScreenLayout& screen = layout::game_layout();
    if (plat::random_next() % SPARKLE_CHANCE == 1) {
        const std::int32_t s = plat::random_next() % SPARKLE_COUNT;
        if (sparkles[s] == SPARKLE_IDLE) {
            sparkles[s] = 0;
        }
    }
    for (std::int32_t s = 0; s < SPARKLE_COUNT; ++s) {
        const std::int32_t step = sparkles[s];
        if (step < 0 || step >= SPARKLE_FRAMES) {
            sparkles[s] = SPARKLE_IDLE;
            continue;
        }
        kit::Surface* frame = sparkle_frames[step];
        const std::int32_t w = kit::surface_width(frame);
        const std::int32_t h = kit::surface_height(frame);
        std::int32_t x = screen.sparkle_points[s].x - w / 2;
        std::int32_t y = screen.sparkle_points[s].y - h / 2;
        kit::Rect clipped = {};
        clip_sprite(x, y, w, h, clipped);
        kit::surface_blit_alpha(surface, x, y, sparkle_colour, &clipped, frame, &clipped, 0,
                                nullptr);
        sparkles[s] = step + 1 < SPARKLE_FRAMES ? step + 1 : SPARKLE_IDLE;
    }
}

void MenuScreen::draw_indicators(kit::Surface* surface) {
    const layout::ScreenLayout& screen = layout::game_layout();
    const images::ClipSize clip = {screen.screen_width, screen.screen_height};
    // A value out of range (a damaged settings file) lights no more squares than there are.
    const std::int32_t music_lit = clamp(music_level, 0, LEVEL_MAX);
    for (std::int32_t i = 0; i < music_lit; ++i) {
        images::draw_glow_1x(surface, indicator_glow, screen.music_indicator_x[i],
                             screen.music_indicator_y, clip);
    }
    const std::int32_t sound_lit = clamp(sound_level, 0, LEVEL_MAX);
    for (std::int32_t i = 0; i < sound_lit; ++i) {
        images::draw_glow_1x(surface, indicator_glow, screen.sound_indicator_x[i],
                             screen.sound_indicator_y, clip);
    }
    if (tap_mode >= TAP_MIN && tap_mode <= TAP_MAX) {
        for (std::int32_t i = 0; i < 3; ++i) {
            images::draw_glow_1x(surface, indicator_glow,
                                 screen.tap_indicator_x[3 * (tap_mode - 1) + i],
                                 screen.tap_indicator_y, clip);
        }
    }
    const std::int32_t detail_lit = clamp(detail_level, 0, DETAIL_MAX);
    for (std::int32_t i = 0; i < detail_lit; ++i) {
        images::draw_glow_1x(surface, indicator_glow, screen.detail_indicator_x[i],
                             screen.detail_indicator_y, clip);
    }
}

kit::Result MenuScreen::draw_menu(kit::Surface* surface) {
    if (page != MENU_PAGE_OPTIONS) {
        draw_page(surface);
        if (page == MENU_PAGE_MAIN) {
            draw_sparkles(surface);
        }
    } else if (options_dirty != 0) {
        // Otherwise the back buffer still holds the page as last drawn.
        draw_page(surface);
        draw_indicators(surface);
        options_dirty = 0;
    }
    return kit::S_OK;
}

void MenuScreen::activate_item(std::int32_t item) {
    if (page == MENU_PAGE_MAIN) {
        if (item >= 0 && item < MAIN_ITEM_OPTIONS) {
            active = 0;
            start_game_mode(item + 1);
            app->play_effect(play::SOUND_CLICK);
            app->stop_music();
        } else if (item == MAIN_ITEM_OPTIONS) {
            app->fetch_options(&sound_level, &music_level, &tap_mode, &detail_level);
            set_page(MENU_PAGE_OPTIONS);
            app->play_effect(play::SOUND_CLICK);
        } else if (item == MAIN_ITEM_EXIT) {
            app->store_resume_mode(0);  // no game is left in progress
            app->request_quit();        // the settings file is written as the program ends
        }
        return;
    }
    if (page != MENU_PAGE_OPTIONS || item < 0 || item >= OPTION_ITEM_COUNT) {
        return;
    }
    // The levels act at once, before the click, so that the click is heard at the new level.
    switch (item) {
        case ITEM_MUSIC_DOWN:
        case ITEM_MUSIC_UP:
            music_level =
                step_within(music_level, item == ITEM_MUSIC_UP ? 1 : -1, LEVEL_MIN, LEVEL_MAX);
            app->set_music_level(music_level);
            break;
        case ITEM_SOUND_DOWN:
        case ITEM_SOUND_UP:
            sound_level =
                step_within(sound_level, item == ITEM_SOUND_UP ? 1 : -1, LEVEL_MIN, LEVEL_MAX);
            app->set_sound_level(sound_level);
            break;
        case ITEM_DETAIL_DOWN:
        case ITEM_DETAIL_UP:
            detail_level =
                step_within(detail_level, item == ITEM_DETAIL_UP ? 1 : -1, DETAIL_MIN, DETAIL_MAX);
            break;
        case ITEM_BACK:
            // There is no leaving the page without keeping what it shows. A value no button
            // touched is kept as it stands, out of range or not, so the file keeps its bytes.
            app->store_options(sound_level, music_level, tap_mode, detail_level);
            app->apply_options(sound_level, music_level, tap_mode, detail_level);
            app->save_settings();
            set_page(MENU_PAGE_MAIN);
            break;
        default:  // the three tap modes
            tap_mode = TAP_MIN + (item - ITEM_TAP_FIRST);
            break;
    }
    app->play_effect(play::SOUND_CLICK);
}

std::int32_t MenuScreen::item_at(std::int32_t x, std::int32_t y) const {
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < item_count; ++i) {
        const layout::LayoutRect& r = item_rects[i];
        if (r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h) {
            found = i;  // the last matching item wins
        }
    }
    return found;
}

kit::Result MenuScreen::stylus_pressed(std::int32_t x, std::int32_t y) {
    highlight = item_at(x, y);
    if (page == MENU_PAGE_OPTIONS && highlight != -1) {
        options_dirty = 1;
    }
    return kit::S_OK;
}

kit::Result MenuScreen::stylus_dragged(std::int32_t x, std::int32_t y) {
    const std::int32_t item = item_at(x, y);
    if (page == MENU_PAGE_OPTIONS && item != highlight) {
        options_dirty = 1;
    }
    highlight = item;
    return kit::S_OK;
}

kit::Result MenuScreen::stylus_released(std::int32_t x, std::int32_t y) {
    if (item_at(x, y) == -1) {
        return kit::S_OK;  // released off every item: nothing happens
    }
    activate_item(highlight);
    highlight = -1;
    options_dirty = 1;
    return kit::S_OK;
}

kit::Result MenuScreen::key_pressed(std::uint32_t, const kit::KeyList&) {
    return kit::S_OK;
}

kit::Result MenuScreen::key_released(std::uint32_t key, const kit::KeyList& keys) {
    if (item_count <= 0) {
        return kit::S_OK;  // nothing to light before the pictures are loaded
    }
    const std::int32_t last = item_count - 1;
    if (key == keys.keys[kit::KEY_DOWN]) {
        highlight = highlight < 0 || highlight >= last ? 0 : highlight + 1;
    }
    if (key == keys.keys[kit::KEY_UP]) {
        highlight = highlight <= 0 || highlight > last ? last : highlight - 1;
    }
    if (key == keys.keys[kit::KEY_START]) {
        activate_item(highlight);
        if (page == MENU_PAGE_MAIN) {
            highlight = -1;
        }
        // On the options page the item stays lit, so that start repeats it.
    }
    if (page == MENU_PAGE_OPTIONS) {
        options_dirty = 1;
    }
    return kit::S_OK;
}

void MenuScreen::start_game_mode(std::int32_t mode) {
    app->apply_best_score(mode, app->fetch_best_score(mode));
    if (app->has_saved_board(mode) == 0) {
        app->start_new_game(mode);
        return;
    }
    // The restore opens the box that asks whether to go on with the saved game.
    app->restore_saved_game(mode, play::RESTORE_FROM_MENU);
}

}  // namespace shell

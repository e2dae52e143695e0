// The main menu and the options page: the screen met at start and whenever play is left.
#pragma once

#include <cstdint>

#include "kit/graphics.h"
#include "kit/surface.h"
#include "layout/screen_layout.h"

namespace images {
class ImageStore;
}

namespace shell {

class MenuHost;

constexpr std::int32_t MENU_PAGE_MAIN = 1;
constexpr std::int32_t MENU_PAGE_OPTIONS = 2;
constexpr std::int32_t MAIN_ITEM_COUNT = 6;
constexpr std::int32_t OPTION_ITEM_COUNT = 10;
constexpr std::int32_t SPARKLE_COUNT = 12;
constexpr std::int32_t SPARKLE_FRAMES = 30;

class MenuScreen {
  public:
    MenuScreen(images::ImageStore* store, MenuHost* host);
    virtual ~MenuScreen();
    MenuScreen(const MenuScreen&) = delete;
    MenuScreen& operator=(const MenuScreen&) = delete;

    void load_menu_images();
    kit::Result draw_menu(kit::Surface* surface);
    void set_page(std::int32_t new_page);
    void activate_item(std::int32_t item);
    kit::Result stylus_pressed(std::int32_t x, std::int32_t y);
    kit::Result stylus_dragged(std::int32_t x, std::int32_t y);
    kit::Result stylus_released(std::int32_t x, std::int32_t y);
    kit::Result key_pressed(std::uint32_t key, const kit::KeyList& keys);
    kit::Result key_released(std::uint32_t key, const kit::KeyList& keys);
    bool is_active() const { return active != 0; }
    void show_menu() { active = 1; }
    void hide_menu() { active = 0; }
    std::int32_t item_at(std::int32_t x, std::int32_t y) const;
    void start_game_mode(std::int32_t mode);

    struct ItemImages {
        kit::Surface* colour;
        kit::Surface* alpha;
    };

    // Fields, in order. The pictures belong to the image store.
    MenuHost* app;
    images::ImageStore* store;
    std::int32_t active = 1;
    std::int32_t page = 0;
    std::int32_t item_count = 0;
    std::int32_t highlight = -1;
    const layout::LayoutRect* item_rects = nullptr;
    const ItemImages* item_images = nullptr;
    kit::Surface* background = nullptr;
    ItemImages main_item_images[MAIN_ITEM_COUNT] = {};
    kit::Surface* main_background = nullptr;
    ItemImages option_item_images[OPTION_ITEM_COUNT] = {};
    kit::Surface* options_background = nullptr;
    kit::Surface* indicator_glow = nullptr;
    kit::Surface* sparkle_colour = nullptr;
    kit::Surface* sparkle_source = nullptr;
    kit::Surface* sparkle_frames[SPARKLE_FRAMES] = {};
    std::int32_t sound_level = 0;
    std::int32_t music_level = 0;
    std::int32_t tap_mode = 0;
    std::int32_t detail_level = 0;
    std::int32_t options_dirty = 0;
    std::int32_t sparkles[SPARKLE_COUNT] = {};

  private:
    // The background and the lit item.
    void draw_page(kit::Surface* surface);
    // Starts a sparkle now and then, draws the busy ones and moves them on a step.
    void draw_sparkles(kit::Surface* surface);
    // The options page's glowing squares.
    void draw_indicators(kit::Surface* surface);
};

}  // namespace shell

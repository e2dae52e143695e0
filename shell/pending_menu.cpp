// Scaffolding until the menu lands.
#include "shell/menu_screen.h"

namespace shell {

// Stands in for the menu with methods that load, draw and start nothing and leave every field as
// it was. Construction keeps the two pointers and idles the sparkles; active keeps its initial 1,
// so is_active answers true until hide_menu is called.
MenuScreen::MenuScreen(images::ImageStore* image_store, GameApp* game_app)
    : app(game_app), store(image_store) {
    for (std::int32_t& slot : sparkles) {
        // The field's own initial 0 would mean a sparkle at its first step; -1 means none is
        // running.
        slot = -1;
    }
}
MenuScreen::~MenuScreen() = default;
void MenuScreen::load_menu_images() {}
kit::Result MenuScreen::draw_menu(kit::Surface*) {
    return 0;
}
void MenuScreen::set_page(std::int32_t) {}
void MenuScreen::activate_item(std::int32_t) {}
kit::Result MenuScreen::stylus_pressed(std::int32_t, std::int32_t) {
    return 0;
}
kit::Result MenuScreen::stylus_dragged(std::int32_t, std::int32_t) {
    return 0;
}
kit::Result MenuScreen::stylus_released(std::int32_t, std::int32_t) {
    return 0;
}
kit::Result MenuScreen::key_pressed(std::uint32_t, const kit::KeyList&) {
    return 0;
}
kit::Result MenuScreen::key_released(std::uint32_t, const kit::KeyList&) {
    return 0;
}
std::int32_t MenuScreen::item_at(std::int32_t, std::int32_t) const {
    // No item is hit at any point; 0 would name the first one.
    return -1;
}
void MenuScreen::start_game_mode(std::int32_t) {}

}  // namespace shell

// Starting, restoring and leaving games, for the screens.
#include "shell/game_app.h"

namespace shell {

void GameApp::start_new_game(std::int32_t mode) {
    if (play::is_game_mode(mode) && game_screen_ != nullptr) {
        game_screen_->new_game(mode);
    }
}

void GameApp::begin_game_restore(std::int32_t mode, std::int32_t restore_kind) {
    if (play::is_game_mode(mode) && game_screen_ != nullptr) {
        game_screen_->begin_restore(mode, restore_kind);
    }
}

void GameApp::return_to_menu() {
    start_music();
    if (menu_screen_ != nullptr) {
        menu_screen_->show_menu();
    }
}

}  // namespace shell

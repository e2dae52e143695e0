// The settings bridge: values handed to the play screen, put into and read from the settings
// store, and the settings file read and written. Each call passes its arguments on unchanged;
// while its receiver does not exist it does nothing, and a read answers as for no mode.
#include "play/game_screen.h"
#include "shell/game_app.h"
#include "shell/settings_store.h"

namespace shell {
namespace {

constexpr char16_t SETTINGS_FILE_NAME[] = u"korvanes.cfg";

}  // namespace

void GameApp::apply_options(std::int32_t sound_level, std::int32_t music_level,
                            std::int32_t tap_mode, std::int32_t detail_level) {
    if (game_screen_ != nullptr) {
        game_screen_->set_options(sound_level, music_level, tap_mode, detail_level);
    }
}

void GameApp::apply_best_score(std::int32_t mode, std::int32_t score) {
    if (game_screen_ != nullptr) {
        game_screen_->set_best_score(mode, score);
    }
}

void GameApp::apply_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                               std::int32_t bomb) {
    if (game_screen_ != nullptr) {
        game_screen_->restore_cell(mode, x, y, kind, bomb);
    }
}

void GameApp::apply_saved_progress(std::int32_t /*mode*/, const play::GameProgress& progress) {
    if (game_screen_ != nullptr) {
        game_screen_->restore_progress(progress);
    }
}

void GameApp::store_options(std::int32_t sound_level, std::int32_t music_level,
                            std::int32_t tap_mode, std::int32_t detail_level) {
    if (settings_ != nullptr) {
        settings_->put_options(sound_level, music_level, tap_mode, detail_level);
    }
}

void GameApp::store_best_score(std::int32_t mode, std::int32_t score) {
    if (settings_ != nullptr) {
        settings_->put_best_score(mode, score);
    }
}

void GameApp::store_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                               std::int32_t bomb) {
    if (settings_ != nullptr) {
        settings_->put_saved_cell(mode, x, y, kind, bomb);
    }
}

void GameApp::store_saved_progress(std::int32_t mode, const play::GameProgress& progress) {
    if (settings_ != nullptr) {
        settings_->put_saved_progress(mode, progress);
    }
}

void GameApp::store_help_shown(std::int32_t mode) {
    if (settings_ != nullptr) {
        settings_->put_help_shown(mode);
    }
}

void GameApp::store_resume_mode(std::int32_t mode) {
    if (settings_ != nullptr) {
        settings_->put_resume_mode(mode);
    }
}

void GameApp::fetch_options(std::int32_t* sound_level, std::int32_t* music_level,
                            std::int32_t* tap_mode, std::int32_t* detail_level) {
    if (settings_ != nullptr) {
        settings_->get_options(sound_level, music_level, tap_mode, detail_level);
    }
}

std::int32_t GameApp::fetch_best_score(std::int32_t mode) {
    return settings_ != nullptr ? settings_->get_best_score(mode) : 0;
}

void GameApp::fetch_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y,
                               std::int32_t* kind, std::int32_t* bomb) {
    *kind = settings_ != nullptr ? settings_->get_saved_kind(mode, x, y) : 0;
    *bomb = settings_ != nullptr ? settings_->get_saved_bomb(mode, x, y) : 0;
}

void GameApp::fetch_saved_progress(std::int32_t mode, play::GameProgress* progress) {
    if (settings_ != nullptr) {
        settings_->get_saved_progress(mode, progress);
    }
}

std::int32_t GameApp::fetch_help_shown(std::int32_t mode) {
    return settings_ != nullptr ? settings_->get_help_shown(mode) : 1;
}

std::int32_t GameApp::fetch_resume_mode() {
    return settings_ != nullptr ? settings_->get_resume_mode() : 0;
}

std::int32_t GameApp::has_saved_board(std::int32_t mode) {
    return settings_ != nullptr ? settings_->any_saved_cell(mode) : 0;
}

// A game discarded is not resumed at the next start either: that would bring back its empty
// record, a board of one colour that is over at once.
void GameApp::discard_saved_game(std::int32_t mode) {
    if (settings_ != nullptr) {
        settings_->clear_saved_game(mode);
        if (play::is_game_mode(mode) && fetch_resume_mode() == mode) {
            store_resume_mode(0);
        }
    }
}

// Whether the file existed is not passed on.
std::int32_t GameApp::load_settings() {
    if (settings_ == nullptr) {
        return 1;
    }
    settings_loaded_ = 1;
    std::int32_t existed = 0;
    return settings_->load_from_file(SETTINGS_FILE_NAME, &existed);
}

std::int32_t GameApp::save_settings() {
    return settings_ != nullptr ? settings_->save_to_file(SETTINGS_FILE_NAME) : 1;
}

// Handed over as the menu hands over a saved game, then the menu is put away. A mode outside 1
// to 4, which only a file this program did not write can name, resumes nothing, and nor does a
// mode whose game has been discarded: the menu stays.
bool GameApp::resume_saved_game() {
    const std::int32_t mode = fetch_resume_mode();
    if (!play::is_game_mode(mode) || has_saved_board(mode) == 0) {
        return false;
    }
    apply_best_score(mode, fetch_best_score(mode));
    restore_saved_game(mode, RESTORE_AT_STARTUP);
    if (menu_screen_ != nullptr) {
        menu_screen_->hide_menu();
    }
    return true;
}

}  // namespace shell

#include "shell/game_app.h"

#include <new>

#include "images/image_store.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "shell/settings_store.h"

namespace shell {
namespace {

constexpr std::int32_t SPLASH_MS = 3000;

}  // namespace

GameApp::GameApp(const AppConfig& config) : AppBase(config) {}

GameApp::~GameApp() = default;

kit::Result GameApp::on_display_opened(kit::Display*, plat::InstanceHandle) {
    return kit::S_OK;
}

kit::Result GameApp::on_display_restored(kit::Display*, plat::InstanceHandle) {
    return kit::S_OK;
}

kit::Result GameApp::on_create() {
    plat::set_cursor(plat::CursorState::Wait);
    // Without its pictures the game cannot run: it ends at once, and quietly.
    image_store_.reset(new (std::nothrow) images::ImageStore(core()));
    if (image_store_ == nullptr || image_store_->open_archive(u"gfx.dat") != kit::S_OK) {
        request_quit();
        return kit::S_OK;
    }
    // Without either screen there is no game to show: the program ends as without gfx.dat.
    game_screen_.reset(new (std::nothrow) play::GameScreen());
    menu_screen_.reset(new (std::nothrow) MenuScreen(image_store_.get(), this));
    if (game_screen_ == nullptr || menu_screen_ == nullptr) {
        request_quit();
        return kit::S_OK;
    }
    game_screen_->init(image_store_.get(), this);
    settings_.reset(new (std::nothrow) SettingsStore());
    open_sound();
    image_store_->load_image(u"/splash.png", &splash_, nullptr, images::LOAD_COLOUR);
    splash_start_ = plat::tick_count();
    loaded_ = 0;
    splash_shown_ = 0;
    running_ = 0;
    return kit::S_OK;
}

kit::Result GameApp::step_frame(kit::Surface* back_buffer, std::uint32_t /*frame_flags*/) {
    if (running_ != 0) {
        if (menu_is_active()) {
            menu_screen_->draw_menu(back_buffer);
        } else {
            game_screen_->process_frame(back_buffer);
        }
        return kit::S_OK;
    }
    if (splash_shown_ != 0 && loaded_ == 0) {
        load_everything();
    }
    const auto since_start = static_cast<std::int32_t>(plat::tick_count() - splash_start_);
    if (since_start < SPLASH_MS) {
        plat::set_cursor(plat::CursorState::Hidden);
        kit::surface_blit_unscaled(back_buffer, 0, 0, splash_, nullptr);
        splash_shown_ = 1;
        return kit::S_OK;
    }
    if (loaded_ != 0) {
        running_ = 1;  // this frame draws nothing new: the last splash is shown once more
        // Nothing draws the splash again: its 16-bit screenful goes back to the heap.
        if (image_store_ != nullptr) {
            image_store_->release_image(splash_);
        }
        splash_ = nullptr;
    } else {
        splash_shown_ = 1;
    }
    return kit::S_OK;
}

// The start-up loading of the second splash frame, in its order.
void GameApp::load_everything() {
    game_screen_->load_images();
    menu_screen_->load_menu_images();
    load_settings();
    std::int32_t sound_level = 0;
    std::int32_t music_level = 0;
    std::int32_t tap_mode = 0;
    std::int32_t detail_level = 0;
    fetch_options(&sound_level, &music_level, &tap_mode, &detail_level);
    apply_options(sound_level, music_level, tap_mode, detail_level);
    const bool resumed = resume_saved_game();
    load_effects();
    set_sound_level(sound_level);
    set_music_level(music_level);
    if (!resumed) {
        start_music();  // a resumed game plays without music until the menu
    }
    loaded_ = 1;
}

kit::Result GameApp::on_destroy() {
    close_sound();
    image_store_.reset();  // every surface it made, the splash among them, and the archive
    splash_ = nullptr;
    if (game_screen_ != nullptr) {
        game_screen_->release();  // its fonts and the glow's table
        game_screen_.reset();
    }
    menu_screen_.reset();
    if (settings_ != nullptr) {
        // Closed before the loading frame read the file, the store holds only the defaults:
        // writing them would throw away the player's saved games and options.
        if (loaded_ != 0) {
            save_settings();
        }
        settings_.reset();
    }
    return kit::S_OK;
}

bool GameApp::menu_is_active() const {
    return menu_screen_ != nullptr && menu_screen_->is_active();
}

// Input goes to the menu while it is active, else to the play screen. Before on_create has
// made both screens, or after it failed, there is nobody to tell.
kit::Result GameApp::on_key_down(std::uint32_t key, const kit::KeyList& keys) {
    if (menu_is_active()) {
        return menu_screen_->key_pressed(key, keys);
    }
    return game_screen_ != nullptr ? game_screen_->key_down(key, keys) : kit::S_OK;
}

kit::Result GameApp::on_key_up(std::uint32_t key, const kit::KeyList& keys) {
    if (menu_is_active()) {
        return menu_screen_->key_released(key, keys);
    }
    return game_screen_ != nullptr ? game_screen_->key_up(key, keys) : kit::S_OK;
}

kit::Result GameApp::on_stylus_down(std::int32_t x, std::int32_t y) {
    if (menu_is_active()) {
        return menu_screen_->stylus_pressed(x, y);
    }
    return game_screen_ != nullptr ? game_screen_->stylus_down(x, y) : kit::S_OK;
}

kit::Result GameApp::on_stylus_up(std::int32_t x, std::int32_t y) {
    if (menu_is_active()) {
        return menu_screen_->stylus_released(x, y);
    }
    return game_screen_ != nullptr ? game_screen_->stylus_up(x, y) : kit::S_OK;
}

kit::Result GameApp::on_stylus_move(std::int32_t x, std::int32_t y) {
    if (menu_is_active()) {
        return menu_screen_->stylus_dragged(x, y);
    }
    return game_screen_ != nullptr ? game_screen_->stylus_move(x, y) : kit::S_OK;
}

}  // namespace shell

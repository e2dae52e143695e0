// The game's application: owner of every game object, and the screens' way to the rest.
#pragma once

#include <cstdint>
#include <memory>

#include "images/image_store.h"
#include "play/game_screen.h"
#include "play/game_values.h"
#include "play/play_host.h"
#include "shell/app_base.h"
#include "shell/menu_host.h"
#include "shell/menu_screen.h"
#include "shell/settings_store.h"
#include "sound/sound_manager.h"

namespace shell {

using play::MUSIC_KEY;
using play::SOUND_BLAST;
using play::SOUND_CLICK;
using play::SOUND_CRYSTAL;
using play::SOUND_REMOVE;
using play::SOUND_SELECT;

constexpr std::int32_t LEVEL_VOLUMES[6] = {0, 11, 23, 35, 48, 64};

using play::RESTORE_AT_STARTUP;
using play::RESTORE_FROM_MENU;

class GameApp : public AppBase, public play::PlayHost, public MenuHost {
  public:
    explicit GameApp(const AppConfig& config);
    ~GameApp() override;

    // Hooks (game_app.cpp).
    kit::Result on_display_opened(kit::Display* display, plat::InstanceHandle instance) override;
    kit::Result on_display_restored(kit::Display* display, plat::InstanceHandle instance) override;
    kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t frame_flags) override;
    kit::Result on_create() override;
    kit::Result on_destroy() override;
    kit::Result on_key_down(std::uint32_t key, const kit::KeyList& keys) override;
    kit::Result on_key_up(std::uint32_t key, const kit::KeyList& keys) override;
    kit::Result on_stylus_down(std::int32_t x, std::int32_t y) override;
    kit::Result on_stylus_up(std::int32_t x, std::int32_t y) override;
    kit::Result on_stylus_move(std::int32_t x, std::int32_t y) override;

    kit::Result request_quit() override { return AppBase::request_quit(); }

    // Game control (game_app_control.cpp).
    void start_new_game(std::int32_t mode) override;
    void begin_game_restore(std::int32_t mode, std::int32_t restore_kind);
    // Begins the restore and hands the play screen the mode's saved cells and progress from the
    // store, before its next frame: the menu's and the start-up's way back into a saved game.
    void restore_saved_game(std::int32_t mode, std::int32_t restore_kind) override;
    void return_to_menu() override;

    // Settings bridge (game_app_settings.cpp).
    void apply_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                       std::int32_t detail_level) override;
    void apply_best_score(std::int32_t mode, std::int32_t score) override;
    void apply_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                          std::int32_t bomb);
    void apply_saved_progress(std::int32_t mode, const play::GameProgress& progress);
    void store_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                       std::int32_t detail_level) override;
    void store_best_score(std::int32_t mode, std::int32_t score) override;
    void store_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                          std::int32_t bomb) override;
    void store_saved_progress(std::int32_t mode, const play::GameProgress& progress) override;
    void store_help_shown(std::int32_t mode) override;
    void store_resume_mode(std::int32_t mode) override;
    void fetch_options(std::int32_t* sound_level, std::int32_t* music_level, std::int32_t* tap_mode,
                       std::int32_t* detail_level) override;
    std::int32_t fetch_best_score(std::int32_t mode) override;
    void fetch_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t* kind,
                          std::int32_t* bomb);
    void fetch_saved_progress(std::int32_t mode, play::GameProgress* progress);
    std::int32_t fetch_help_shown(std::int32_t mode) override;
    std::int32_t fetch_resume_mode();
    std::int32_t has_saved_board(std::int32_t mode) override;
    void discard_saved_game(std::int32_t mode) override;
    std::int32_t load_settings();
    std::int32_t save_settings() override;

    // Sound (game_app_sound.cpp).
    void play_effect(std::int32_t key) override;
    void start_music();
    void stop_music() override;
    void set_sound_level(std::int32_t level) override;
    void set_music_level(std::int32_t level) override;

    images::ImageStore* image_store() { return image_store_.get(); }
    play::GameScreen* game_screen() { return game_screen_.get(); }
    MenuScreen* menu_screen() { return menu_screen_.get(); }
    SettingsStore* settings() { return settings_.get(); }
    sound::SoundManager* sound() { return sound_.get(); }
    // Why the start could not go on (gfx.dat could not be opened), or 0: the program's own
    // result, though its loop ended in order.
    kit::Result startup_failure() const { return startup_failure_; }

  protected:
    // The sound engine's part of on_create, of the start-up loading and of on_destroy
    // (game_app_sound.cpp).
    void open_sound();
    void load_effects();
    void close_sound();
    void load_everything();
    // Whether the menu, not the play screen, takes the frames and the input.
    bool menu_is_active() const;
    // The game named for resumption, handed to the play screen (game_app_settings.cpp); false
    // when no game of a mode 1 to 4 is named, or its mode has no saved game.
    bool resume_saved_game();
    // A close that ends the program in a game (game_app_control.cpp): true when the game was
    // saved and the settings file written with it.
    bool keep_game_in_play();
    void finish_sequence();

    std::unique_ptr<images::ImageStore> image_store_;
    std::unique_ptr<play::GameScreen> game_screen_;
    std::unique_ptr<MenuScreen> menu_screen_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<sound::SoundManager> sound_;
    std::int32_t music_voice_ = 0;
    std::int32_t music_volume_ = 0;
    kit::Surface* splash_ = nullptr;
    std::uint32_t splash_start_ = 0;
    std::uint32_t loaded_ = 0;
    std::uint32_t splash_shown_ = 0;
    std::uint32_t running_ = 0;
    std::uint32_t effects_muted_ = 0;
    // The settings file has been read: until then the store holds only the defaults.
    std::uint32_t settings_loaded_ = 0;
    kit::Result startup_failure_ = kit::S_OK;
};

}  // namespace shell

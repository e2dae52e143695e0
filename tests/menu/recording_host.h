// The menu's host for tests of the menu alone: it writes down the clicks, with the sound as the
// application would have it at each, keeps the options it is given, and starts no game.
#pragma once

#include <cstdint>
#include <vector>

#include "play/game_values.h"
#include "shell/game_app.h"
#include "shell/menu_host.h"

namespace menu_test {

// One click, with the state of the sound at the moment it was asked for.
struct Click {
    std::int32_t key;
    bool muted;
    std::int32_t music_volume;
};

class RecordingHost : public shell::MenuHost {
  public:
    void play_effect(std::int32_t key) override { clicks.push_back({key, muted, music_volume}); }
    void stop_music() override {}
    // As the application's levels act: sound level 0 mutes, a music level sets its volume.
    void set_sound_level(std::int32_t level) override { muted = level == 0; }
    void set_music_level(std::int32_t level) override {
        if (level >= 0 && level <= 5) {
            music_volume = shell::LEVEL_VOLUMES[level];
        }
    }

    void fetch_options(std::int32_t* sound_level, std::int32_t* music_level, std::int32_t* tap_mode,
                       std::int32_t* detail_level) override {
        *sound_level = stored.sound_level;
        *music_level = stored.music_level;
        *tap_mode = stored.tap_mode;
        *detail_level = stored.detail_level;
    }
    void store_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                       std::int32_t detail_level) override {
        stored = {sound_level, music_level, tap_mode, detail_level};
    }
    void apply_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                       std::int32_t detail_level) override {
        applied = {sound_level, music_level, tap_mode, detail_level};
    }
    std::int32_t save_settings() override { return 0; }
    void store_resume_mode(std::int32_t mode) override { resume_mode = mode; }

    // The way into a game is for the tests of the whole program.
    std::int32_t fetch_best_score(std::int32_t) override { return 0; }
    void apply_best_score(std::int32_t, std::int32_t) override {}
    std::int32_t has_saved_board(std::int32_t) override { return 0; }
    void start_new_game(std::int32_t) override {}
    void restore_saved_game(std::int32_t, std::int32_t) override {}

    kit::Result request_quit() override {
        ++quit_requests;
        return kit::S_OK;
    }

    std::vector<Click> clicks;
    bool muted = false;
    std::int32_t music_volume = 0;
    play::GameOptions stored = {3, 3, 2, 3};  // the settings store's defaults
    play::GameOptions applied = {};
    std::int32_t resume_mode = 0;
    int quit_requests = 0;
};

}  // namespace menu_test

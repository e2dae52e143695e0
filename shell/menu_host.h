// What the menu asks of the application: its clicks and the music, the options it keeps, the
// way into a game and the way out of the program. The application implements it; the menu
// knows nothing else of it.
#pragma once

#include <cstdint>

#include "kit/results.h"

namespace shell {

class MenuHost {
  public:
    virtual void play_effect(std::int32_t key) = 0;
    virtual void stop_music() = 0;
    virtual void set_sound_level(std::int32_t level) = 0;
    virtual void set_music_level(std::int32_t level) = 0;

    virtual void fetch_options(std::int32_t* sound_level, std::int32_t* music_level,
                               std::int32_t* tap_mode, std::int32_t* detail_level) = 0;
    virtual void store_options(std::int32_t sound_level, std::int32_t music_level,
                               std::int32_t tap_mode, std::int32_t detail_level) = 0;
    virtual void apply_options(std::int32_t sound_level, std::int32_t music_level,
                               std::int32_t tap_mode, std::int32_t detail_level) = 0;
    // Writes korvanes.cfg; 0, or 1 when the write failed.
    virtual std::int32_t save_settings() = 0;
    virtual void store_resume_mode(std::int32_t mode) = 0;

    virtual std::int32_t fetch_best_score(std::int32_t mode) = 0;
    virtual void apply_best_score(std::int32_t mode, std::int32_t score) = 0;
    virtual std::int32_t has_saved_board(std::int32_t mode) = 0;
    virtual void start_new_game(std::int32_t mode) = 0;
    // Brings the mode's saved game back under the box that asks whether to go on with it.
    virtual void restore_saved_game(std::int32_t mode, std::int32_t restore_kind) = 0;

    virtual kit::Result request_quit() = 0;

  protected:
    ~MenuHost() = default;
};

}  // namespace shell

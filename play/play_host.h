// What the play screen asks of the application: sounds, the settings it keeps, and the ways
// out of a game. The application implements it; the screen knows nothing else of it.
#pragma once

#include <cstdint>

#include "play/game_values.h"

namespace play {

class PlayHost {
  public:
    virtual void play_effect(std::int32_t key) = 0;

    virtual void store_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y,
                                  std::int32_t kind, std::int32_t bomb) = 0;
    virtual void store_saved_progress(std::int32_t mode, const GameProgress& progress) = 0;
    virtual void store_best_score(std::int32_t mode, std::int32_t score) = 0;
    virtual void store_help_shown(std::int32_t mode) = 0;
    virtual void store_resume_mode(std::int32_t mode) = 0;
    virtual std::int32_t fetch_help_shown(std::int32_t mode) = 0;
    virtual void discard_saved_game(std::int32_t mode) = 0;
    // Writes korvanes.cfg; 0, or 1 when the write failed.
    virtual std::int32_t save_settings() = 0;

    virtual void return_to_menu() = 0;
    virtual std::int32_t request_quit() = 0;

  protected:
    ~PlayHost() = default;
};

}  // namespace play

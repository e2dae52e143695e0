// Points into the level's progress and the time bar, and the idle timer behind the hint.
#include "platform/clock.h"
#include "play/game_screen.h"
#include "play/saturate.h"

namespace play {

void GameScreen::add_points(std::int32_t points) {
    level_progress = saturating_add(level_progress, points);
    const std::int64_t time_per_point = mode == MODE_ACTION_LINES ? 1000 : 500;
    time_left = saturating_add(time_left, points * time_per_point);
}

void GameScreen::reset_idle_timer() {
    idle_tick = plat::tick_count();
    idle_ms = 0;
}

}  // namespace play

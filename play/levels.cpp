// A level's targets, the points that feed its progress and the time bar, and the idle timer
// behind the hint.
#include "platform/clock.h"
#include "play/game_screen.h"
#include "play/mode_rules.h"
#include "play/saturate.h"

namespace play {

// Past level 429 the values no longer fit in 32 bits and stay at the top; the clamp keeps the
// products inside 64 bits for any level a file may hold, without changing the result.
void GameScreen::set_level_targets() {
    constexpr std::int64_t reach = 1000000;
    const std::int64_t l = level < -reach ? -reach : (level > reach ? reach : level);
    const ModeRules& rules = mode_rules(mode);
    level_target = saturate_s32(l * (l + 10) * rules.target_per_level);
    time_capacity = saturate_s32(l * rules.capacity_per_level);
}

void GameScreen::add_points(std::int32_t points) {
    level_progress = saturating_add(level_progress, points);
    const std::int64_t time_per_point = mode_rules(mode).time_per_point;
    time_left = saturating_add(time_left, points * time_per_point);
}

void GameScreen::reset_idle_timer() {
    idle_tick = plat::tick_count();
    idle_ms = 0;
}

}  // namespace play

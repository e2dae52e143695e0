// Scaffolding until the head-up display and the message boxes land.
#include "play/game_screen.h"

namespace play {

// Each drawing method here ignores the surface and the position it is given, paints nothing and
// returns 0. None of them reads or changes a member of the screen, so the order of the calls makes
// no difference.
std::int32_t GameScreen::draw_clock(kit::Surface*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::draw_score(kit::Surface*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::draw_best_score(kit::Surface*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::draw_level(kit::Surface*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::draw_time_bar(kit::Surface*, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::draw_button_bar(kit::Surface*) {
    return 0;
}
std::int32_t GameScreen::draw_help_page(kit::Surface*) {
    return 0;
}
std::int32_t GameScreen::draw_message_box(kit::Surface*) {
    return 0;
}

}  // namespace play

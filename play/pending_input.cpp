// Scaffolding until play input lands.
#include "play/game_screen.h"

namespace play {

// The stylus and key handlers here drop their event and return 0 without reading or changing the
// screen, so no input reaches the board.
std::int32_t GameScreen::stylus_up(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::stylus_down(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::stylus_move(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t GameScreen::key_down(std::uint32_t, const kit::KeyList&) {
    return 0;
}
std::int32_t GameScreen::key_up(std::uint32_t, const kit::KeyList&) {
    return 0;
}

}  // namespace play

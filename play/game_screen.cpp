// The play screen object: its starting values and the ways to the rest of the program.
#include "play/game_screen.h"

#include "platform/clock.h"
#include "platform/random.h"

namespace play {

GameScreen::GameScreen() {
    clear_match_records();
}

void GameScreen::set_state(PlayState new_state) {
    state = new_state;
}

void GameScreen::seed_generator() {
    plat::random_seed(plat::tick_count());
}

void GameScreen::play_effect(std::int32_t key) {
    if (app != nullptr) {
        app->play_effect(key);
    }
}

}  // namespace play

// Scaffolding until the lifecycle and the fonts land.
#include "play/game_screen.h"

namespace play {

void GameScreen::init(images::ImageStore* store, PlayHost* host) {
    image_store = store;
    app = host;
}
void GameScreen::release() {}
void GameScreen::new_game(GameMode) {}
void GameScreen::begin_restore(GameMode, std::int32_t) {}

}  // namespace play

// Scaffolding until the frame and the pictures land.
#include "play/game_screen.h"

namespace play {

std::int32_t GameScreen::process_frame(kit::Surface*) {
    return 0;
}
void GameScreen::load_images() {}

}  // namespace play

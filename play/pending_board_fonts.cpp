// Scaffolding until the board building of a new level, the level values and the fonts land.
#include "play/bitmap_font.h"
#include "play/game_screen.h"

namespace play {

void GameScreen::build_board() {}
void GameScreen::set_level_targets() {}

std::int32_t load_font(images::ImageStore*, BitmapFont*, BitmapFont*, const char16_t*) {
    return 0;
}
std::int32_t draw_text(images::ImageStore*, kit::Surface*, std::int32_t, std::int32_t,
                       const BitmapFont*, const char16_t*) {
    return 0;
}
std::int32_t draw_text_blended(images::ImageStore*, kit::Surface*, std::int32_t, std::int32_t,
                               const BitmapFont*, const char16_t*, std::int32_t) {
    return 0;
}
std::int32_t free_font(images::ImageStore*, BitmapFont*) {
    return 0;
}

}  // namespace play

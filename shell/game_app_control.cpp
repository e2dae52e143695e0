// Starting, restoring and leaving games, for the screens.
#include "shell/game_app.h"

namespace shell {
namespace {

// Far more frames than the longest cascade or level end takes.
constexpr int MAX_FINISHING_FRAMES = 10000;

bool box_up(const play::GameScreen& screen, play::MessageKind kind) {
    return screen.state == play::STATE_BUSY && screen.sequence == play::SEQ_MESSAGE &&
           screen.message == kind;
}

bool in_sequence(const play::GameScreen& screen) {
    return screen.state == play::STATE_BUSY && screen.sequence != play::SEQ_MESSAGE;
}

}  // namespace

void GameApp::start_new_game(std::int32_t mode) {
    if (play::is_game_mode(mode) && game_screen_ != nullptr) {
        game_screen_->new_game(mode);
    }
}

void GameApp::begin_game_restore(std::int32_t mode, std::int32_t restore_kind) {
    if (play::is_game_mode(mode) && game_screen_ != nullptr) {
        game_screen_->begin_restore(mode, restore_kind);
    }
}

// Row by row, as the game was saved.
void GameApp::restore_saved_game(std::int32_t mode, std::int32_t restore_kind) {
    begin_game_restore(mode, restore_kind);
    for (std::int32_t y = 0; y < play::BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < play::BOARD_SIZE; ++x) {
            std::int32_t kind = 0;
            std::int32_t bomb = 0;
            fetch_saved_cell(mode, x, y, &kind, &bomb);
            apply_saved_cell(mode, x, y, kind, bomb);
        }
    }
    play::GameProgress progress = {};
    fetch_saved_progress(mode, &progress);
    apply_saved_progress(mode, progress);
}

void GameApp::return_to_menu() {
    start_music();
    if (menu_screen_ != nullptr) {
        menu_screen_->show_menu();
    }
}

// Closing the window is the desktop's way to quit: a game in play is kept as the exit box's YES
// keeps it, and the next start offers it. A lost game keeps its best score, as both answers of
// its box do, and is not offered again. A game under its resume box is the saved one itself,
// not yet played: it stays as saved, named for the next start.
bool GameApp::keep_game_in_play() {
    if (running_ == 0 || game_screen_ == nullptr || menu_is_active()) {
        return false;
    }
    play::GameScreen& screen = *game_screen_;
    finish_sequence();
    if (box_up(screen, play::MSG_GAME_OVER)) {
        screen.answer_message_box(play::MSG_GAME_OVER, 0);  // MENU: the one that leaves play
        return false;
    }
    store_resume_mode(screen.mode);
    if (box_up(screen, play::MSG_RESUME_OR_NEW) || box_up(screen, play::MSG_RESUME_OR_MENU)) {
        return false;
    }
    screen.save_game();
    return true;
}

// Pieces still moving are played out, unseen, so that the game is kept whole and at rest, as
// the exit box would find it.
void GameApp::finish_sequence() {
    kit::Surface* unseen = display()->display_back_buffer();
    for (int frame = 0; frame < MAX_FINISHING_FRAMES && in_sequence(*game_screen_); ++frame) {
        game_screen_->process_frame(unseen);
    }
}

}  // namespace shell

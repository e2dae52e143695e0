// The four boxes that ask the player something over the board, and what each answer does.
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "play/game_screen.h"

namespace play {
namespace {

// A caption sits this far below its button's top in both screen sizes.
constexpr std::int32_t CAPTION_DROP = 10;

struct BoxTexts {
    const char16_t* lines[2];  // a null second line: the box has one line
    const char16_t* captions[2];
};

// By MessageKind 1 to 4.
constexpr BoxTexts BOX_TEXTS[4] = {
    {{u"DO YOU REALLY WANT TO", u"EXIT KORVANES?"}, {u"YES", u"NO"}},
    {{u"DO YOU WANT TO CONTINUE YOUR", u"LAST GAME OR START NEW ONE?"}, {u"CONTINUE", u"NEW"}},
    {{u"GAME OVER", nullptr}, {u"MENU", u"RESTART"}},
    {{u"DO YOU WANT TO CONTINUE YOUR", u"LAST GAME OR GO TO MENU?"}, {u"CONTINUE", u"MENU"}},
};

bool is_message_kind(MessageKind kind) {
    return kind >= MSG_CONFIRM_EXIT && kind <= MSG_RESUME_OR_MENU;
}

void blit_whole(kit::Surface* dest, std::int32_t x, std::int32_t y, kit::Surface* colour,
                kit::Surface* alpha) {
    kit::surface_blit_alpha(dest, x, y, colour, nullptr, alpha, nullptr, 0, nullptr);
}

}  // namespace

std::int32_t GameScreen::draw_message_box(kit::Surface* surface) {
    draw_board(surface);
    if (!is_message_kind(message)) {
        return 0;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    const std::int32_t k = message - 1;
    const BoxTexts& texts = BOX_TEXTS[k];
    draw_message_frame(surface, l.box_x[k], l.box_top, l.box_width[k], l.box_height);
    if (text_font == nullptr || highlight_font == nullptr) {
        return 0;
    }
    const bool single = texts.lines[1] == nullptr;
    for (std::int32_t i = 0; i < 2; ++i) {
        const char16_t* line = texts.lines[i];
        if (line == nullptr) {
            continue;
        }
        const std::int32_t w = text_width(image_store, text_font, line);
        const std::int32_t y = l.box_top + (single ? l.box_single_line_y : l.box_line_y[i]);
        draw_text(image_store, surface, l.box_text_x - w / 2, y, text_font, line);
    }
    for (std::int32_t j = 0; j < 2; ++j) {
        const layout::LayoutRect& b = l.box_buttons[k][j];
        const char16_t* caption = texts.captions[j];
        // Measured in the text font: both fonts share their advances.
        const std::int32_t w = text_width(image_store, text_font, caption);
        draw_text(image_store, surface, l.box_x[k] + b.x + b.w / 2 - w / 2,
                  l.box_top + b.y + CAPTION_DROP, highlight_font, caption);
    }
    return 0;
}

std::int32_t GameScreen::draw_message_frame(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height) {
    const std::int32_t cw = kit::surface_width(box_corner_images[0]);
    const std::int32_t ch = kit::surface_height(box_corner_images[0]);
    blit_whole(surface, x, y, box_corner_images[0], box_corner_alphas[0]);
    blit_whole(surface, x + width - cw, y, box_corner_images[1], box_corner_alphas[1]);
    blit_whole(surface, x + width - cw, y + height - ch, box_corner_images[2],
               box_corner_alphas[2]);
    blit_whole(surface, x, y + height - ch, box_corner_images[3], box_corner_alphas[3]);

    const std::int32_t inner_width = width - 2 * cw;
    const std::int32_t inner_height = height - 2 * ch;
    for (std::int32_t i = 0; i < inner_width; ++i) {
        blit_whole(surface, x + cw + i, y, box_edge_images[0][0], box_edge_images[0][1]);
        blit_whole(surface, x + cw + i, y + height - ch, box_edge_images[2][0],
                   box_edge_images[2][1]);
    }
    for (std::int32_t j = 0; j < inner_height; ++j) {
        blit_whole(surface, x, y + ch + j, box_edge_images[1][0], box_edge_images[1][1]);
        blit_whole(surface, x + width - cw, y + ch + j, box_edge_images[3][0],
                   box_edge_images[3][1]);
    }
    // One blend of the one-pixel picture per inner pixel: a partial alpha lays a translucent
    // panel over the board.
    for (std::int32_t i = 0; i < inner_width; ++i) {
        for (std::int32_t j = 0; j < inner_height; ++j) {
            blit_whole(surface, x + cw + i, y + ch + j, box_fill_images[0], box_fill_images[1]);
        }
    }
    return 0;
}

std::int32_t GameScreen::message_button_at(MessageKind kind, std::int32_t px,
                                           std::int32_t py) const {
    if (!is_message_kind(kind)) {
        return -1;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t j = 0; j < 2; ++j) {
        const layout::LayoutRect& b = l.box_buttons[kind - 1][j];
        const std::int32_t rx = l.box_x[kind - 1] + b.x;
        const std::int32_t ry = l.box_top + b.y;
        if (rx <= px && px <= rx + b.w && ry <= py && py <= ry + b.h) {
            return j;
        }
    }
    return -1;
}

// The restored game goes on; the time spent in the box is neither drained nor idle.
void GameScreen::resume_saved_game() {
    set_state(STATE_READY);
    drain_tick = plat::tick_count();
    reset_idle_timer();
}

void GameScreen::keep_best_score() {
    if (!is_game_mode(mode)) {
        return;
    }
    std::int32_t& best = best_score[mode - 1];
    if (score > best) {
        best = score;
    }
    if (app != nullptr) {
        app->store_best_score(mode, best);
    }
}

void GameScreen::answer_message_box(MessageKind kind, std::int32_t button) {
    if (button != 0 && button != 1) {
        return;
    }
    switch (kind) {
        case MSG_CONFIRM_EXIT:
            if (button == 0) {
                if (app != nullptr) {
                    app->store_resume_mode(mode);
                }
                save_game();
                if (app != nullptr) {
                    app->request_quit();
                }
            } else {
                set_state(state_to_return_to());
            }
            break;
        case MSG_RESUME_OR_NEW:
            if (button == 0) {
                resume_saved_game();
            } else {
                new_game(mode);
            }
            break;
        case MSG_GAME_OVER:
            // Either way the lost game is over: its best score is kept, and the mode's saved game,
            // the lost game's own earlier state, is dropped.
            keep_best_score();
            if (app != nullptr) {
                app->discard_saved_game(mode);
            }
            if (button == 0) {
                if (app != nullptr) {
                    app->return_to_menu();
                }
            } else {
                new_game(mode);
            }
            break;
        case MSG_RESUME_OR_MENU:
            if (button == 0) {
                resume_saved_game();
            } else if (app != nullptr) {
                app->return_to_menu();  // the saved game stays for the next pick of its mode
            }
            break;
        default:
            break;
    }
}

}  // namespace play

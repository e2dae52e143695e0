// A whole game replayed headless from a fixed start, by a player that only reads the screen
// (the menu and the play screen as they stand at each frame), only touches the stylus and the
// keys, and now and then waits: the splash, the options, an endless game to its first level
// end, the help page, a hint, an action game until its time runs out, a restart, the menu, a
// resume, the exit box. Then four more starts: the game left at exit resumed, lost by waiting,
// left for the menu and the window closed there; the main menu (not the lost game), the endless
// game continued and the window closed while its pieces fall; a start closed in its first
// frames; and a start that finds everything as it was and offers the game closed in play. Every
// step checks what the screens show and which sounds were asked for; korvanes.cfg is checked
// after each start, and read unchanged by the program of the other screen size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"
#include "play/game_screen.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"
#include "shell/settings_store.h"
#include "sound/sound_manager.h"
#include "tests/menu/menu_app.h"

namespace game_replay {
namespace {

namespace test = plat::test;
using menu_test::Bytes;
using menu_test::le32;
using namespace play;

const layout::ScreenLayout& screen() {
    return layout::game_layout();
}
bool is_vga() {
    return screen().screen_width == 480;
}

std::vector<std::int32_t> kinds_of(const Board& board) {
    std::vector<std::int32_t> kinds;
    for (const BoardCell& cell : board) {
        kinds.push_back(cell.kind);
    }
    return kinds;
}
std::vector<std::int32_t> bombs_of(const Board& board) {
    std::vector<std::int32_t> bombs;
    for (const BoardCell& cell : board) {
        bombs.push_back(cell.bomb);
    }
    return bombs;
}

// A game's cells and progress as the screen showed them at the moment it was saved.
struct SeenGame {
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> bombs;
    std::array<std::int32_t, 6> progress{};
};
SeenGame seen_game(const GameScreen& s) {
    return {kinds_of(s.board),
            bombs_of(s.board),
            {s.level, s.score, s.level_target, s.level_progress, s.time_capacity, s.time_left}};
}

// The game as the player's program runs it; the sounds it asks for are written down on the
// way to the engine.
class Game : public shell::GameApp {
  public:
    Game() : GameApp(shell::game_config(plat::program_instance())) {}

    void play_effect(std::int32_t key) override {
        sounds.push_back(key);
        GameApp::play_effect(key);
    }
    bool running() const { return running_ != 0; }
    std::uint32_t splash_start() const { return splash_start_; }
    bool muted() const { return effects_muted_ != 0; }
    // The music is loaded and a voice plays it: its volume, or -1 when none plays.
    std::int32_t music_heard_at() {
        sound::SoundManager* engine = sound();
        if (engine == nullptr || engine->find_slot(shell::MUSIC_KEY) < 0 || music_voice_ < 0) {
            return -1;
        }
        const sound::Sound* voice = engine->voice(static_cast<std::uint32_t>(music_voice_));
        if (voice == nullptr || voice->finished) {
            return -1;
        }
        return static_cast<std::int32_t>(voice->volume.load());
    }
    // The volume the key's sound starts at, or -1 when it is not loaded.
    std::int32_t effect_volume(std::int32_t key) {
        const sound::Sound* loaded =
            sound() != nullptr ? sound()->slot(sound()->find_slot(key)) : nullptr;
        return loaded != nullptr ? static_cast<std::int32_t>(loaded->volume.load()) : -1;
    }
    // The sounds asked for since the last call.
    std::vector<std::int32_t> take_sounds() {
        std::vector<std::int32_t> taken;
        taken.swap(sounds);
        return taken;
    }
    // What the screen held when its game was last saved: the test cannot see a save made at
    // the close.
    void store_saved_progress(std::int32_t mode, const GameProgress& progress) override {
        GameApp::store_saved_progress(mode, progress);
        last_saved = seen_game(*game_screen());
    }

    std::vector<std::int32_t> sounds;
    SeenGame last_saved;
};

int count_of(const std::vector<std::int32_t>& keys, std::int32_t key) {
    int n = 0;
    for (std::int32_t k : keys) {
        n += k == key ? 1 : 0;
    }
    return n;
}

// --- What the player sees of the board, and the moves it finds there.

struct Move {
    std::int32_t x1, y1, x2, y2;
    int worth;  // how much it clears, as the player guesses
};

std::int32_t kind_at(const Board& b, std::int32_t x, std::int32_t y) {
    return on_board(x, y) ? cell_at(b, x, y).kind : PIECE_EMPTY;
}

// The length of the line of the colour at (x, y) through it along (dx, dy).
int line_through(const std::array<std::int32_t, 64>& k, std::int32_t x, std::int32_t y,
                 std::int32_t dx, std::int32_t dy) {
    const std::int32_t colour = k[x + 8 * y];
    if (!is_colour(colour)) {
        return 0;
    }
    int n = 1;
    for (int sign = -1; sign <= 1; sign += 2) {
        std::int32_t cx = x + sign * dx;
        std::int32_t cy = y + sign * dy;
        while (on_board(cx, cy) && k[cx + 8 * cy] == colour) {
            ++n;
            cx += sign * dx;
            cy += sign * dy;
        }
    }
    return n;
}

int cleared_at(const std::array<std::int32_t, 64>& k, std::int32_t x, std::int32_t y) {
    int worth = 0;
    for (const auto& d : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
        const int n = line_through(k, x, y, d[0], d[1]);
        worth += n >= 3 ? n : 0;
    }
    return worth;
}

// Every swap of two side-by-side pieces that the lines modes take: one that makes a line of
// three, or a crystal with a colour.
std::vector<Move> legal_moves(const Board& board) {
    std::vector<Move> moves;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            for (const auto& d : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
                const std::int32_t x2 = x + d[0];
                const std::int32_t y2 = y + d[1];
                const std::int32_t a = kind_at(board, x, y);
                const std::int32_t b = kind_at(board, x2, y2);
                if (!on_board(x2, y2) || a == PIECE_EMPTY || b == PIECE_EMPTY || a == b) {
                    continue;
                }
                if ((a == PIECE_CRYSTAL) != (b == PIECE_CRYSTAL)) {
                    moves.push_back({x, y, x2, y2, 20});
                    continue;
                }
                std::array<std::int32_t, 64> k{};
                for (std::int32_t i = 0; i < 64; ++i) {
                    k[i] = board[i].kind;
                }
                std::swap(k[x + 8 * y], k[x2 + 8 * y2]);
                const int worth = cleared_at(k, x, y) + cleared_at(k, x2, y2);
                if (worth > 0) {
                    moves.push_back({x, y, x2, y2, worth});
                }
            }
        }
    }
    return moves;
}

// The best move, the first of the best on the board read row by row.
bool best_move(const Board& board, Move* move) {
    const std::vector<Move> moves = legal_moves(board);
    for (const Move& m : moves) {
        if (m.worth > move->worth || move->x1 < 0) {
            *move = m;
        }
    }
    return !moves.empty();
}

// --- The settings file.

std::size_t game_at(std::int32_t mode) {
    return shell::SAVED_GAMES_OFFSET + shell::SAVED_GAME_SIZE * static_cast<std::size_t>(mode - 1);
}
SeenGame game_in_file(const Bytes& file, std::int32_t mode) {
    SeenGame g;
    for (std::size_t i = 0; i < 64; ++i) {
        g.kinds.push_back(le32(file, game_at(mode) + shell::SAVED_CELL_SIZE * i));
        g.bombs.push_back(le32(file, game_at(mode) + shell::SAVED_CELL_SIZE * i + 4));
    }
    for (std::size_t k = 0; k < 6; ++k) {
        g.progress[k] = le32(file, game_at(mode) + shell::SAVED_PROGRESS_OFFSET + 4 * k);
    }
    return g;
}
void expect_same_game(const SeenGame& a, const SeenGame& b) {
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_EQ(a.bombs, b.bombs);
    EXPECT_EQ(a.progress, b.progress);
}

// Equal bytes, or where the first difference lies.
::testing::AssertionResult same_bytes(const Bytes& actual, const Bytes& expected) {
    const std::size_t n = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int{actual[i]} << ", not " << int{expected[i]};
        }
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " bytes, not " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

std::string kept_file(bool vga) {
    return std::string(KORV_SOURCE_DIR) + "/tests/game/" +
           (vga ? "whole_run_vga.cfg" : "whole_run_qvga.cfg");
}
Bytes read_path(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- The player: gestures delivered one a frame, and steps that wait for what the screen shows.

class Player {
  public:
    explicit Player(Game* game) : game_(game) {}

    struct Step {
        std::string name;
        std::function<bool()> ready;  // what the screen must show before acting
        std::function<bool()> act;    // true when the step is done
        int max_flips;                // a script that waits longer than this is broken
    };

    void add(Step step) { steps_.push_back(std::move(step)); }
    void then(std::function<void()> extra) { per_flip_ = std::move(extra); }

    // Called from each flip once the splash is over.
    void on_flip() {
        if (per_flip_) {
            per_flip_();
        }
        if (gestures_.empty() && current_ < steps_.size()) {
            Step& step = steps_[current_];
            if (++waited_ > step.max_flips) {
                ADD_FAILURE() << "step \"" << step.name << "\" waited " << step.max_flips
                              << " frames";
                test::post_now(test::close_request());
                current_ = steps_.size();
                return;
            }
            if (step.ready() && step.act()) {
                ++current_;
                waited_ = 0;
            }
        }
        // The first gesture goes at once, on the frame the player read.
        if (!gestures_.empty()) {
            for (const test::Input& input : gestures_.front()) {
                test::post_now(input);
            }
            gestures_.pop_front();
        }
    }
    bool finished() const { return current_ == steps_.size(); }
    std::string at() const { return current_ < steps_.size() ? steps_[current_].name : "end"; }

    // One gesture a frame.
    void tap(std::int32_t x, std::int32_t y) {
        gestures_.push_back({test::stylus_down(x, y), test::stylus_up(x, y)});
    }
    void tap(const layout::LayoutRect& r) { tap(r.x + r.w / 2, r.y + r.h / 2); }
    void tap_button(std::int32_t button) {
        const layout::ScreenLayout& l = screen();
        tap(l.button_x[button] + l.button_width / 2, l.button_y + l.button_height / 2);
    }
    void tap_box_button(MessageKind kind, std::int32_t button) {
        const layout::ScreenLayout& l = screen();
        const layout::LayoutRect& b = l.box_buttons[kind - 1][button];
        tap(l.box_x[kind - 1] + b.x + b.w / 2, l.box_top + b.y + b.h / 2);
    }
    void key(std::uint32_t code) {
        gestures_.push_back({test::key_down(code), test::key_up(code)});
    }
    bool idle() const { return gestures_.empty(); }

    // A swap made as the directional tap mode takes it: one tap inside the first cell, near
    // the side it shares with the second.
    void swap_by_tap(const Move& m) {
        const std::int32_t s = screen().cell_size;
        std::int32_t u = s / 2;
        std::int32_t v = s / 2;
        if (m.x2 > m.x1) {
            u = s * 17 / 20;
        } else if (m.x2 < m.x1) {
            u = s * 3 / 20;
        } else if (m.y2 > m.y1) {
            v = s * 17 / 20;
        } else {
            v = s * 3 / 20;
        }
        tap(m.x1 * s + u, screen().board_top + m.y1 * s + v);
    }

    // The same swap with the keys alone: the cursor walked to the first cell, start to pick
    // it, a direction to swap. From (cx, cy), or from the corner when there is no cursor yet.
    void swap_by_keys(const Move& m, std::int32_t cx, std::int32_t cy) {
        if (cx < 0 || cy < 0) {
            key(plat::KEY_CODE_RIGHT);  // the first press puts the cursor in the corner
            cx = 0;
            cy = 0;
        }
        if (cx == m.x1 && cy == m.y1) {
            // start confirms only a cursor that moved: step off and back
            const bool right = m.x1 < BOARD_SIZE - 1;
            key(right ? plat::KEY_CODE_RIGHT : plat::KEY_CODE_LEFT);
            cx += right ? 1 : -1;
        }
        for (; cx < m.x1; ++cx) {
            key(plat::KEY_CODE_RIGHT);
        }
        for (; cx > m.x1; --cx) {
            key(plat::KEY_CODE_LEFT);
        }
        for (; cy < m.y1; ++cy) {
            key(plat::KEY_CODE_DOWN);
        }
        for (; cy > m.y1; --cy) {
            key(plat::KEY_CODE_UP);
        }
        key(plat::KEY_CODE_START);
        key(m.x2 > m.x1   ? plat::KEY_CODE_RIGHT
            : m.x2 < m.x1 ? plat::KEY_CODE_LEFT
            : m.y2 > m.y1 ? plat::KEY_CODE_DOWN
                          : plat::KEY_CODE_UP);
    }

  private:
    Game* game_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    int waited_ = 0;
    std::deque<std::vector<test::Input>> gestures_;
    std::function<void()> per_flip_;
};

// A program folder for each test, and a fresh device for each start of the program.
class GameReplay : public menu_test::ProgramFolder {
  protected:
    void fresh_device() {
        test::reset();
        plat::startup({screen().screen_width, screen().screen_height, "replay"});
        test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.c_str());
        // The device plays the sound as time passes, so effects end and free their voices.
        test::wave_out_set_auto(true);
    }

    // Runs game until it ends, the player acting from the first frame after the splash.
    void run(Game* game, Player* player, int max_flips, std::uint32_t max_ms) {
        int first_running_flip = -1;
        test::set_on_flip([&](int flip, const std::uint16_t*, int width, int height) {
            EXPECT_EQ(width, screen().screen_width);
            EXPECT_EQ(height, screen().screen_height);
            if (!game->running()) {
                return;
            }
            if (first_running_flip < 0) {
                first_running_flip = flip;
                const std::int64_t shown = static_cast<std::int64_t>(plat::tick_count()) -
                                           static_cast<std::int64_t>(game->splash_start());
                EXPECT_GE(shown, 3000) << "the splash stays for three seconds";
                EXPECT_LT(shown, 3200);
            }
            player->on_flip();
        });
        test::set_run_limits(max_flips, max_ms);
        EXPECT_EQ(game->run(), kit::S_OK);
        test::set_on_flip(nullptr);
        EXPECT_FALSE(test::run_limit_reached()) << "stopped at step " << player->at();
        EXPECT_TRUE(player->finished()) << "stopped at step " << player->at();
    }
};

const std::array<std::int32_t, 4> OPTIONS_CHOSEN = {4, 2, TAP_DIRECTIONAL, 3};

TEST_F(GameReplay, AWholeGameFromTheSplashToTheExitBoxAndBackAgain) {
    fresh_device();
    // One application at a time owns the window: the first goes before the second starts.
    auto first = std::make_unique<Game>();
    Game& game = *first;
    Player player(&game);
    const layout::ScreenLayout& l = screen();
    auto menu = [&]() -> shell::MenuScreen& { return *game.menu_screen(); };
    auto play = [&]() -> GameScreen& { return *game.game_screen(); };
    auto on_menu_page = [&](std::int32_t page) {
        return [&, page] { return menu().is_active() && menu().page == page; };
    };
    auto playing = [&] { return !menu().is_active() && play().state == STATE_READY; };
    auto in_box = [&](MessageKind kind) {
        return [&, kind] {
            return !menu().is_active() && play().state == STATE_BUSY &&
                   play().sequence == SEQ_MESSAGE && play().message == kind;
        };
    };

    // What the player keeps in mind.
    std::int32_t best[5] = {};
    bool saw_level_end = false;
    bool saw_swap = false;
    Move pending{-1, -1, -1, -1, 0};  // the move made, until its swap shows
    int pending_frames = 0;
    int moves = 0;
    int key_moves = 0;
    int hints = 0;
    std::vector<std::int32_t> sounds;
    SeenGame endless_left;
    SeenGame action_left;
    SeenGame action_at_exit;
    player.then([&] {
        if (menu().is_active() || !game.running()) {
            return;
        }
        const GameScreen& s = play();
        if (is_game_mode(s.mode)) {
            best[s.mode] = std::max(best[s.mode], s.score);
        }
        saw_level_end = saw_level_end || s.sequence == SEQ_LEVEL_END;
        if (pending.x1 >= 0 && s.state == STATE_BUSY && s.sequence == SEQ_SWAP) {
            // the swap shown is the one the player made
            const bool same = (s.picked_x == pending.x1 && s.picked_y == pending.y1 &&
                               s.partner_x == pending.x2 && s.partner_y == pending.y2);
            EXPECT_TRUE(same) << "swap of " << s.picked_x << "," << s.picked_y << " and "
                              << s.partner_x << "," << s.partner_y << " for a move of "
                              << pending.x1 << "," << pending.y1;
            pending.x1 = -1;
            saw_swap = true;
        }
        if (pending.x1 >= 0 && player.idle() && ++pending_frames > 10) {
            ADD_FAILURE() << "the move of " << pending.x1 << "," << pending.y1 << " to "
                          << pending.x2 << "," << pending.y2 << " was not taken";
            test::post_now(test::close_request());
            pending.x1 = -1;
        }
    });
    // Ready for the next move once the last one was seen to swap.
    auto can_move = [&] { return playing() && player.idle() && pending.x1 < 0; };
    auto make_move = [&](bool by_keys) {
        Move m{-1, -1, -1, -1, 0};
        if (!best_move(play().board, &m)) {
            ADD_FAILURE() << "a ready board without a move";
            return false;
        }
        pending = m;
        pending_frames = 0;
        ++moves;
        if (by_keys) {
            ++key_moves;
            player.swap_by_keys(m, play().cursor_x, play().cursor_y);
        } else {
            player.swap_by_tap(m);
        }
        return true;
    };

    // The first start: no settings file, the defaults.
    player.add({"the main menu after the splash", on_menu_page(shell::MENU_PAGE_MAIN),
                [&] {
                    EXPECT_EQ(game.music_heard_at(), shell::LEVEL_VOLUMES[3]);
                    EXPECT_FALSE(game.muted());
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{});
                    for (std::int32_t key :
                         {SOUND_REMOVE, SOUND_BLAST, SOUND_SELECT, SOUND_CRYSTAL, SOUND_CLICK}) {
                        EXPECT_GE(game.sound()->find_slot(key), 0) << key;
                    }
                    player.tap(l.menu_items[4]);
                    return true;
                },
                5});
    player.add({"the options: music down, sound up, the first tap mode",
                on_menu_page(shell::MENU_PAGE_OPTIONS),
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    EXPECT_EQ(menu().tap_mode, TAP_SELECT);
                    player.tap(l.option_items[0]);
                    player.tap(l.option_items[3]);
                    player.tap(l.option_items[4]);
                    return true;
                },
                5});
    player.add({"the options shown, then left", [&] { return player.idle(); },
                [&] {
                    EXPECT_EQ(menu().music_level, 2);
                    EXPECT_EQ(menu().sound_level, 4);
                    EXPECT_EQ(menu().tap_mode, TAP_DIRECTIONAL);
                    EXPECT_EQ(game.music_heard_at(), shell::LEVEL_VOLUMES[2]) << "heard at once";
                    EXPECT_EQ(game.effect_volume(SOUND_CLICK), shell::LEVEL_VOLUMES[4]);
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>(3, SOUND_CLICK));
                    player.tap(l.option_items[9]);
                    return true;
                },
                5});
    player.add({"an endless lines game", on_menu_page(shell::MENU_PAGE_MAIN),
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    const Bytes file = read_file("korvanes.cfg");  // the page saved on leaving
                    for (std::size_t k = 0; k < 4; ++k) {
                        EXPECT_EQ(le32(file, shell::OPTIONS_OFFSET + 4 * k), OPTIONS_CHOSEN[k]);
                    }
                    player.tap(l.menu_items[0]);
                    return true;
                },
                5});
    player.add({"the level intro, then the help page of a mode never played",
                [&] { return !menu().is_active() && play().state == STATE_HELP; },
                [&] {
                    EXPECT_EQ(play().mode, MODE_ENDLESS_LINES);
                    EXPECT_EQ(play().level, 1);
                    EXPECT_EQ(play().options.tap_mode, TAP_DIRECTIONAL);
                    EXPECT_EQ(game.music_heard_at(), -1) << "no music in play";
                    std::vector<std::int32_t> expected = {SOUND_CLICK};
                    expected.insert(expected.end(), BOARD_SIZE, SOUND_REMOVE);  // columns land
                    EXPECT_EQ(game.take_sounds(), expected);
                    player.tap(l.screen_width / 2, l.screen_height / 2);
                    return true;
                },
                120});
    // Two moves of three with the stylus, the third with the keys.
    player.add({"endless play to the level's end", can_move,
                [&] {
                    const std::vector<std::int32_t> heard = game.take_sounds();
                    sounds.insert(sounds.end(), heard.begin(), heard.end());
                    if (play().level == 2) {
                        return true;
                    }
                    if (moves >= 150) {
                        ADD_FAILURE() << "no level end after " << moves << " moves";
                        return true;
                    }
                    return !make_move(moves % 3 == 2);
                },
                8000});
    player.add({"the level's end was played, and the help button",
                [&] { return can_move() && play().level == 2; },
                [&] {
                    EXPECT_TRUE(saw_level_end);
                    EXPECT_TRUE(saw_swap);
                    EXPECT_GE(key_moves, 1);
                    EXPECT_GE(count_of(sounds, SOUND_REMOVE), moves) << "each move removes";
                    EXPECT_GE(count_of(sounds, SOUND_SELECT), key_moves) << "the cursor's steps";
                    EXPECT_EQ(count_of(sounds, SOUND_CLICK), 0);
                    EXPECT_EQ(play().level_progress, 0);
                    EXPECT_GT(play().score, 0);
                    game.take_sounds();
                    player.tap_button(BUTTON_HELP);
                    return true;
                },
                200});
    player.add({"the help page, left with a tap",
                [&] { return player.idle() && play().state == STATE_HELP; },
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    player.tap(l.screen_width / 2, l.board_top + l.cell_size);
                    return true;
                },
                5});
    std::int32_t progress_before_hint = 0;
    player.add({"a move, then the hint button", can_move,
                [&] {
                    if (hints == 0 && moves % 2 == 1) {
                        return !make_move(false);  // a hint is paid for after a move
                    }
                    game.take_sounds();
                    progress_before_hint = play().level_progress;
                    player.tap_button(BUTTON_HINT);
                    ++hints;
                    return true;
                },
                400});
    player.add({"the hint shown", [&] { return player.idle(); },
                [&] {
                    const GameScreen& s = play();
                    EXPECT_EQ(s.state, STATE_READY);
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    EXPECT_EQ(s.level_progress, std::max(0, progress_before_hint - 1000));
                    EXPECT_TRUE(on_board(s.hint_x, s.hint_y));
                    EXPECT_EQ(s.hint_active, 0) << "the release ends the button's own glow";
                    EXPECT_GE(s.hint_glow_frame, 0);
                    bool in_a_move = false;
                    for (const Move& m : legal_moves(s.board)) {
                        in_a_move = in_a_move || (m.x1 == s.hint_x && m.y1 == s.hint_y) ||
                                    (m.x2 == s.hint_x && m.y2 == s.hint_y);
                    }
                    EXPECT_TRUE(in_a_move) << s.hint_x << "," << s.hint_y;
                    endless_left = seen_game(s);
                    player.tap_button(BUTTON_MENU);
                    return true;
                },
                5});
    player.add({"back in the menu, an action lines game", on_menu_page(shell::MENU_PAGE_MAIN),
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    EXPECT_EQ(game.music_heard_at(), shell::LEVEL_VOLUMES[2]);
                    expect_same_game(game_in_file(read_file("korvanes.cfg"), 1), endless_left);
                    player.tap(l.menu_items[1]);
                    return true;
                },
                5});
    player.add({"its help page, left with a key",
                [&] { return !menu().is_active() && play().state == STATE_HELP; },
                [&] {
                    EXPECT_EQ(play().mode, MODE_ACTION_LINES);
                    game.take_sounds();
                    player.key(plat::KEY_CODE_START);
                    return true;
                },
                120});
    std::int32_t time_before_hint = 0;
    bool hint_given = false;
    int action_hints = 0;
    // A move, then the hint, which costs time after a move, until the time has run out.
    player.add({"action play until the time runs out",
                [&] { return (can_move() || in_box(MSG_GAME_OVER)()) && player.idle(); },
                [&] {
                    if (in_box(MSG_GAME_OVER)()) {
                        return true;
                    }
                    if (hint_given) {
                        EXPECT_LT(play().time_left, time_before_hint) << "a paid hint";
                        hint_given = false;
                        return !make_move(moves % 4 == 1);
                    }
                    if (action_hints >= 40) {
                        ADD_FAILURE() << "the time never ran out";
                        return true;
                    }
                    time_before_hint = play().time_left;
                    hint_given = true;
                    ++action_hints;
                    player.tap_button(BUTTON_HINT);
                    return false;
                },
                3000});
    player.add({"the game-over box: restart", in_box(MSG_GAME_OVER),
                [&] {
                    EXPECT_LT(play().time_left, 0);
                    EXPECT_GT(best[MODE_ACTION_LINES], 0);
                    // the hint that empties the bar lights no button, so its release clicks no more
                    EXPECT_EQ(count_of(game.take_sounds(), SOUND_CLICK), action_hints - 1);
                    player.tap_box_button(MSG_GAME_OVER, 1);
                    return true;
                },
                5});
    player.add({"the new game: a move", playing,
                [&] {
                    const GameScreen& s = play();
                    EXPECT_EQ(s.mode, MODE_ACTION_LINES);
                    EXPECT_EQ(s.level, 1);
                    EXPECT_EQ(s.score, 0);
                    EXPECT_EQ(s.best_score[MODE_ACTION_LINES - 1], best[MODE_ACTION_LINES]);
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>(8, SOUND_REMOVE))
                        << "no help page this time";
                    return make_move(false);
                },
                150});
    player.add({"the menu button", can_move,
                [&] {
                    EXPECT_GT(play().score, 0);
                    action_left = seen_game(play());
                    player.tap_button(BUTTON_MENU);
                    return true;
                },
                150});
    player.add({"the action game picked again", on_menu_page(shell::MENU_PAGE_MAIN),
                [&] {
                    game.take_sounds();
                    player.tap(l.menu_items[1]);
                    return true;
                },
                5});
    player.add({"the box that offers the saved game: continue", in_box(MSG_RESUME_OR_NEW),
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    expect_same_game(seen_game(play()), action_left);
                    player.tap_box_button(MSG_RESUME_OR_NEW, 0);
                    return true;
                },
                5});
    player.add({"the saved game goes on: the exit button", playing,
                [&] {
                    expect_same_game(seen_game(play()), action_left);
                    action_at_exit = seen_game(play());
                    player.tap_button(BUTTON_EXIT);
                    return true;
                },
                5});
    player.add({"the exit box: yes", in_box(MSG_CONFIRM_EXIT),
                [&] {
                    EXPECT_EQ(game.take_sounds(), std::vector<std::int32_t>{SOUND_CLICK});
                    action_at_exit = seen_game(play());
                    player.tap_box_button(MSG_CONFIRM_EXIT, 0);
                    return true;
                },
                5});
    run(&game, &player, 12000, 12 * 60 * 1000);

    // The file holds what the player saw, and nothing else: built here word by word.
    const Bytes file = read_file("korvanes.cfg");
    Bytes expected(shell::SETTINGS_FILE_SIZE, 0);
    for (std::size_t k = 0; k < 4; ++k) {
        menu_test::put_le32(&expected, shell::OPTIONS_OFFSET + 4 * k, OPTIONS_CHOSEN[k]);
    }
    for (std::int32_t mode = 1; mode <= 4; ++mode) {
        const std::size_t m = static_cast<std::size_t>(mode - 1);
        menu_test::put_le32(&expected, shell::BEST_SCORES_OFFSET + 4 * m, best[mode]);
        menu_test::put_le32(&expected, shell::HELP_SHOWN_OFFSET + 4 * m, mode <= 2 ? 1 : 0);
    }
    for (const auto& [mode, seen] :
         {std::pair<std::int32_t, const SeenGame*>{1, &endless_left}, {2, &action_at_exit}}) {
        for (std::size_t i = 0; i < 64; ++i) {
            const std::size_t at = game_at(mode) + shell::SAVED_CELL_SIZE * i;
            menu_test::put_le32(&expected, at, seen->kinds[i]);
            menu_test::put_le32(&expected, at + 4, seen->bombs[i]);
        }
        for (std::size_t k = 0; k < 6; ++k) {
            menu_test::put_le32(&expected, game_at(mode) + shell::SAVED_PROGRESS_OFFSET + 4 * k,
                                seen->progress[k]);
        }
    }
    menu_test::put_le32(&expected, shell::RESUME_MODE_OFFSET, MODE_ACTION_LINES);
    EXPECT_TRUE(same_bytes(file, expected));
    EXPECT_GT(best[MODE_ENDLESS_LINES], 0);
    EXPECT_GT(best[MODE_ACTION_LINES], 0);

    // The second start resumes the game left at exit; the player lets it run out of time,
    // goes to the menu and closes the window there.
    first.reset();
    fresh_device();
    auto again = std::make_unique<Game>();
    Player second(again.get());
    auto play2 = [&]() -> GameScreen& { return *again->game_screen(); };
    auto box2 = [&](MessageKind kind) {
        return [&, kind] {
            return !again->menu_screen()->is_active() && play2().state == STATE_BUSY &&
                   play2().sequence == SEQ_MESSAGE && play2().message == kind;
        };
    };
    second.add({"the saved game with the box that offers it",
                [&] { return !again->menu_screen()->is_active(); },
                [&] {
                    const GameScreen& s = play2();
                    EXPECT_EQ(s.state, STATE_BUSY);
                    EXPECT_EQ(s.sequence, SEQ_MESSAGE);
                    EXPECT_EQ(s.message, MSG_RESUME_OR_MENU);
                    EXPECT_EQ(s.mode, MODE_ACTION_LINES);
                    EXPECT_EQ(s.options.tap_mode, TAP_DIRECTIONAL);
                    EXPECT_EQ(s.best_score[MODE_ACTION_LINES - 1], best[MODE_ACTION_LINES]);
                    expect_same_game(seen_game(s), action_at_exit);
                    EXPECT_EQ(again->music_heard_at(), -1) << "no music with a game to resume";
                    EXPECT_EQ(again->effect_volume(SOUND_REMOVE), shell::LEVEL_VOLUMES[4]);
                    EXPECT_EQ(again->take_sounds(), std::vector<std::int32_t>{});
                    second.tap_box_button(MSG_RESUME_OR_MENU, 0);
                    return true;
                },
                5});
    Move second_move{-1, -1, -1, -1, 0};
    second.add({"a move on it", [&] { return play2().state == STATE_READY && second.idle(); },
                [&] {
                    EXPECT_TRUE(best_move(play2().board, &second_move));
                    second.swap_by_tap(second_move);
                    return true;
                },
                5});
    second.add({"its removal, then a wait until the time has run out",
                [&] { return play2().state == STATE_READY && second.idle(); },
                [&] {
                    EXPECT_NE(kinds_of(play2().board), action_at_exit.kinds);
                    EXPECT_GE(count_of(again->take_sounds(), SOUND_REMOVE), 1);
                    best[MODE_ACTION_LINES] = std::max(best[MODE_ACTION_LINES], play2().score);
                    // At three units a millisecond the bar of level 1 drains in minutes.
                    test::advance_ms(static_cast<std::uint32_t>(play2().time_left / 3 + 1000));
                    return true;
                },
                200});
    second.add({"the game-over box: menu", box2(MSG_GAME_OVER),
                [&] {
                    second.tap_box_button(MSG_GAME_OVER, 0);
                    return true;
                },
                5});
    second.add({"the menu, then the window closed",
                [&] { return again->menu_screen()->is_active() && second.idle(); },
                [&] {
                    test::post_now(test::close_request());
                    return true;
                },
                5});
    run(again.get(), &second, 400, 30 * 60 * 1000);
    // The lost game is gone, and nothing names it for the next start; its best score stays.
    const Bytes after_loss = read_file("korvanes.cfg");
    Bytes expected_after_loss = file;
    menu_test::put_le32(&expected_after_loss,
                        shell::BEST_SCORES_OFFSET + 4 * (MODE_ACTION_LINES - 1),
                        best[MODE_ACTION_LINES]);
    std::fill(expected_after_loss.begin() + static_cast<std::ptrdiff_t>(game_at(MODE_ACTION_LINES)),
              expected_after_loss.begin() +
                  static_cast<std::ptrdiff_t>(game_at(MODE_ACTION_LINES) + shell::SAVED_GAME_SIZE),
              0);
    menu_test::put_le32(&expected_after_loss, shell::RESUME_MODE_OFFSET, 0);
    EXPECT_TRUE(same_bytes(after_loss, expected_after_loss));

    // The third start shows the main menu, not the empty record of the lost game. The player
    // continues the endless game from there, makes a move and closes the window while its
    // pieces still fall.
    again.reset();
    fresh_device();
    auto third_game = std::make_unique<Game>();
    Game& third = *third_game;
    Player third_player(&third);
    auto play3 = [&]() -> GameScreen& { return *third.game_screen(); };
    Move third_move{-1, -1, -1, -1, 0};
    third_player.add({"the main menu", [] { return true; },
                      [&] {
                          EXPECT_TRUE(third.menu_screen()->is_active());
                          EXPECT_EQ(third.menu_screen()->page, shell::MENU_PAGE_MAIN);
                          EXPECT_EQ(third.music_heard_at(), shell::LEVEL_VOLUMES[2]);
                          third_player.tap(l.menu_items[0]);
                          return true;
                      },
                      1});
    third_player.add({"the endless game offered: continue",
                      [&] {
                          return !third.menu_screen()->is_active() &&
                                 play3().sequence == SEQ_MESSAGE &&
                                 play3().message == MSG_RESUME_OR_NEW;
                      },
                      [&] {
                          expect_same_game(seen_game(play3()), endless_left);
                          third_player.tap_box_button(MSG_RESUME_OR_NEW, 0);
                          return true;
                      },
                      5});
    third_player.add({"a move", [&] { return play3().state == STATE_READY && third_player.idle(); },
                      [&] {
                          EXPECT_TRUE(best_move(play3().board, &third_move));
                          third_player.swap_by_tap(third_move);
                          return true;
                      },
                      5});
    third_player.add({"its pieces on their way: the window closed",
                      [&] { return play3().state == STATE_BUSY && play3().sequence == SEQ_REMOVE; },
                      [&] {
                          test::post_now(test::close_request());
                          return true;
                      },
                      20});
    run(&third, &third_player, 400, 60000);
    // The game was played out and saved at rest, and is named for the next start.
    const SeenGame closed_in_play = third.last_saved;
    ASSERT_EQ(closed_in_play.kinds.size(), 64u);
    for (std::int32_t kind : closed_in_play.kinds) {
        EXPECT_TRUE(kind >= 0 && kind <= PIECE_CRYSTAL) << "a hole in the saved board: " << kind;
    }
    EXPECT_GT(closed_in_play.progress[1], endless_left.progress[1]) << "the move scored";
    best[MODE_ENDLESS_LINES] = std::max(best[MODE_ENDLESS_LINES], closed_in_play.progress[1]);
    const Bytes after_close = read_file("korvanes.cfg");
    Bytes expected_after_close = after_loss;
    menu_test::put_le32(&expected_after_close, shell::BEST_SCORES_OFFSET, best[MODE_ENDLESS_LINES]);
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t at = game_at(MODE_ENDLESS_LINES) + shell::SAVED_CELL_SIZE * i;
        menu_test::put_le32(&expected_after_close, at, closed_in_play.kinds[i]);
        menu_test::put_le32(&expected_after_close, at + 4, closed_in_play.bombs[i]);
    }
    for (std::size_t k = 0; k < 6; ++k) {
        menu_test::put_le32(&expected_after_close,
                            game_at(MODE_ENDLESS_LINES) + shell::SAVED_PROGRESS_OFFSET + 4 * k,
                            closed_in_play.progress[k]);
    }
    menu_test::put_le32(&expected_after_close, shell::RESUME_MODE_OFFSET, MODE_ENDLESS_LINES);
    EXPECT_TRUE(same_bytes(after_close, expected_after_close));
    third_game.reset();

    // The fourth start is closed in its first frames, before the settings are read: the file
    // is left as it was.
    fresh_device();
    {
        Game fourth;
        Player nobody(&fourth);
        test::at_flip(1, test::close_request());
        run(&fourth, &nobody, 20, 10000);
        EXPECT_FALSE(fourth.running());
    }
    EXPECT_TRUE(same_bytes(read_file("korvanes.cfg"), after_close));

    // The fifth start finds every setting and the game closed in play, and offers it; the
    // window is closed under its box, which leaves the file as it was once more.
    fresh_device();
    Game fifth;
    Player fifth_player(&fifth);
    fifth_player.add(
        {"the game closed in play, offered", [&] { return !fifth.menu_screen()->is_active(); },
         [&] {
             const GameScreen& s = *fifth.game_screen();
             EXPECT_EQ(s.message, MSG_RESUME_OR_MENU);
             EXPECT_EQ(s.mode, MODE_ENDLESS_LINES);
             EXPECT_EQ((std::array<std::int32_t, 4>{s.options.sound_level, s.options.music_level,
                                                    s.options.tap_mode, s.options.detail_level}),
                       OPTIONS_CHOSEN);
             EXPECT_EQ(s.best_score[MODE_ENDLESS_LINES - 1], best[MODE_ENDLESS_LINES]);
             expect_same_game(seen_game(s), closed_in_play);
             test::post_now(test::close_request());
             return true;
         },
         5});
    run(&fifth, &fifth_player, 400, 60000);
    const Bytes after = read_file("korvanes.cfg");
    EXPECT_TRUE(same_bytes(after, after_close));

    // What the program of the other size reads: this program's file, kept beside the test.
    if (std::getenv("KORV_UPDATE_GOLDEN") != nullptr) {
        // Written beside and moved into place: the other program's test may be reading it.
        const std::string kept = kept_file(is_vga());
        {
            std::ofstream out(kept + ".new", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(after.data()),
                      static_cast<std::streamsize>(after.size()));
            ASSERT_TRUE(out.good());
        }
        std::filesystem::rename(kept + ".new", kept);
    } else {
        EXPECT_TRUE(same_bytes(after, read_path(kept_file(is_vga()))))
            << "the replay's file changed; KORV_UPDATE_GOLDEN=1 keeps the new one";
    }
}

// The file the other program wrote at the end of its replay starts this program on the game
// it holds, and comes back byte for byte when the window is closed.
TEST_F(GameReplay, TheFileTheOtherProgramWroteIsReadUnchanged) {
    const Bytes file = read_path(kept_file(!is_vga()));
    ASSERT_EQ(file.size(), shell::SETTINGS_FILE_SIZE) << kept_file(!is_vga());
    write_file("korvanes.cfg", file);
    fresh_device();
    Game game;
    Player player(&game);
    const std::int32_t mode = le32(file, shell::RESUME_MODE_OFFSET);
    player.add({"the other program's game, as it left it",
                [&] { return !game.menu_screen()->is_active(); },
                [&] {
                    const GameScreen& s = *game.game_screen();
                    EXPECT_EQ(s.message, MSG_RESUME_OR_MENU);
                    EXPECT_EQ(s.mode, mode);
                    EXPECT_EQ(
                        (std::array<std::int32_t, 4>{s.options.sound_level, s.options.music_level,
                                                     s.options.tap_mode, s.options.detail_level}),
                        OPTIONS_CHOSEN);
                    EXPECT_EQ(s.best_score[mode - 1],
                              le32(file, shell::BEST_SCORES_OFFSET + 4 * (mode - 1)));
                    expect_same_game(seen_game(s), game_in_file(file, mode));
                    player.tap_box_button(MSG_RESUME_OR_MENU, 1);  // to the menu
                    return true;
                },
                5});
    player.add({"the menu, with the other program's options",
                [&] { return game.menu_screen()->is_active() && player.idle(); },
                [&] {
                    EXPECT_EQ(game.music_heard_at(), shell::LEVEL_VOLUMES[OPTIONS_CHOSEN[1]]);
                    test::post_now(test::close_request());
                    return true;
                },
                5});
    run(&game, &player, 200, 30000);
    EXPECT_TRUE(same_bytes(read_file("korvanes.cfg"), file));
}

}  // namespace
}  // namespace game_replay

// The soak: the whole program, headless, for many frames of random stylus, key and window events
// from fixed seeds, at the screen size this test program was linked with. Every frame checks what
// must always hold of the play screen; every session ends by quitting, and the korvanes.cfg it
// wrote must hold the game as the screen had it, which the next session then resumes.
//
// KORV_SOAK_FRAMES sets the frames of each seed's run (make soak); without it the run is short
// enough for every make test, shorter still under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "play/game_screen.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"
#include "shell/settings_store.h"
#include "tests/menu/menu_app.h"

namespace soak_test {
namespace {

namespace test = plat::test;
using menu_test::Bytes;
using menu_test::le32;
using namespace play;

// Nine seeds cover each pairing of three tap modes and three detail levels once: seed 5 plays tap
// mode 1 + 5 % 3 = 3 at detail level 1 + 5 / 3 = 2.
constexpr int SEED_COUNT = 9;  // seed k plays tap mode 1 + k % 3 at detail level 1 + (k / 3)
// A run longer than this must have met every state, sequence and box.
constexpr int FULL_COVERAGE_FRAMES = 50000;

// An unset, empty, non-numeric or out-of-range value falls back to the built-in default. The upper
// bound keeps the number well inside an int, as later sums add to it.
int frames_per_run() {
    const char* text = std::getenv("KORV_SOAK_FRAMES");
    if (text != nullptr && *text != '\0') {
        const long frames = std::strtol(text, nullptr, 10);
        if (frames > 0 && frames < 100000000) {
            return static_cast<int>(frames);
        }
    }
    return KORV_SOAK_DEFAULT_FRAMES;
}

// The game on the screen as korvanes.cfg keeps it.
SavedGame game_of(const GameScreen& s) {
    SavedGame g = {};
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        // Only the kind and the bomb of a cell are kept in the file, so the rest of the cell's
        // state is left out of every comparison.
        g.saved_cells[i] = {s.board[i].kind, s.board[i].bomb};
    }
    g.progress = s.progress();
    return g;
}

// The parts of korvanes.cfg that the soak compares, read by the test itself from the raw bytes and
// not through the program's own loading code.
struct Settings {
    std::int32_t options[4];  // sound, music, tap mode, detail level
    std::int32_t best[MODE_COUNT];
    SavedGame games[MODE_COUNT];
    std::int32_t resume_mode;
};

// Reads little-endian 32-bit numbers at the store's offsets. The file must have its full size,
// since the length is not checked here.
Settings settings_of(const Bytes& file) {
    Settings s = {};
    for (std::size_t k = 0; k < 4; ++k) {
        s.options[k] = le32(file, shell::OPTIONS_OFFSET + 4 * k);
    }
    for (std::size_t m = 0; m < MODE_COUNT; ++m) {
        s.best[m] = le32(file, shell::BEST_SCORES_OFFSET + 4 * m);
        const std::size_t base = shell::SAVED_GAMES_OFFSET + shell::SAVED_GAME_SIZE * m;
        for (std::size_t i = 0; i < BOARD_CELLS; ++i) {
            const std::size_t at = base + shell::SAVED_CELL_SIZE * i;
            // A saved cell starts with two numbers, the kind at byte 0 and the bomb at byte 4.
            s.games[m].saved_cells[i] = {le32(file, at), le32(file, at + 4)};
        }
        std::size_t at = base + shell::SAVED_PROGRESS_OFFSET;
        // Walks the progress members through pointers to members, so the order of PROGRESS_FIELDS
        // must be the order in the file, four bytes each.
        for (auto field : PROGRESS_FIELDS) {
            s.games[m].progress.*field = le32(file, at);
            at += 4;
        }
    }
    s.resume_mode = le32(file, shell::RESUME_MODE_OFFSET);
    return s;
}

bool is_sequence(SequenceKind k) {
    return k == SEQ_SWAP || k == SEQ_FALL || k == SEQ_REMOVE || k == SEQ_LEVEL_INTRO ||
           k == SEQ_LEVEL_END || k == SEQ_MESSAGE;
}

// A swap of two side-by-side pieces that the rules take: a crystal moved onto a piece, or one
// that lines up three of a colour.
bool swap_takes(const std::int32_t kinds[BOARD_CELLS], std::int32_t a, std::int32_t b) {
    // A negative kind is a cell without a piece, and there is nothing to swap with.
    if (kinds[a] < 0 || kinds[b] < 0) {
        return false;
    }
    // True when exactly one of the two is a crystal. A pair of crystals goes on to the line test
    // instead.
    if ((kinds[a] == PIECE_CRYSTAL) != (kinds[b] == PIECE_CRYSTAL)) {
        return true;
    }
    // The swap is tried on a copy, as the caller goes on testing other pairs against the same
    // board.
    std::int32_t k[BOARD_CELLS];
    std::copy(kinds, kinds + BOARD_CELLS, k);
    std::swap(k[a], k[b]);
    // Either piece can make the line at its new place, so both ends of the swap are tested.
    for (std::int32_t c : {a, b}) {
        const std::int32_t x = c % BOARD_SIZE;
        const std::int32_t y = c / BOARD_SIZE;
        // Only the plain colours line up; other kinds cannot start a run.
        if (k[c] < 0 || k[c] >= COLOUR_COUNT) {
            continue;
        }
        // The count includes the cell itself: equal pieces at x - 1 and x + 1 make 1 + 1 + 1 = 3,
        // which is enough. Row and column are counted apart, so two and two in an L shape do not
        // add up.
        std::int32_t run_x = 1;
        for (std::int32_t i = x - 1; i >= 0 && k[i + BOARD_SIZE * y] == k[c]; --i)
            ++run_x;
        for (std::int32_t i = x + 1; i < BOARD_SIZE && k[i + BOARD_SIZE * y] == k[c]; ++i)
            ++run_x;
        std::int32_t run_y = 1;
        for (std::int32_t j = y - 1; j >= 0 && k[x + BOARD_SIZE * j] == k[c]; --j)
            ++run_y;
        for (std::int32_t j = y + 1; j < BOARD_SIZE && k[x + BOARD_SIZE * j] == k[c]; ++j)
            ++run_y;
        if (run_x >= 3 || run_y >= 3) {
            return true;
        }
    }
    return false;
}

// Multiplying after each xor makes the result depend on where a pixel stands as well as on its
// value. The unsigned product wraps, which is well defined.
std::uint64_t hash_of(const kit::Surface* s) {
    std::uint64_t h = 1469598103934665603ull;
    // Widened before multiplying, so the pixel count is not limited by the 32-bit range.
    const std::size_t n =
        static_cast<std::size_t>(s->width()) * static_cast<std::size_t>(s->height());
    for (std::size_t i = 0; i < n; ++i) {
        h = (h ^ s->pixel_565(static_cast<std::int64_t>(i))) * 1099511628211ull;
    }
    return h;
}

// The game, telling the soak what it saves and what its screens hold as it ends.
class SoakApp : public shell::GameApp {
  public:
    SoakApp() : GameApp(shell::game_config(plat::program_instance())) {}
    bool running() const { return running_ != 0; }
    bool in_menu() const { return menu_is_active(); }

    // The base class stores first; then the whole game is copied from the screen, as the progress
    // handed in has no board. Modes count from 1 and the arrays from 0, hence mode - 1.
    void store_saved_progress(std::int32_t mode, const GameProgress& progress) override {
        GameApp::store_saved_progress(mode, progress);
        if (is_game_mode(mode) && game_screen() != nullptr) {
            saved[mode - 1] = game_of(*game_screen());
            saved_as[mode - 1] = SAVED;
        }
    }
    void discard_saved_game(std::int32_t mode) override {
        GameApp::discard_saved_game(mode);
        if (is_game_mode(mode)) {
            // A later save sets this back to SAVED, so the mark tells the last thing done to the
            // mode's game, which is what the file must show.
            saved_as[mode - 1] = CLEARED;
        }
    }
    void store_resume_mode(std::int32_t mode) override {
        GameApp::store_resume_mode(mode);
        resume_mode = mode;
    }
    // Everything is copied before the base class's on_destroy runs, while the screen can still be
    // read. The copies outlive the run, and run_session compares them with the file.
    kit::Result on_destroy() override {
        if (game_screen() != nullptr) {
            final_screen_seen = true;
            final_options = game_screen()->options;
            final_game = game_of(*game_screen());
            final_mode = game_screen()->mode;
            std::copy(std::begin(game_screen()->best_score), std::end(game_screen()->best_score),
                      std::begin(final_best));
            // The last chance to check the pictures while the screens that own them are still
            // there.
            if (before_destroy) {
                before_destroy();
            }
        }
        return GameApp::on_destroy();
    }

    // What this session did to each mode's saved game: AS_BEFORE means neither stored nor
    // discarded, so the file must hold what it held at the start.
    enum SavedAs { AS_BEFORE, SAVED, CLEARED };
    SavedAs saved_as[MODE_COUNT] = {AS_BEFORE, AS_BEFORE, AS_BEFORE, AS_BEFORE};
    SavedGame saved[MODE_COUNT] = {};
    std::int32_t resume_mode = -1;  // -1: not stored in this session
    bool final_screen_seen = false;
    GameOptions final_options = {};
    SavedGame final_game = {};
    GameMode final_mode = 0;
    std::int32_t final_best[MODE_COUNT] = {};
    std::function<void()> before_destroy;
};

// Plays one seed as a chain of sessions that share a korvanes.cfg. For each session run_session
// starts a SoakApp, and the backend's flip callback calls on_frame after every frame. That checks
// the screens first and then posts the input for the frames to come, from random_input until the
// frame budget is used up and from closing_input after that. When the program has ended,
// run_session compares the file with what the application copied on its way out.
class SoakRun : public menu_test::ProgramFolder, public ::testing::WithParamInterface<int> {
  protected:
    void run_soak();

  private:
    // One program start to its end; false when it did not end by quitting.
    void run_session();
    void on_frame(int flip);
    void check_play_screen(const GameScreen& s);
    void check_surfaces();
    void collect_surfaces();
    void random_input();
    void closing_input();
    void smart_move(const GameScreen& s);
    void tap(std::int32_t x, std::int32_t y) {
        test::post_now(test::stylus_down(x, y));
        test::post_now(test::stylus_up(x, y));
    }
    void tap_rect(const layout::LayoutRect& r) { tap(r.x + r.w / 2, r.y + r.h / 2); }
    // Kinds count from 1 and the table from 0. The button's rectangle is relative to the box, so
    // the box's own corner is added.
    void tap_box_button(MessageKind kind, int button) {
        const layout::LayoutRect& b = l_.box_buttons[kind - 1][button];
        tap(l_.box_x[kind - 1] + b.x + b.w / 2, l_.box_top + b.y + b.h / 2);
    }
    void tap_bar_button(int button) {
        tap(l_.button_x[button] + l_.button_width / 2, l_.button_y + l_.button_height / 2);
    }
    void random_point(std::int32_t& x, std::int32_t& y);
    void target_point(std::int32_t& x, std::int32_t& y);
    // Gives 0 to n - 1; n must be above zero, as it divides. Every draw advances the one
    // generator, so adding or removing a draw changes the rest of the seed's run.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    // The sequence a uniform_real_distribution gives is left to the library, so a seed repeats its
    // run exactly only with the same standard library.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    void reach(const std::string& what) { ++reached_[what]; }
    // Counts every fault but reports only the first twenty, since one broken rule would otherwise
    // fail on every frame. At twenty, run_soak also starts no further session.
    void fault(const std::string& what) {
        ++faults_;
        if (faults_ <= 20) {
            ADD_FAILURE() << what << " (seed " << GetParam() << ", frame " << total_frames_
                          << ", session " << sessions_ << ")";
        }
    }

    const layout::ScreenLayout& l_ = layout::game_layout();
    std::mt19937 rng_;
    // Frames for the seed as a whole; total_frames_ counts towards it over all sessions.
    int budget_ = 0;
    int total_frames_ = 0;
    int sessions_ = 0;
    int faults_ = 0;
    std::map<std::string, int> reached_;
    // Points at the local application of run_session and is null between sessions, so the helpers
    // that use it work only from the flip callback.
    SoakApp* app_ = nullptr;
    bool closing_ = false;
    // Drawn once when closing starts, so that the way out stays the same from frame to frame.
    bool close_via_box_ = false;
    int closing_frames_ = 0;
    // The input's moods, changed now and then: how busy, and how well it plays.
    double event_rate_ = 0.1;
    // How often a swap that the rules take is made: the chance per frame is a quarter of this
    // while the screen waits for a move.
    double skill_ = 0.1;
    int mood_frames_ = 0;  // counts down to the next mood
    bool stylus_held_ = false;
    int stylus_release_in_ = 0;
    std::int32_t stylus_x_ = 0;
    std::int32_t stylus_y_ = 0;
    std::vector<std::pair<std::uint32_t, int>> keys_held_;  // key, frames to its release
    std::string last_place_;
    // What the screen holds that must stay: the removal order and the best scores.
    bool order_seen_ = false;
    CellPosition order_[BOARD_CELLS] = {};
    // The best scores at the last frame of this session, from 0 at its start, while best_ever_
    // holds the highest seen over all sessions of the seed.
    std::int32_t session_best_[MODE_COUNT] = {};
    std::int32_t best_ever_[MODE_COUNT] = {};
    // The surfaces the screens draw from, with the hash of their pixels once loaded.
    std::vector<std::pair<const kit::Surface*, std::uint64_t>> surfaces_;
    // korvanes.cfg as the session found it, and whether its game has been seen resumed.
    Settings before_ = {};
    bool resume_checked_ = false;
};

void SoakRun::random_point(std::int32_t& x, std::int32_t& y) {
    const std::int32_t w = l_.screen_width;
    const std::int32_t h = l_.screen_height;
    // Of twenty draws, fourteen fall on the screen, four at or near a border and two in the wide
    // range: 70, 20 and 10 percent.
    const int where = below(20);
    if (where < 14) {  // anywhere on the screen
        x = below(w);
        y = below(h);
    } else if (where < 18) {  // a border pixel, or the one just past it
        // Here w is the first column past the right edge and w - 1 the last one on the screen, so
        // both sides of each limit are tried.
        const std::int32_t xs[] = {-1, 0, w - 1, w};
        const std::int32_t ys[] = {-1, 0, h - 1, h};
        x = chance(0.5) ? xs[below(4)] : below(w);
        y = chance(0.5) ? ys[below(4)] : below(h);
    } else {  // far outside
        // Runs from -2w to 2w: for a width of 480 it is 0..1920 less 960, so -960..960. Some of
        // these points still land on the screen.
        x = below(4 * w + 1) - 2 * w;
        y = below(4 * h + 1) - 2 * h;
    }
}

// Mostly where something answers on the page shown, so the run gets everywhere.
void SoakRun::target_point(std::int32_t& x, std::int32_t& y) {
    // Sets a random point first, so each path below that picks no target still leaves x and y
    // usable.
    random_point(x, y);
    if (!app_->running() || chance(0.3)) {
        return;
    }
    // Picks a point anywhere in the rectangle, not its middle. The guard keeps an empty rectangle
    // from making below() divide by zero.
    auto centre = [&](const layout::LayoutRect& r) {
        x = r.x + below(r.w > 0 ? r.w : 1);
        y = r.y + below(r.h > 0 ? r.h : 1);
    };
    if (app_->in_menu()) {
        const shell::MenuScreen& menu = *app_->menu_screen();
        if (menu.page == shell::MENU_PAGE_OPTIONS) {
            centre(l_.option_items[below(shell::OPTION_ITEM_COUNT)]);
        } else {
            // The modes often, the options now and then, the exit item seldom.
            const int pick = below(1000);
            // Picks 0 to 799 go to the four modes, 800 to 996 to item 4 and the last three to item
            // 5, so the exit item has a chance of 0.3 percent.
            centre(l_.menu_items[pick < 800 ? pick % 4 : (pick < 997 ? 4 : 5)]);
        }
        return;
    }
    const GameScreen& s = *app_->game_screen();
    // The message number indexes the box tables below, so it is tested against both ends before
    // use.
    if (s.state == STATE_BUSY && s.sequence == SEQ_MESSAGE && is_game_mode(s.mode) &&
        s.message >= MSG_CONFIRM_EXIT && s.message <= MSG_RESUME_OR_MENU) {
        // The exit box's "YES" ends the program and "NEW" drops the game: both seldom.
        const int button =
            s.message == MSG_CONFIRM_EXIT
                ? (chance(0.03) ? 0 : 1)
                : (s.message == MSG_RESUME_OR_NEW ? (chance(0.2) ? 1 : 0) : below(2));
        const layout::LayoutRect& b = l_.box_buttons[s.message - 1][button];
        // The + 1 lets the point fall on the pixel just past the button's width and height, so its
        // far edge is tried too.
        x = l_.box_x[s.message - 1] + b.x + below(b.w + 1);
        y = l_.box_top + b.y + below(b.h + 1);
        return;
    }
    if (s.state == STATE_READY || s.state == STATE_PICKED) {
        // About a third of the points go to the button bar, the rest to a cell of the board. In
        // help and in sequences without a box the random point stands.
        if (chance(0.35)) {
            const int pick = below(100);
            // The shares are 10 percent menu, 30 help, 35 hint and 25 exit.
            const int button =
                pick < 10 ? BUTTON_MENU
                          : (pick < 40 ? BUTTON_HELP : (pick < 75 ? BUTTON_HINT : BUTTON_EXIT));
            x = l_.button_x[button] + below(l_.button_width);
            y = l_.button_y + below(l_.button_height);
        } else {
            x = below(BOARD_SIZE * l_.cell_size);
            y = l_.board_top + below(BOARD_SIZE * l_.cell_size);
        }
    }
}

// A swap that the rules take, made as the tap mode in force makes it.
void SoakRun::smart_move(const GameScreen& s) {
    std::int32_t kinds[BOARD_CELLS];
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        kinds[i] = s.board[i].kind;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> moves;
    for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
        // Only the right and the lower neighbour are tried, so each pair is listed once. The
        // column test keeps the last cell of a row from pairing with the first of the next.
        if (i % BOARD_SIZE < BOARD_SIZE - 1 && swap_takes(kinds, i, i + 1)) {
            moves.emplace_back(i, i + 1);
        }
        if (i / BOARD_SIZE < BOARD_SIZE - 1 && swap_takes(kinds, i, i + BOARD_SIZE)) {
            moves.emplace_back(i, i + BOARD_SIZE);
        }
    }
    // below(0) would divide by zero, so an empty list must leave here.
    if (moves.empty()) {
        return;
    }
    auto move = moves[static_cast<std::size_t>(below(static_cast<int>(moves.size())))];
    // Either piece may be the one touched first, so the move is made in both directions over time.
    if (chance(0.5)) {
        std::swap(move.first, move.second);
    }
    const std::int32_t c = l_.cell_size;
    const std::int32_t ax = move.first % BOARD_SIZE;
    const std::int32_t ay = move.first / BOARD_SIZE;
    // One of dx and dy is 1 or -1 and the other 0, as the cells are neighbours; they point from
    // the first cell to its partner.
    const std::int32_t dx = move.second % BOARD_SIZE - ax;
    const std::int32_t dy = move.second / BOARD_SIZE - ay;
    const std::int32_t left = ax * c;
    const std::int32_t top = l_.board_top + ay * c;
    reach("smart moves");
    switch (s.options.tap_mode) {
        case TAP_DIRECTIONAL:  // a tap in the quarter of the cell that faces the partner
            // Stops three pixels short of half a cell: with a cell of 60 and the partner on the
            // right, the tap is at 30 + 27 = 57 from the left edge, still inside the cell.
            tap(left + c / 2 + dx * (c / 2 - 3), top + c / 2 + dy * (c / 2 - 3));
            break;
        case TAP_DRAG:
            // Presses at the middle of the first cell, moves half a cell towards the partner and
            // lets go at the partner's middle.
            test::post_now(test::stylus_down(left + c / 2, top + c / 2));
            test::post_now(test::stylus_move(left + c / 2 + dx * c / 2, top + c / 2 + dy * c / 2));
            test::post_now(test::stylus_up(left + c / 2 + dx * c, top + c / 2 + dy * c));
            break;
        default:
            // Two taps, first on one piece and then on its partner.
            tap(left + c / 2, top + c / 2);
            tap(left + c / 2 + dx * c, top + c / 2 + dy * c);
            break;
    }
}

// Posts one frame's input in a fixed order: a new mood when the old one has run out, releases that
// are due, perhaps a good move, then the loose events. Several may be posted in one frame, so the
// program has to cope with input that arrives in bursts.
void SoakRun::random_input() {
    // The counter starts at 0, so the very first call takes it to -1, while later moods end at
    // exactly 0. That is how the line below knows the first mood of the seed.
    if (--mood_frames_ <= 0) {
        const double rates[] = {0.0, 0.02, 0.1, 0.3, 1.5};
        const double skills[] = {0.0, 0.05, 0.3, 1.0};
        // The first mood is a lively one, so that even a short run gets to play.
        event_rate_ = mood_frames_ == -1 ? rates[1 + below(4)] : rates[below(5)];
        skill_ = skills[below(4)];
        // A mood lasts 50 to 849 frames, but full skill up to 3049, long enough to get on to
        // higher levels.
        mood_frames_ = 50 + below(skill_ >= 1.0 ? 3000 : 800);
    }
    // Held keys and the held stylus come up when their time is over.
    for (auto it = keys_held_.begin(); it != keys_held_.end();) {
        if (--it->second <= 0) {
            test::post_now(test::key_up(it->first));
            // erase returns the entry after the removed one, so the iterator is advanced only in
            // the other branch.
            it = keys_held_.erase(it);
        } else {
            ++it;
        }
    }
    if (stylus_held_) {
        if (chance(0.5)) {
            // Moves by up to one cell either way on each axis. Nothing holds the point on the
            // screen, so a drag may wander off it and be released there.
            stylus_x_ += below(2 * l_.cell_size + 1) - l_.cell_size;
            stylus_y_ += below(2 * l_.cell_size + 1) - l_.cell_size;
            test::post_now(test::stylus_move(stylus_x_, stylus_y_));
        }
        if (--stylus_release_in_ <= 0) {
            test::post_now(test::stylus_up(stylus_x_, stylus_y_));
            stylus_held_ = false;
        }
    }
    if (app_->running() && !app_->in_menu()) {
        const GameScreen& s = *app_->game_screen();
        // Swaps are made only when the screen waits for one. With full skill that is one frame in
        // four; with skill 0 it is none.
        if ((s.state == STATE_READY || s.state == STATE_PICKED) && chance(skill_ * 0.25)) {
            smart_move(s);
        }
    }
    // A whole number of events, and one more at the rate's fraction.
    int events = static_cast<int>(event_rate_);
    // A rate of 1.5 gives one event for certain and a second in half of the frames; 0.02 gives one
    // event in about fifty frames.
    if (chance(event_rate_ - events)) {
        ++events;
    }
    static const std::uint32_t device_keys[] = {
        plat::KEY_CODE_UP,    plat::KEY_CODE_DOWN, plat::KEY_CODE_LEFT, plat::KEY_CODE_RIGHT,
        plat::KEY_CODE_START, plat::KEY_CODE_A,    plat::KEY_CODE_B,    plat::KEY_CODE_C};
    for (int e = 0; e < events; ++e) {
        const int kind = below(100);
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Of a hundred events, 50 are taps, 10 start a held press, 5 are stray stylus messages, 30
        // are keys, 2 send the program away and 3 activate it.
        if (kind < 50) {
            target_point(x, y);
            tap(x, y);
        } else if (kind < 60) {
            // There is one stylus, so an event that would press it again while held does nothing.
            if (!stylus_held_) {
                target_point(stylus_x_, stylus_y_);
                test::post_now(test::stylus_down(stylus_x_, stylus_y_));
                stylus_held_ = true;
                stylus_release_in_ = 1 + below(30);
            }
        } else if (kind < 65) {  // a lone move or release, as after a press lost elsewhere
            random_point(x, y);
            test::post_now(chance(0.5) ? test::stylus_move(x, y) : test::stylus_up(x, y));
        } else if (kind < 95) {
            // Four in five are keys the device has; the rest are codes from 0 to 0xFF, most of
            // which mean nothing to the game.
            const std::uint32_t key =
                chance(0.8) ? device_keys[below(8)] : static_cast<std::uint32_t>(below(0x100));
            const int how = below(10);
            if (how < 6) {
                test::post_now(test::key_down(key));
                test::post_now(test::key_up(key));
            } else if (how < 8) {
                test::post_now(test::key_down(key));
                // The repeat follows the press at once, as from a key that stays down.
                test::post_now(test::key_down(key, true));
                keys_held_.emplace_back(key, 1 + below(20));
            } else {
                // A release or a repeat without a press just before it, which must do no harm.
                test::post_now(chance(0.5) ? test::key_up(key) : test::key_down(key, true));
            }
        } else if (kind < 97) {
            // Away from the game for a while; the system brings it back.
            reach("deactivated");
            test::post_now(test::activate(false));
            // The return is set by the clock, 50 to 5049 ticks on, and not by a flip count, so it
            // does not depend on frames being shown meanwhile.
            test::at_tick(plat::tick_count() + 50 + static_cast<std::uint32_t>(below(5000)),
                          test::activate(true));
        } else {
            // Comes without a matching deactivation, so it either repeats what already holds or
            // ends an absence early.
            test::post_now(test::activate(true));
        }
    }
}

// The way out: to the exit box and its "YES", or to the menu and its exit item.
void SoakRun::closing_input() {
    ++closing_frames_;
    // Nothing may stay pressed on the way out, or a later tap would begin with the stylus already
    // down.
    if (stylus_held_) {
        test::post_now(test::stylus_up(stylus_x_, stylus_y_));
        stylus_held_ = false;
    }
    for (const auto& held : keys_held_) {
        test::post_now(test::key_up(held.first));
    }
    keys_held_.clear();
    // Acts on every third frame only, so that the screen has time to answer a tap before the next
    // one is chosen from its state.
    if (!app_->running() || closing_frames_ % 3 != 0) {
        return;
    }
    if (app_->in_menu()) {
        const shell::MenuScreen& menu = *app_->menu_screen();
        if (menu.page == shell::MENU_PAGE_OPTIONS) {
            // The last item of the options page is tapped to leave it, as the way out goes on from
            // the main page.
            tap_rect(l_.option_items[shell::OPTION_ITEM_COUNT - 1]);
        } else {
            // The exit box belongs to the play screen, so that way out first has to enter one of
            // the four modes; the other takes the exit item at once.
            tap_rect(l_.menu_items[close_via_box_ ? below(4) : 5]);
        }
        return;
    }
    const GameScreen& s = *app_->game_screen();
    if (s.state == STATE_HELP) {
        tap(l_.screen_width / 2, l_.screen_height / 2);
    } else if (s.state == STATE_READY || s.state == STATE_PICKED) {
        // Goes either for the exit box or back to the menu. While pieces swap or fall nothing is
        // tapped, and a later call finds the screen ready.
        tap_bar_button(close_via_box_ ? BUTTON_EXIT : BUTTON_MENU);
    } else if (s.state == STATE_BUSY && s.sequence == SEQ_MESSAGE) {
        switch (s.message) {
            case MSG_CONFIRM_EXIT:
                tap_box_button(s.message, close_via_box_ ? 0 : 1);
                break;
            case MSG_GAME_OVER:
                tap_box_button(s.message, close_via_box_ ? 1 : 0);  // "RESTART" or "MENU"
                break;
            default:  // "CONTINUE"
                tap_box_button(s.message, 0);
                break;
        }
    }
}

// Checks what must hold in any frame of the play screen and, more strictly, what must hold when it
// waits for a move. It only reads the screen; problems go to fault(), so one bad frame does not
// hide the next.
void SoakRun::check_play_screen(const GameScreen& s) {
    const bool busy = s.state == STATE_BUSY;
    if (!busy && s.state != STATE_READY && s.state != STATE_PICKED && s.state != STATE_HELP) {
        fault("state " + std::to_string(s.state) + " is none of the play states");
    }
    if (busy && !is_sequence(s.sequence)) {
        fault("busy with no sequence running (sequence " + std::to_string(s.sequence) + ")");
    }
    // No cell is written as -1 in both coordinates. One coordinate set and the other not is a
    // fault, as is a cell off the board.
    const bool picked_ok =
        on_board(s.picked_x, s.picked_y) || (s.picked_x == -1 && s.picked_y == -1);
    const bool partner_ok =
        on_board(s.partner_x, s.partner_y) || (s.partner_x == -1 && s.partner_y == -1);
    if (!picked_ok || !partner_ok) {
        std::ostringstream text;
        text << "picked (" << s.picked_x << ", " << s.picked_y << ") partner (" << s.partner_x
             << ", " << s.partner_y << ") not on the board nor none";
        fault(text.str());
    }
    if (s.state == STATE_PICKED && !on_board(s.picked_x, s.picked_y)) {
        fault("picked state without a picked cell");
    }
    bool seen[BOARD_CELLS] = {};
    bool permutation = true;
    for (const CellPosition& p : s.removal_order) {
        // The bounds test comes first, since it protects the index into seen. As many entries as
        // cells, all on the board and none repeated, means that every cell comes exactly once.
        if (!on_board(p.x, p.y) || seen[p.x + BOARD_SIZE * p.y]) {
            permutation = false;
            break;
        }
        seen[p.x + BOARD_SIZE * p.y] = true;
    }
    if (!permutation) {
        fault("the removal order is no permutation of the cells");
    } else if (!order_seen_) {
        // The first valid order of a session is the reference for the rest of it; the next session
        // may have another.
        std::copy(std::begin(s.removal_order), std::end(s.removal_order), std::begin(order_));
        order_seen_ = true;
    } else {
        for (std::int32_t i = 0; i < BOARD_CELLS; ++i) {
            if (order_[i].x != s.removal_order[i].x || order_[i].y != s.removal_order[i].y) {
                fault("the removal order changed during the run");
                break;
            }
        }
    }
    // Kept in the same map as the counts so that it appears in the report, but it is a maximum and
    // not a number of visits.
    reached_["most particles"] = std::max(reached_["most particles"], s.particle_count);
    if (s.particle_count < 0 || s.particle_count > PARTICLE_POOL_SIZE) {
        fault("particle count " + std::to_string(s.particle_count));
    }
    // Gaps and standing matches are normal while a sequence runs, so these tests wait until the
    // board is at rest.
    if (s.state == STATE_READY) {
        bool full = true;
        for (const BoardCell& cell : s.board) {
            full = full && cell.kind >= 0 && cell.kind <= PIECE_CRYSTAL;
        }
        if (!full) {
            fault("ready with a board that is not full");
        } else {
            // Matches and moves are looked for only on a full board, as a gap has already been
            // reported.
            for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
                for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
                    if (s.forms_match_at(s.board, x, y) != 0) {
                        fault("ready with a match standing at (" + std::to_string(x) + ", " +
                              std::to_string(y) + ")");
                        // Ends the outer loop too, so one bad board gives one fault and not one
                        // per cell.
                        y = BOARD_SIZE;
                        break;
                    }
                }
            }
            // The search gets a copy, so whatever it does to its argument the board on the screen
            // stays untouched.
            Board copy;
            std::copy(std::begin(s.board), std::end(s.board), std::begin(copy));
            if (s.has_any_move(copy) == 0) {
                fault("ready with no move on the board");
            }
        }
    }
    for (std::int32_t m = 0; m < MODE_COUNT; ++m) {
        const std::int32_t best = s.best_score[m];
        if (best < session_best_[m]) {
            fault("the best score of mode " + std::to_string(m + 1) + " fell from " +
                  std::to_string(session_best_[m]) + " to " + std::to_string(best));
        }
        // A new session starts again from 0, so the first test alone would miss a score lost
        // between sessions. With 500 as the highest so far, 0 may stand until the file is read,
        // 500 is right, and a change to 300 is a fault.
        if (best != session_best_[m] && best < best_ever_[m]) {
            fault("the best score of mode " + std::to_string(m + 1) + " came back lower (" +
                  std::to_string(best) + " after " + std::to_string(best_ever_[m]) + ")");
        }
        session_best_[m] = best;
        best_ever_[m] = std::max(best_ever_[m], best);
    }
}

// Lists the pictures of both screens and hashes each as it is now, so it must run once they are
// loaded and before anything could have drawn on them. Both screens have to exist.
void SoakRun::collect_surfaces() {
    surfaces_.clear();
    std::vector<const kit::Surface*> all;
    auto add = [&](const kit::Surface* s) {
        // Pictures that were not loaded are left out, as there would be no pixels to hash.
        if (s != nullptr && s->valid()) {
            all.push_back(s);
        }
    };
    auto add_set = [&](const images::FrameSet& set) {
        // Bounded by the array's size as well as by the set's own count, so a wrong count cannot
        // lead past the end.
        for (std::int32_t i = 0; i < set.frame_count && i < images::MAX_FRAMES; ++i) {
            add(set.frames[i].colour);
            add(set.frames[i].alpha);
        }
    };
    const GameScreen& g = *app_->game_screen();
    for (const auto& set : g.piece_frames)
        add_set(set);
    add_set(g.crystal_frames);
    add_set(g.lens_frames);
    for (const auto& set : g.light_frames)
        add_set(set);
    for (const kit::Surface* s :
         {g.background_image, g.blend_image, g.selector_image, g.selector_alpha, g.glint_image,
          g.glint_source, g.time_image, g.time_alpha}) {
        add(s);
    }
    for (auto* s : g.star_images)
        add(s);
    for (auto& row : g.star_zoom)
        for (auto* s : row)
            add(s);
    for (auto* s : g.glint_masks)
        add(s);
    for (auto& pair : g.button_images)
        for (auto* s : pair)
            add(s);
    for (auto* s : g.time_end_images)
        add(s);
    for (auto& pair : g.help_images)
        for (auto* s : pair)
            add(s);
    for (auto* s : g.box_corner_images)
        add(s);
    for (auto* s : g.box_corner_alphas)
        add(s);
    for (auto& pair : g.box_edge_images)
        for (auto* s : pair)
            add(s);
    for (auto* s : g.box_fill_images)
        add(s);
    const shell::MenuScreen& m = *app_->menu_screen();
    for (const kit::Surface* s : {m.main_background, m.options_background, m.indicator_glow,
                                  m.sparkle_colour, m.sparkle_source}) {
        add(s);
    }
    for (const auto& item : m.main_item_images) {
        add(item.colour);
        add(item.alpha);
    }
    for (const auto& item : m.option_item_images) {
        add(item.colour);
        add(item.alpha);
    }
    for (auto* s : m.sparkle_frames)
        add(s);
    for (const kit::Surface* s : all) {
        surfaces_.emplace_back(s, hash_of(s));
    }
}

// The screens draw on the back buffer alone: every picture they draw from is as it was loaded.
void SoakRun::check_surfaces() {
    for (const auto& [surface, hash] : surfaces_) {
        if (hash_of(surface) != hash) {
            fault("a picture the screens draw from was drawn on (" +
                  std::to_string(surface->width()) + "x" + std::to_string(surface->height()) + ")");
            // One fault per check is enough; the hash stays different, so later checks will report
            // it again.
            return;
        }
    }
}

void SoakRun::on_frame(int flip) {
    ++total_frames_;
    // A game left in progress comes back as the second frame loads, under its box, as it was
    // saved (input from then on may answer the box even before the splash has gone).
    const GameScreen* screen = app_->game_screen();
    // Waits for the first frame in which the screen has a mode or the program runs, and then looks
    // once per session. The second condition ends the wait when there is no game to resume and the
    // mode stays 0.
    if (!resume_checked_ && screen != nullptr && (screen->mode != 0 || app_->running())) {
        resume_checked_ = true;
        const std::int32_t r = before_.resume_mode;
        // A game that equals an empty SavedGame counts as none, so a resume mode alone does not
        // demand a resumed game.
        if (is_game_mode(r) && !(before_.games[r - 1] == SavedGame{})) {
            reach("resumed at start");
            const GameScreen& s = *screen;
            if (s.state != STATE_BUSY || s.sequence != SEQ_MESSAGE ||
                s.message != MSG_RESUME_OR_MENU || s.mode != r || app_->in_menu()) {
                fault("the game named in korvanes.cfg did not come back under its box");
            } else if (!(game_of(s) == before_.games[r - 1])) {
                fault("the game resumed at start is not the one korvanes.cfg holds");
            }
        }
    }
    if (app_->running()) {
        // An empty list marks the first running frame of the session, because run_session clears
        // it.
        if (surfaces_.empty()) {
            collect_surfaces();
            reach("pictures watched");
        } else if (flip % 1024 == 0) {
            // Hashing every picture is too slow for each frame. The check made as the program is
            // destroyed covers the frames after the last of these.
            check_surfaces();
        }
        std::string place;
        if (app_->in_menu()) {
            place = app_->menu_screen()->page == shell::MENU_PAGE_OPTIONS ? "menu options"
                                                                          : "menu main";
        } else {
            const GameScreen& s = *app_->game_screen();
            check_play_screen(s);
            static const char* const seq_names[] = {"?",      "swap",        "fall",      "?",
                                                    "remove", "level intro", "level end", "box"};
            // The names start with a space because they are added to "box"; together they make
            // entries such as "box exit" that run_soak asks for.
            static const char* const box_names[] = {"?", " exit", " resume or new", " game over",
                                                    " resume or menu"};
            if (s.state == STATE_READY) {
                place = "ready";
            } else if (s.state == STATE_PICKED) {
                place = "picked";
            } else if (s.state == STATE_HELP) {
                place = "help";
            } else if (is_sequence(s.sequence)) {
                // Indexed by the sequence number, so the table above must follow the values of
                // SequenceKind; is_sequence has ruled out the numbers without a name.
                place = seq_names[s.sequence];
                if (s.sequence == SEQ_MESSAGE) {
                    place += s.message >= 1 && s.message <= 4 ? box_names[s.message] : " ?";
                }
            }
            if (s.level >= 2) {
                reach("level 2 or more");
            }
        }
        // Counts arrivals at a place and not the frames spent there.
        if (place != last_place_) {
            reach(place);
            last_place_ = place;
        }
    }
    // The budget covers all sessions, so a program that has quit by itself before this is simply
    // started again. Once set, closing_ stays set, as no session follows the one that used up the
    // budget.
    if (!closing_ && total_frames_ >= budget_) {
        closing_ = true;
        close_via_box_ = chance(0.5);
        closing_frames_ = 0;
    }
    if (closing_) {
        closing_input();
        // Tested for equality so that it happens once. The close request then ends the run, well
        // before the backend's limit of 4000 frames past the budget.
        if (closing_frames_ == 3000) {
            fault("the way out did not end the program in 3000 frames (at " + last_place_ + ")");
            test::post_now(test::close_request());
        }
    } else {
        random_input();
    }
}

// Plays one program start to its end and then judges the file it left. The file is read before the
// application starts and again after run() has returned, as both are needed to tell what the
// session changed.
void SoakRun::run_session() {
    ++sessions_;
    test::reset();
    // Comes after the reset and before the application is built, so the program finds the screen
    // at the size of the layout in use.
    plat::startup({l_.screen_width, l_.screen_height, "soak"});
    plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.c_str());
    before_ = settings_of(read_file("korvanes.cfg"));
    SoakApp app;
    app_ = &app;
    // The pictures belonged to the application of the last session, so their addresses must not be
    // used again.
    surfaces_.clear();
    order_seen_ = false;
    resume_checked_ = false;
    last_place_.clear();
    stylus_held_ = false;
    keys_held_.clear();
    std::fill(std::begin(session_best_), std::end(session_best_), 0);
    app.before_destroy = [&] { check_surfaces(); };
    test::set_on_flip([&](int flip, const std::uint16_t*, int width, int height) {
        if (width != l_.screen_width || height != l_.screen_height) {
            fault("a frame of " + std::to_string(width) + "x" + std::to_string(height));
        }
        on_frame(flip);
    });
    // Leaves 4000 frames for the way out: with a budget of 5000 and 1200 frames played, the limit
    // is 5000 - 1200 + 4000 = 7800.
    test::set_run_limits(budget_ - total_frames_ + 4000, 0xF0000000u);
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_FALSE(test::run_limit_reached()) << "the session never quit";
    // The callback uses this session's state and must not be called once the application is gone.
    test::set_on_flip(nullptr);
    app_ = nullptr;
    // A fatal failure, because the comparisons below need the copies made in on_destroy. It leaves
    // this function, and run_soak sees it and stops.
    ASSERT_TRUE(app.final_screen_seen) << "the game never got going";

    // The file holds the game as the screen had it.
    const Settings after = settings_of(read_file("korvanes.cfg"));
    const GameOptions& o = app.final_options;
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(after.options), std::end(after.options)),
              (std::vector<std::int32_t>{o.sound_level, o.music_level, o.tap_mode, o.detail_level}))
        << "the options of the screen";
    // When the session stored no resume mode, the file must still hold the one it had at the
    // start.
    const std::int32_t resume = app.resume_mode >= 0 ? app.resume_mode : before_.resume_mode;
    EXPECT_EQ(after.resume_mode, resume);
    // A mode other than 0 means that the program was left from a game, which must then be in the
    // file just as the screen last had it.
    if (resume != 0) {
        reach("quit by the exit box");
        EXPECT_EQ(resume, app.final_mode);
        if (!is_game_mode(resume) || !(after.games[resume - 1] == app.final_game)) {
            fault("korvanes.cfg does not hold the game the screen had at the exit");
        }
    } else {
        reach("quit from the menu");
    }
    for (std::int32_t m = 0; m < MODE_COUNT; ++m) {
        // The file may only improve: 300 before and 500 on the screen gives 500, and 300 before
        // and 0 on the screen stays 300.
        EXPECT_EQ(after.best[m], std::max(before_.best[m], app.final_best[m])) << "mode " << m + 1;
        // Each mode's game is compared with what the session last did to it; a mode it never
        // stored or discarded must be unchanged.
        switch (app.saved_as[m]) {
            case SoakApp::SAVED:
                if (!(after.games[m] == app.saved[m])) {
                    fault("korvanes.cfg does not hold the game of mode " + std::to_string(m + 1) +
                          " as last saved");
                }
                break;
            case SoakApp::CLEARED:
                if (!(after.games[m] == SavedGame{})) {
                    fault("the game of mode " + std::to_string(m + 1) + " was not cleared");
                }
                break;
            default:
                if (!(after.games[m] == before_.games[m])) {
                    fault("the game of mode " + std::to_string(m + 1) + " changed unsaved");
                }
                break;
        }
    }
}

// Writes the first settings file, runs sessions until the budget is used up, prints what was
// reached and then asks for the places that a run of this length should have met.
void SoakRun::run_soak() {
    const int seed = GetParam();
    // The width is part of the seed, so each screen size plays its own run: seed 2 at width 480
    // gives 2 * 7919 + 480 = 16318.
    rng_.seed(static_cast<std::uint32_t>(seed * 7919 + l_.screen_width));
    budget_ = frames_per_run();
    // The seed's tap mode and detail level, and levels of sound and music, as the options page
    // would have written them.
    Bytes file(shell::SETTINGS_FILE_SIZE, 0);
    // Initialisers in braces are evaluated from left to right, so the two random levels, 0 to 5,
    // are always drawn in the same order.
    const std::int32_t options[4] = {below(6), below(6), 1 + seed % 3, 1 + (seed / 3) % 3};
    for (std::size_t k = 0; k < 4; ++k) {
        menu_test::put_le32(&file, shell::OPTIONS_OFFSET + 4 * k, options[k]);
    }
    // Written once for the seed. Later sessions find what the one before them left, which is how
    // saved games get resumed.
    write_file("korvanes.cfg", file);

    const auto start = std::chrono::steady_clock::now();
    // Also stops after twenty faults or a failed ASSERT, as further sessions would only repeat the
    // trouble.
    while (total_frames_ < budget_ && faults_ < 20 && !HasFatalFailure()) {
        run_session();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::ostringstream report;
    report << "soak " << l_.screen_width << "x" << l_.screen_height << " seed " << seed
           << " (tap mode " << options[2] << ", detail " << options[3] << "): " << total_frames_
           << " frames, " << sessions_ << " sessions, " << seconds << " s, " << faults_
           << " faults; reached:";
    for (const auto& [what, count] : reached_) {
        report << " " << what << "=" << count;
    }
    std::cout << report.str() << std::endl;
    RecordProperty("frames", total_frames_);

    // What a run of its length always meets; a long one meets everything.
    std::vector<std::string> must;
    // The demands grow with the budget, so that a short run does not fail for places it had no
    // time to reach.
    if (budget_ >= 1000) {
        must.insert(must.end(), {"ready", "level intro"});
    }
    if (budget_ >= 2000) {
        must.insert(must.end(), {"swap", "remove", "fall"});
    }
    if (budget_ >= FULL_COVERAGE_FRAMES) {
        must.insert(must.end(),
                    {"menu main", "menu options", "picked", "help", "level end", "box exit",
                     "box resume or new", "box game over", "box resume or menu", "level 2 or more",
                     "quit by the exit box", "quit from the menu", "resumed at start",
                     "deactivated", "smart moves"});
    }
    for (const std::string& what : must) {
        // Looking up a name that was never reached adds it with 0, which does no harm now that the
        // report has been printed.
        EXPECT_GT(reached_[what], 0) << "never reached: " << what;
    }
}

TEST_P(SoakRun, RandomInputKeepsThePlayScreenSoundAndTheFileTrue) {
    run_soak();
}

// Range leaves out its end, so the seeds are 0 to 8, each a test of its own.
INSTANTIATE_TEST_SUITE_P(KORV_SOAK_PROGRAM, SoakRun, ::testing::Range(0, SEED_COUNT));

}  // namespace
}  // namespace soak_test

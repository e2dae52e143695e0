/*
 * Drives the real program on an X screen and compares its window with pictures drawn in the test
 * process. start brings up the screen, then the program, then waits for its window and attaches a
 * player to it; the other helpers need that player. They turn layout rectangles and board moves
 * into taps, drags and keys, and those that return a result wait for the expected picture, so a
 * test goes on only from a known state.
 */
#include "tests/desktop/real_program.h"

#include <X11/keysym.h>

#include <cstdlib>

#include "play/play_state.h"

namespace desktop_test {

// atoi gives 0 for text that is no number, so an unset, unreadable, zero or negative value all
// fall back to the usual count.
int repeats(int usual) {
    const char* told = std::getenv("KORV_DESKTOP_REPEAT");
    return told != nullptr && std::atoi(told) > 0 ? std::atoi(told) : usual;
}

void RealProgram::SetUp() {
    expected_ = std::make_unique<ExpectedPictures>();
    // A fatal failure in SetUp keeps the test body from running, so tests may use the pictures
    // without asking again.
    ASSERT_TRUE(expected_->ready()) << "the game did not load over the headless backend";
}

void RealProgram::TearDown() {
    // The output lies in the program's own folder, so it has to be read before program_ is reset.
    if (program_ != nullptr && HasFailure()) {
        std::cout << "the program's output:\n" << program_->output() << std::endl;
    }
    // The player holds a plain pointer to the screen and the program draws on it, so both go
    // before the screen does.
    player_.reset();
    program_.reset();
    x_.reset();
    expected_.reset();
}

::testing::AssertionResult RealProgram::start(const Bytes& settings, bool window_manager) {
    x_ = std::make_unique<XScreen>(window_manager);
    if (!x_->failure().empty()) {
        return ::testing::AssertionFailure() << x_->failure();
    }
    program_ = std::make_unique<ProgramRun>(KORV_PROGRAM);
    program_->write_settings(settings);
    if (!program_->start(x_->display_name())) {
        return ::testing::AssertionFailure() << "could not start " << KORV_PROGRAM;
    }
    Window window = 0;
    // The wait also ends when the program exits, so a crash at the start is told at once and not
    // after the full limit. A window still 0 afterwards covers both the exit and the timeout.
    if (!wait_until(START_LIMIT,
                    [&] {
                        window = x_->find_window("Tolva Korvanes");
                        return window != 0 || program_->wait_exit(milliseconds(0)) >= 0;
                    }) ||
        window == 0) {
        return ::testing::AssertionFailure() << "no window on " << x_->display_name() << " ("
                                             << program_->state() << "); the program wrote:\n"
                                             << program_->output();
    }
    player_ = std::make_unique<WindowPlayer>(x_.get(), window, KORV_SIZE_NAME);
    return ::testing::AssertionSuccess();
}

void RealProgram::tap(const layout::LayoutRect& r, Spot where) {
    const Point p = spot(r, where);
    player_->tap(p.x, p.y);
}

::testing::AssertionResult RealProgram::click_button(std::int32_t button, const Bytes& settings,
                                                     Spot where) {
    const Point p = spot(button_rect(button), where);
    player_->press(p.x, p.y);
    ::testing::AssertionResult held =
        player_->shows(expected_->lit_button(settings, button), STEP_LIMIT);
    // The result is kept and the button released either way, so a failed look does not leave it
    // held down.
    player_->release(p.x, p.y);
    return held;
}

::testing::AssertionResult RealProgram::continue_game(const Bytes& settings, Spot where) {
    tap(screen().menu_items[0], where);
    ::testing::AssertionResult shown = player_->shows(expected_->resume_box(settings), STEP_LIMIT);
    if (!shown) {
        return shown;
    }
    // A test that taps the menu item in its top left corner taps the box button in the opposite
    // one, so one run tries both extremes.
    tap(box_button_rect(play::MSG_RESUME_OR_NEW, 0),
        where == Spot::TOP_LEFT ? Spot::BOTTOM_RIGHT : where);
    return player_->shows(expected_->board(settings), STEP_LIMIT);
}

// A press while the pieces still move is not taken, and the button is not drawn held; the
// press is then let go and made again, until the game takes it.
::testing::AssertionResult RealProgram::back_to_menu(const Bytes& settings) {
    const Picture held = expected_->lit_button(settings, 0);
    const Picture menu = expected_->main_menu();
    const Point p = spot(button_rect(0), Spot::MIDDLE);
    // The menu is looked for before each press, so one that came up after the last try is not
    // tapped by mistake. The final look with no wait only turns success into a full result.
    const bool back = wait_until(STEP_LIMIT, [&] {
        if (player_->showing(menu)) {
            return true;
        }
        player_->press(p.x, p.y);
        const bool taken = player_->sees(held, PROBE_LIMIT);
        player_->release(p.x, p.y);
        return taken && player_->sees(menu, STEP_LIMIT);
    });
    return back ? player_->shows(menu, milliseconds(0))
                : ::testing::AssertionFailure() << "the menu button was never taken";
}

void RealProgram::swap(const Move& m, std::int32_t tap_mode) {
    const layout::ScreenLayout& l = screen();
    const int s = l.cell_size;
    // This is the middle of the first cell: with cells of 40, column 2 gives 2 * 40 + 20 = 100.
    // The two cells must be neighbours, so one of dx and dy is 0 and the other 1 or -1.
    const int x1 = m.x1 * s + s / 2;
    const int y1 = l.board_top + m.y1 * s + s / 2;
    const int dx = m.x2 - m.x1;
    const int dy = m.y2 - m.y1;
    // Seven twentieths of a cell stays inside it: with cells of 40 the tap lands 14 from the
    // middle, where the edge is 20 away.
    if (tap_mode == play::TAP_DIRECTIONAL) {
        // In the cell's triangle on the side of the neighbour.
        player_->tap(x1 + dx * s * 7 / 20, y1 + dy * s * 7 / 20);
    } else if (tap_mode == play::TAP_SELECT) {
        player_->tap(x1, y1);
        player_->tap(x1 + dx * s, y1 + dy * s);
    } else if (tap_mode == play::TAP_DRAG) {
        // The drag ends half a cell from the middle, on the edge shared with the neighbour.
        player_->drag(x1, y1, x1 + dx * s / 2, y1 + dy * s / 2);
    } else {
        x_->focus(player_->window());
        // The first direction puts the cursor in the corner; start takes only a cursor that
        // moved there.
        player_->key(XK_Right);
        int cx = 0;
        int cy = 0;
        // The corner cell needs a step away and back, or the cursor would not have moved; the loop
        // to the left below then brings it home.
        if (m.x1 == 0 && m.y1 == 0) {
            player_->key(XK_Right);
            cx = 1;
        }
        for (; cx < m.x1; ++cx) {
            player_->key(XK_Right);
        }
        for (; cx > m.x1; --cx) {
            player_->key(XK_Left);
        }
        for (; cy < m.y1; ++cy) {
            player_->key(XK_Down);
        }
        player_->key(XK_Return);
        // Only right and down are told apart, so with the keys the second cell must lie to the
        // right of the first or below it.
        player_->key(dx > 0 ? XK_Right : XK_Down);
    }
}

// The extras are added after scaling, so the window need not be a whole multiple of the screen:
// 240 by 320 at scale 2 with 30 and 50 more asks for 510 by 690.
void RealProgram::resize(int scale, int extra_w, int extra_h) {
    x_->move_resize(player_->window(), 0, 0, screen().screen_width * scale + extra_w,
                    screen().screen_height * scale + extra_h);
}

}  // namespace desktop_test

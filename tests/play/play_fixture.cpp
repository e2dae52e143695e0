/*
 * Turns the screen's requests into lines of text, searches them, and sets up a screen that is
 * ready to play. A line is a name followed by its numbers, each after one space, and the searches
 * depend on that form. A test sets the board, runs the screen and then asks what was requested.
 */
#include "play_fixture.h"

namespace play_test {

void RecordingApp::note(const char* name, std::initializer_list<std::int32_t> values) {
    std::string text = name;
    for (std::int32_t v : values) {
        text += " " + std::to_string(v);
    }
    calls.push_back(text);
}

std::vector<std::string> RecordingApp::requests() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        if (c.rfind("cell ", 0) != 0) {
            out.push_back(c);
        }
    }
    return out;
}

std::int32_t RecordingApp::count(const std::string& name) const {
    std::int32_t n = 0;
    for (const std::string& c : calls) {
        // Matches a whole name: "best" counts "best 2 500" but not a longer name that starts with
        // "best". By contrast, find() accepts any beginning.
        if (c == name || c.rfind(name + " ", 0) == 0) {
            ++n;
        }
    }
    return n;
}

std::int32_t RecordingApp::find(const std::string& prefix) const {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind(prefix, 0) == 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
PlayTest::PlayTest() : screen(std::make_unique<play::GameScreen>()) {
    // The screen keeps a pointer to app, which is declared before it in the class and so is
    // destroyed after it.
    screen->app = &app;
    screen->level = 1;
    screen->mode = play::MODE_ENDLESS_LINES;
    screen->options = {3, 3, 2, 3};
    screen->state = play::STATE_READY;
    plat::random_seed(12345);
}

void PlayTest::set_board(std::initializer_list<const char*> rows) {
    draw_board(screen->board, rows);
}

play::BoardCell& PlayTest::cell(std::int32_t x, std::int32_t y) {
    return play::cell_at(screen->board, x, y);
}

std::vector<std::int32_t> upcoming_draws(std::uint32_t seed,
                                         std::initializer_list<std::int32_t> mods) {
    plat::random_seed(seed);
    std::vector<std::int32_t> values;
    for (std::int32_t n : mods) {
        values.push_back(plat::random_next() % n);
    }
    plat::random_seed(seed);
    return values;
}

}  // namespace play_test

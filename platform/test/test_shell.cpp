// The shell of the headless backend: everything recorded, nothing shown.
#include <algorithm>
#include <cstdio>

#include "platform/common/shell_state.h"
#include "platform/shell.h"
#include "platform/test/test_state.h"

namespace plat {

// Stands in for the device shell by writing each request into the shared test state, where a test
// can read it back. Calls with a result answer at once with a fixed value or a switch set in that
// state, such as free_memory_ok. Startup is the exception: it passes the configured screen size on
// to shell_state.
int message_box(WindowHandle owner, const char16_t* text, const char16_t* caption,
                std::uint32_t style) {
    test::state().boxes.push_back(
        {owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"", style});
    test::log_call("message_box");
    return 1;  // OK
}

void show_out_of_memory_message() {
    ++test::state().out_of_memory_messages;
    test::log_call("out_of_memory_message");
}

void set_cursor(CursorState cursor) {
    test::state().cursor_states.push_back(cursor);
}

bool set_full_screen_state(WindowHandle /*window*/, std::uint32_t state) {
    char text[32];
    std::snprintf(text, sizeof text, "full_screen 0x%x", state);
    test::log_call(text);
    return true;
}

void set_input_panel_preference(WindowHandle /*window*/, int preference) {
    test::log_call("input_panel " + std::to_string(preference));
}

bool close_programs_until_free(std::uint32_t bytes) {
    test::log_call("close_programs " + std::to_string(bytes));
    return test::state().free_memory_ok;
}

void startup(const StartupConfig& config) {
    shell_state::set_screen_size(config.screen_width, config.screen_height);
}

void shutdown() {}

// Null is kept as an empty line, so it still makes diagnostic_reported true.
void report_diagnostic(const char16_t* text) {
    std::vector<std::u16string>& said = test::state().diagnostics;
    const std::u16string line = text != nullptr ? text : u"";
    // A repeated text is stored once, at its first position: a, b, a leaves a, b.
    if (std::find(said.begin(), said.end(), line) == said.end()) {
        said.push_back(line);
    }
}

bool diagnostic_reported() {
    return !test::state().diagnostics.empty();
}

}  // namespace plat

/*
 * Keeps one record for the whole test process and gives a test its controls over it. Setters store
 * values that the headless clock and display read later, and calls made by the program are logged
 * into the same record for the getters to return. The input builders only make message values:
 * at_flip and at_tick queue them in a script, while post_now puts one straight into the window
 * queue. Since the record outlives each test, settings and logs stay until reset() puts them back.
 */
#include "platform/test/test_backend.h"

#include "platform/common/shell_state.h"
#include "platform/common/window_core.h"
#include "platform/test/test_state.h"
#include "platform/test/test_wave_out.h"

namespace plat {
namespace test {

// The language runs this initialiser once, on the first call, even if two threads arrive together.
State& state() {
    static State* instance = new State();  // never freed: outlives every static user
    return *instance;
}

void log_call(const std::string& call) {
    state().calls.push_back(call);
}

void reset() {
    window_core::reset();
    wave_out_reset_fake();
    shell_state::forget_icons();
    shell_state::set_screen_size(480, 640);
    // Frees devices that the last test left open, so a DisplayDevice pointer must not be kept
    // across a reset.
    forget_display_devices();
    State& s = state();
    // Stored directly because move_clock_to() refuses to go back. No clock listener hears of this
    // jump.
    s.now_us = 0;
    s.clock_listener = nullptr;
    s.local_base_seconds = 0;
    s.local_base_us = 0;
    s.script.clear();
    s.on_flip = nullptr;
    s.flips = 0;
    s.last_frame.clear();
    s.max_flips = 20000;
    s.max_virtual_ms = 30 * 60 * 1000;
    s.limit_reached = false;
    s.pumps_after_limit = 0;
    s.display_open_result = 0;
    s.key_open_result = 0;
    s.display_capabilities = 0;
    // Negative means never: display_device_present() tests for that before it compares the flip
    // count.
    s.lose_after_flip = -1;
    s.display_lost = false;
    s.restore_ok = true;
    s.fail_window = false;
    s.fail_class = false;
    s.free_memory_ok = true;
    s.foreign_windows.clear();
    s.calls.clear();
    s.boxes.clear();
    s.foregrounds.clear();
    s.cursor_states.clear();
    s.diagnostics.clear();
    s.out_of_memory_messages = 0;
    s.inactive_waits = 0;
}

// The wparam of 1 is the left-button-held flag. Down and move carry it and up does not, so a
// scripted move is always a drag.
Input stylus_down(int x, int y) {
    return {WM_LBUTTONDOWN, 1, pack_point(x, y)};
}
Input stylus_up(int x, int y) {
    return {WM_LBUTTONUP, 0, pack_point(x, y)};
}
Input stylus_move(int x, int y) {
    return {WM_MOUSEMOVE, 1, pack_point(x, y)};
}
// The low bits of lparam are the repeat count, here 1. The repeat bit marks a key that was already
// down, which is how a held key differs from a fresh press.
Input key_down(std::uint32_t key, bool repeat) {
    return {WM_KEYDOWN, key, static_cast<LParam>(repeat ? (KEY_REPEAT_BIT | 1u) : 1u)};
}
// The two top bits say that the key was down before and is now being released; the low 1 is the
// repeat count.
Input key_up(std::uint32_t key) {
    return {WM_KEYUP, key, static_cast<LParam>(0xC0000001u)};
}
Input activate(bool active) {
    return {WM_ACTIVATE, active ? 1u : 0u, 0};
}
Input system_close() {
    return {WM_SYSCOMMAND, SC_CLOSE, 0};
}
Input close_request() {
    return {WM_CLOSE, 0, 0};
}
Input raw(std::uint32_t message, WParam wparam, LParam lparam) {
    return {message, wparam, lparam};
}

// The first field chooses what the number is compared with: true for the flip count, false for the
// tick.
void at_flip(int flip, const Input& input) {
    state().script.push_back({true, flip, input});
}
void at_tick(std::uint32_t tick, const Input& input) {
    state().script.push_back({false, tick, input});
}
// The main window is looked up now, at the call, whereas a script entry stores no window.
void post_now(const Input& input) {
    window_core::enqueue({window_core::main_window(), input.message, input.wparam, input.lparam});
}

void set_on_flip(FlipCallback callback) {
    state().on_flip = std::move(callback);
}
int flip_count() {
    return state().flips;
}
// This is the live buffer, which the next flip overwrites. Copy it to compare two frames.
const std::vector<std::uint16_t>& last_frame() {
    return state().last_frame;
}
void set_run_limits(int max_flips, std::uint32_t max_virtual_ms) {
    state().max_flips = max_flips;
    state().max_virtual_ms = max_virtual_ms;
}
bool run_limit_reached() {
    return state().limit_reached;
}

// Only a negative value makes the open fail, and the program then gets that value back. Zero or
// above lets it go on to check its arguments.
void set_display_open_result(std::int32_t result) {
    state().display_open_result = result;
}
void set_key_open_result(std::int32_t result) {
    state().key_open_result = result;
}
void set_display_capabilities(std::uint32_t bits) {
    state().display_capabilities = bits;
}
// The loss comes on the flip whose number equals this one, so a number already passed has no
// effect: 3 set after five flips never fires.
void lose_display_after_flip(int flip) {
    state().lose_after_flip = flip;
}
void set_display_restore_ok(bool ok) {
    state().restore_ok = ok;
}
void fail_window_creation(bool fail) {
    state().fail_window = fail;
}
void fail_class_registration(bool fail) {
    state().fail_class = fail;
}
void set_free_memory_result(bool ok) {
    state().free_memory_ok = ok;
}
WindowHandle add_foreign_window(const char16_t* class_name, const char16_t* title) {
    Window* window = window_core::foreign_window(class_name, title);
    state().foreign_windows.push_back(window);
    return window;
}

const std::vector<std::string>& calls() {
    return state().calls;
}
// Compares the whole text, arguments included: "show" does not count a logged "show 5".
int count_calls(const std::string& call) {
    int count = 0;
    for (const std::string& logged : state().calls) {
        count += logged == call ? 1 : 0;
    }
    return count;
}
// A negative from starts at 0, and one past the end gives -1. To walk through repeats, pass the
// last position found plus one.
int find_call(const std::string& call, int from) {
    const auto& logged = state().calls;
    for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < logged.size(); ++i) {
        if (logged[i] == call) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
const std::vector<BoxRecord>& boxes() {
    return state().boxes;
}
const std::vector<ForegroundRecord>& foregrounds() {
    return state().foregrounds;
}
const std::vector<CursorState>& cursor_states() {
    return state().cursor_states;
}
const std::vector<std::u16string>& diagnostics() {
    return state().diagnostics;
}
int out_of_memory_messages() {
    return state().out_of_memory_messages;
}
int inactive_waits() {
    return state().inactive_waits;
}

}  // namespace test
}  // namespace plat

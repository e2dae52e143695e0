// Control of the headless backend: the virtual clock, scripted input, the frames shown, logs of
// what the program asked of the system, and faults to inject. Tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/types.h"

namespace plat {
namespace test {

// Back to a fresh device: clock at tick 0, 480x640 screen, no windows, script, logs or faults.
void reset();

// --- Virtual clock. Only the program's own sleeps, waits and these calls move it.
void set_tick_ms(std::uint32_t tick);  // e.g. just before the 32-bit wrap
void advance_ms(std::uint32_t milliseconds);
void advance_us(std::uint64_t microseconds);
std::uint64_t now_us();
void set_local_time(int hour, int minute, int second);  // at the present virtual instant
// Told of every step of the clock, from and to (microseconds), on the thread that moved it.
using ClockListener = std::function<void(std::uint64_t from_us, std::uint64_t to_us)>;
void set_clock_listener(ClockListener listener);

// --- Scripted input, addressed to the main window (the live window created last).
struct Input {
    std::uint32_t message;
    WParam wparam;
    LParam lparam;
};
Input stylus_down(int x, int y);
Input stylus_up(int x, int y);
Input stylus_move(int x, int y);
Input key_down(std::uint32_t key, bool repeat = false);
Input key_up(std::uint32_t key);
Input activate(bool active);
Input system_close();   // the close command of the window's system menu
Input close_request();  // the system asking the window to close
Input raw(std::uint32_t message, WParam wparam, LParam lparam);
// Delivered once flip_count() has reached flip (0: before the first frame).
void at_flip(int flip, const Input& input);
// Delivered once the tick counter has reached tick.
void at_tick(std::uint32_t tick, const Input& input);
// Posted at once.
void post_now(const Input& input);

// --- Frames shown.
using FlipCallback =
    std::function<void(int flip, const std::uint16_t* pixels, int width, int height)>;
// Called inside each flip, after it is counted; may post input or move the clock.
void set_on_flip(FlipCallback callback);
int flip_count();
const std::vector<std::uint16_t>& last_frame();  // empty before the first flip
// A run that reaches either limit is sent a close request, so no broken script hangs.
void set_run_limits(int max_flips, std::uint32_t max_virtual_ms);
bool run_limit_reached();

// --- Faults and capabilities.
void set_display_open_result(std::int32_t result);
void set_key_open_result(std::int32_t result);
void set_display_capabilities(std::uint32_t bits);
void lose_display_after_flip(int flip);  // lost until restored
void set_display_restore_ok(bool ok);
void fail_window_creation(bool fail);
void fail_class_registration(bool fail);
void set_free_memory_result(bool ok);
// A window of another program that find_window will find.
WindowHandle add_foreign_window(const char16_t* class_name, const char16_t* title);

// --- Logs.
// Every call the program made of the windows, shell, display and keys, in order, in a short
// text form such as "show 5", "full_screen 0x2a", "display_open", "key_close".
const std::vector<std::string>& calls();
int count_calls(const std::string& call);
// Position of the first call equal to call at or after from, or -1.
int find_call(const std::string& call, int from = 0);
struct BoxRecord {
    WindowHandle owner;
    std::u16string text;
    std::u16string caption;
    std::uint32_t style;
};
const std::vector<BoxRecord>& boxes();
struct ForegroundRecord {
    WindowHandle window;
    bool with_owned;
};
const std::vector<ForegroundRecord>& foregrounds();
const std::vector<CursorState>& cursor_states();
const std::vector<std::u16string>& diagnostics();
int out_of_memory_messages();
int inactive_waits();

}  // namespace test
}  // namespace plat

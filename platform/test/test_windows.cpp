// Windows of the headless backend: no pixels, every call logged, input from the script.
#include <cstdio>

#include "platform/clock.h"
#include "platform/common/wide_text.h"
#include "platform/common/window_core.h"
#include "platform/test/test_state.h"

namespace plat {
namespace test {
namespace {

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

bool due(const ScriptEntry& entry) {
    if (entry.by_flip) {
        return state().flips >= entry.when;
    }
    const std::uint32_t tick = tick_count();
    return static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(entry.when)) >= 0;
}

// Queues every scripted input that is due, in the order the script gave them.
void deliver_due_script() {
    auto& script = state().script;
    for (auto it = script.begin(); it != script.end();) {
        if (due(*it)) {
            post_now(it->input);
            it = script.erase(it);
        } else {
            ++it;
        }
    }
}

void check_run_limits() {
    State& s = state();
    const bool over = s.flips >= s.max_flips ||
                      s.now_us.load() / 1000 >= static_cast<std::uint64_t>(s.max_virtual_ms);
    if (!over) {
        return;
    }
    if (!s.limit_reached) {
        s.limit_reached = true;
        post_now(close_request());
    } else if (++s.pumps_after_limit == 1000) {
        post_quit_message(0);  // the program ignored the close request
    }
}

// Ticks of the next input scripted by time, if any comes within the timeout.
bool next_scripted_tick(std::uint32_t timeout_ms, std::uint32_t* wait_ms) {
    const std::uint32_t now = tick_count();
    bool found = false;
    for (const ScriptEntry& entry : state().script) {
        if (entry.by_flip) {
            continue;
        }
        const auto ahead = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.when) - now);
        const std::uint32_t distance = ahead < 0 ? 0 : static_cast<std::uint32_t>(ahead);
        if (distance <= timeout_ms && (!found || distance < *wait_ms)) {
            *wait_ms = distance;
            found = true;
        }
    }
    return found;
}

}  // namespace
}  // namespace test

namespace backend {

bool allow_class(const WindowClass& window_class) {
    test::log_call("register_class " + test::hex(window_class.style) + " icon " +
                   std::to_string(window_class.icon_id));
    return !test::state().fail_class;
}

bool window_created(Window* window) {
    test::log_call("create_window " + test::hex(window->ex_style) + " " + test::hex(window->style) +
                   " " + utf8_from_wide(window->title.c_str()));
    return !test::state().fail_window;
}

void window_destroyed(Window* /*window*/) {
    test::log_call("destroy_window");
}

void window_shown(Window* /*window*/, int show_command) {
    test::log_call("show " + std::to_string(show_command));
}

void window_updated(Window* /*window*/) {
    test::log_call("update");
}

void window_moved(Window* /*window*/, int x, int y, int width, int height, bool repaint) {
    test::log_call("move " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(width) + " " + std::to_string(height) +
                   (repaint ? " repaint" : ""));
}

void window_focused(Window* /*window*/) {
    test::log_call("focus");
}

void window_raised(Window* window, bool with_owned) {
    test::state().foregrounds.push_back({window, with_owned});
    test::log_call(with_owned ? "foreground owned" : "foreground");
}

Window* find_foreign_window(const char16_t* class_name, const char16_t* title) {
    for (Window* window : test::state().foreign_windows) {
        if (window->alive && wide_equal(window->class_name.c_str(), class_name) &&
            (title == nullptr || wide_equal(window->title.c_str(), title))) {
            return window;
        }
    }
    return nullptr;
}

void pump_events() {
    test::deliver_due_script();
    test::check_run_limits();
}

// Nothing can arrive but scripted input, so the wait skips the clock ahead to it.
void wait_events(std::uint32_t timeout_ms) {
    ++test::state().inactive_waits;
    std::uint32_t wait_ms = timeout_ms;
    if (test::next_scripted_tick(timeout_ms, &wait_ms)) {
        // Wake exactly as the input's tick begins.
        test::move_clock_to((test::now_us() / 1000 + wait_ms) * 1000);
    } else {
        test::advance_ms(wait_ms);
    }
}

}  // namespace backend
}  // namespace plat

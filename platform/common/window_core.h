// The windows, classes and UI message queue shared by both backends, and the hooks by which
// each backend joins them to its own system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/windows.h"

namespace plat {

struct Window {
    std::u16string class_name;
    std::u16string title;
    WindowProc proc = nullptr;
    InstanceHandle instance = nullptr;
    std::uint32_t class_style = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::uint32_t icon_id = 0;
    bool alive = true;
    bool destroying = false;
    bool foreign = false;  // a window of another program, known by class and title only
    void* backend = nullptr;
};

constexpr std::uint32_t WS_VISIBLE = 0x10000000;

namespace backend {

// False when the class may not be registered (beyond a clash of names).
bool allow_class(const WindowClass& window_class);
// Gives a new local window its system side; false when it cannot have one.
bool window_created(Window* window);
void window_destroyed(Window* window);
// The window may be local or foreign.
void window_shown(Window* window, int show_command);
void window_updated(Window* window);
void window_moved(Window* window, int x, int y, int width, int height, bool repaint);
void window_focused(Window* window);
// The window may be local or foreign.
void window_raised(Window* window, bool with_owned);
// A window of that class (and title, unless null) of another program, or null.
Window* find_foreign_window(const char16_t* class_name, const char16_t* title);
// Turns waiting system events into queued messages.
void pump_events();
// Blocks until a system event may be waiting, or timeout_ms passed.
void wait_events(std::uint32_t timeout_ms);

}  // namespace backend

namespace window_core {

// The live local window created last, or null.
Window* main_window();
// A record for a window of another program; the same record for the same names.
Window* foreign_window(const char16_t* class_name, const char16_t* title);
bool queue_empty();
// Puts a message at the end of the UI queue without the checks of post_message.
void enqueue(const Message& message);
// Forgets every window, class and queued message.
void reset();

}  // namespace window_core

}  // namespace plat

// Window classes, windows and the UI thread's message queue.
#pragma once

#include "platform/types.h"

namespace plat {

struct WindowClass {
    std::uint32_t style;
    WindowProc proc;
    InstanceHandle instance;
    std::uint32_t icon_id;  // low 16 bits used; 0 = none
    const char16_t* class_name;
};

// False when the class cannot be registered (a class of that name exists, or no room).
bool register_window_class(const WindowClass& window_class);
bool unregister_window_class(const char16_t* class_name, InstanceHandle instance);

// Sends WM_CREATE (lParam = CreateRecord*) to the class's procedure before it returns.
// Null when the window cannot be created.
WindowHandle create_window(std::uint32_t ex_style, const char16_t* class_name,
                           const char16_t* title, std::uint32_t style, InstanceHandle instance,
                           void* create_param);
// Sends WM_DESTROY; a handle already destroyed is ignored (false).
bool destroy_window(WindowHandle window);
bool is_window(WindowHandle window);

void set_keyboard_focus(WindowHandle window);
void show_window(WindowHandle window, int show_command);
void update_window(WindowHandle window);
void move_window(WindowHandle window, int x, int y, int width, int height, bool repaint);

// A window of that class (and title, unless title is null), in this or another process.
WindowHandle find_window(const char16_t* class_name, const char16_t* title);
// with_owned: bring the window forward together with the windows it owns.
void set_foreground_window(WindowHandle window, bool with_owned);

// Queue of the UI thread (the thread that created the windows).
bool post_message(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);
void post_quit_message(int exit_code);
// Takes the next waiting message without waiting; false when none is waiting.
bool peek_remove_message(Message* out);
void translate_message(const Message& message);
LResult dispatch_message(const Message& message);
LResult default_window_proc(WindowHandle window, std::uint32_t message, WParam wparam,
                            LParam lparam);
// Waits until any input arrives for the UI thread or timeout_ms have passed.
void wait_for_input(std::uint32_t timeout_ms);

}  // namespace plat

/*
 * Keeps the registered window classes, the windows made from them and one queue of UI messages,
 * and leaves what needs the host system to the backend hooks. A class has to be registered before
 * create_window can copy it into a window. Posted messages wait in the queue until
 * peek_remove_message takes them out, and dispatch_message then hands them to the window's proc;
 * creation, destruction and default handling call the proc directly. Handles are looked up in the
 * window list before use, so one whose window was destroyed is turned away.
 */
#include "platform/common/window_core.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/common/wide_text.h"

namespace plat {
namespace {

struct ClassRecord {
    std::u16string name;
    WindowClass window_class;
};

struct State {
    std::mutex queue_lock;  // other threads may post
    std::deque<Message> queue;
    std::vector<ClassRecord> classes;
    // Destroyed windows stay here until reset, so a stale handle is still a known address.
    std::vector<std::unique_ptr<Window>> windows;
};

State& state() {
    static State* instance = new State();  // never freed: outlives every static user
    return *instance;
}

// A null title matches whatever title the window has; a destroyed window never matches.
bool matches(const Window& window, const char16_t* class_name, const char16_t* title) {
    return window.alive && wide_equal(window.class_name.c_str(), class_name) &&
           (title == nullptr || wide_equal(window.title.c_str(), title));
}

// Compares addresses only and reads a window just after finding it in the list, so null or an
// unknown handle gives null.
Window* live(WindowHandle window) {
    for (const auto& known : state().windows) {
        if (known.get() == window) {
            return known->alive ? known.get() : nullptr;
        }
    }
    return nullptr;
}

// Foreign records have a null proc, so whatever calls a proc or needs a window of this program
// looks it up here.
Window* live_local(WindowHandle window) {
    Window* found = live(window);
    return found != nullptr && !found->foreign ? found : nullptr;
}

const ClassRecord* find_class(const char16_t* class_name) {
    for (const ClassRecord& record : state().classes) {
        if (wide_equal(record.name.c_str(), class_name)) {
            return &record;
        }
    }
    return nullptr;
}

// The character a key gives, for the keys that give one.
char16_t key_character(WParam key) {
    // Letters come out in lower case, with Shift not considered: 'A' is 65, and 65 - 65 + 97 gives
    // 'a'.
    if (key >= 'A' && key <= 'Z') {
        return static_cast<char16_t>(key - 'A' + 'a');
    }
    if ((key >= '0' && key <= '9') || key == ' ' || key == '\r') {
        return static_cast<char16_t>(key);
    }
    return 0;
}

}  // namespace

bool register_window_class(const WindowClass& window_class) {
    // The order matters: find_class needs a name, and the backend is asked only about a class that
    // passed the other checks.
    if (window_class.class_name == nullptr || window_class.class_name[0] == 0 ||
        window_class.proc == nullptr || find_class(window_class.class_name) != nullptr ||
        !backend::allow_class(window_class)) {
        return false;
    }
    state().classes.push_back({window_class.class_name, window_class});
    state().classes.back().window_class.class_name = state().classes.back().name.c_str();
    return true;
}

bool unregister_window_class(const char16_t* class_name, InstanceHandle /*instance*/) {
    auto& classes = state().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (wide_equal(it->name.c_str(), class_name)) {
            // Windows of this class carry on, since create_window copied the name, proc and style
            // into them.
            classes.erase(it);
            return true;
        }
    }
    return false;
}

WindowHandle create_window(std::uint32_t ex_style, const char16_t* class_name,
                           const char16_t* title, std::uint32_t style, InstanceHandle instance,
                           void* create_param) {
    const ClassRecord* record = find_class(class_name);
    if (record == nullptr) {
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->class_name = record->name;
    window->title = title != nullptr ? title : u"";
    window->proc = record->window_class.proc;
    window->instance = instance;
    window->class_style = record->window_class.style;
    // Keeps the low 16 bits: 0x12345 becomes 0x2345.
    window->icon_id = record->window_class.icon_id & 0xFFFF;
    window->style = style;
    window->ex_style = ex_style;
    Window* handle = window.get();
    // Listed before the backend hook and WM_CREATE run, so that calls they make with the new
    // handle already find it.
    state().windows.push_back(std::move(window));
    if (!backend::window_created(handle)) {
        // The proc has seen no message yet, so it gets no WM_DESTROY either; the record just stays
        // in the list as dead.
        handle->alive = false;
        return nullptr;
    }
    // Lives on this stack frame, so the proc may use the pointer only while it handles WM_CREATE.
    CreateRecord creation = {create_param};
    if (handle->proc(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&creation)) == -1) {
        destroy_window(handle);
        return nullptr;
    }
    return handle;
}

bool destroy_window(WindowHandle window) {
    Window* found = live_local(window);
    if (found == nullptr || found->destroying) {
        return false;
    }
    // Set before the proc runs: a destroy_window call from inside WM_DESTROY returns false instead
    // of recursing.
    found->destroying = true;
    found->proc(found, WM_DESTROY, 0, 0);
    // Cleared only after WM_DESTROY, so the proc can still use its handle while it cleans up.
    found->alive = false;
    backend::window_destroyed(found);
    return true;
}

bool is_window(WindowHandle window) {
    return live(window) != nullptr;
}

void set_keyboard_focus(WindowHandle window) {
    if (Window* found = live_local(window)) {
        backend::window_focused(found);
    }
}

void show_window(WindowHandle window, int show_command) {
    if (Window* found = live(window)) {  // also another program's, such as the taskbar
        backend::window_shown(found, show_command);
    }
}

void update_window(WindowHandle window) {
    if (Window* found = live_local(window)) {
        backend::window_updated(found);
    }
}

void move_window(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    if (Window* found = live_local(window)) {
        backend::window_moved(found, x, y, width, height, repaint);
    }
}

WindowHandle find_window(const char16_t* class_name, const char16_t* title) {
    if (class_name == nullptr) {
        return nullptr;
    }
    // Local windows come first, oldest to newest; the backend is asked only when none matches.
    for (const auto& window : state().windows) {
        if (!window->foreign && matches(*window, class_name, title)) {
            return window.get();
        }
    }
    return backend::find_foreign_window(class_name, title);
}

void set_foreground_window(WindowHandle window, bool with_owned) {
    if (Window* found = live(window)) {
        backend::window_raised(found, with_owned);
    }
}

bool post_message(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam) {
    // A null window is accepted and queued, though dispatch_message later drops such a message
    // with 0; a dead or foreign window is refused.
    if (window != nullptr && live_local(window) == nullptr) {
        return false;
    }
    window_core::enqueue({window, message, wparam, lparam});
    return true;
}

void post_quit_message(int exit_code) {
    window_core::enqueue({nullptr, WM_QUIT, static_cast<WParam>(exit_code), 0});
}

bool peek_remove_message(Message* out) {
    // Pumped before the lock is taken: enqueue locks the same mutex, which a thread cannot lock
    // twice.
    backend::pump_events();
    std::lock_guard<std::mutex> guard(state().queue_lock);
    if (state().queue.empty() || out == nullptr) {
        return false;
    }
    *out = state().queue.front();
    state().queue.pop_front();
    return true;
}

void translate_message(const Message& message) {
    if (message.message != WM_KEYDOWN) {
        return;
    }
    const char16_t character = key_character(message.wparam);
    if (character != 0) {
        // Goes to the end of the queue, so messages already waiting are handled before the
        // character.
        post_message(message.window, WM_CHAR, character, message.lparam);
    }
}

LResult dispatch_message(const Message& message) {
    // Looked up again because the window may have been destroyed while the message was queued.
    Window* found = live_local(message.window);
    if (found == nullptr) {
        return 0;
    }
    return found->proc(found, message.message, message.wparam, message.lparam);
}

LResult default_window_proc(WindowHandle window, std::uint32_t message, WParam wparam,
                            LParam /*lparam*/) {
    Window* found = live_local(window);
    if (found == nullptr) {
        return 0;
    }
    if (message == WM_CLOSE) {
        destroy_window(found);
    } else if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_CLOSE) {
        // Asks through the proc, so a program that handles WM_CLOSE itself can keep its window; a
        // proc that passes it back here reaches the branch above.
        found->proc(found, WM_CLOSE, 0, 0);
    }
    return 0;
}

void wait_for_input(std::uint32_t timeout_ms) {
    if (!window_core::queue_empty()) {
        return;
    }
    backend::pump_events();
    // Pumping may have queued messages, and waiting now would leave them unhandled for up to the
    // timeout.
    if (!window_core::queue_empty()) {
        return;
    }
    backend::wait_events(timeout_ms);
}

namespace window_core {

Window* main_window() {
    auto& windows = state().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->alive && !(*it)->foreign) {
            return it->get();
        }
    }
    return nullptr;
}

Window* foreign_window(const char16_t* class_name, const char16_t* title) {
    // With a null title the first record of the class is returned, whatever its title; a new
    // record is made only when none matches.
    for (const auto& window : state().windows) {
        if (window->foreign && matches(*window, class_name, title)) {
            return window.get();
        }
    }
    auto window = std::make_unique<Window>();
    window->class_name = class_name;
    window->title = title != nullptr ? title : u"";
    window->foreign = true;
    state().windows.push_back(std::move(window));
    return state().windows.back().get();
}

bool queue_empty() {
    std::lock_guard<std::mutex> guard(state().queue_lock);
    return state().queue.empty();
}

void enqueue(const Message& message) {
    std::lock_guard<std::mutex> guard(state().queue_lock);
    state().queue.push_back(message);
}

void reset() {
    {
        std::lock_guard<std::mutex> guard(state().queue_lock);
        state().queue.clear();
    }
    // Frees the windows without WM_DESTROY or any backend hook.
    state().classes.clear();
    state().windows.clear();
}

}  // namespace window_core

}  // namespace plat

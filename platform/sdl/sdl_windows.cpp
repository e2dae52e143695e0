// Windows of the SDL backend: one SDL window per program window, SDL events as messages.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/instance.h"
#include "platform/common/screen_fit.h"
#include "platform/common/shell_state.h"
#include "platform/common/wide_text.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_state.h"

namespace plat {
namespace sdl {
namespace {

int& video_users() {
    static int users = 0;
    return users;
}

std::vector<Window*>& sdl_windows() {
    static std::vector<Window*>* windows = new std::vector<Window*>();
    return *windows;
}

// The window's icon from the largest image registered for its id.
void set_icon(Window* window, SDL_Window* sdl) {
    int count = 0;
    const IconImage* images = shell_state::icon(window->icon_id, &count);
    const IconImage* best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (best == nullptr || images[i].size > best->size) {
            best = &images[i];
        }
    }
    if (best == nullptr || best->argb == nullptr || best->size <= 0) {
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(best->argb), best->size, best->size, 32, best->size * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(sdl, icon);
        SDL_FreeSurface(icon);
    }
}

void post_to(Window* window, std::uint32_t message, WParam wparam, LParam lparam) {
    if (window != nullptr && window->alive) {
        window_core::enqueue({window, message, wparam, lparam});
    }
}

void post_to(Window* window, const InputMessage& input) {
    if (input.message != 0) {
        post_to(window, input.message, input.wparam, input.lparam);
    }
}

// Activation goes straight to the window procedure, as the handheld's system sends it, ahead of
// what is already posted: a suspend message posted before the window was restored then finds
// the program activated again, and comes to nothing.
void window_event(const SDL_WindowEvent& event) {
    Window* window = window_of(event.windowID);
    const InputMessage input = window_message(event.event);
    if (input.message == WM_ACTIVATE) {
        if (window != nullptr && window->alive) {
            dispatch_message({window, input.message, input.wparam, input.lparam});
        }
    } else {
        post_to(window, input);
    }
}

// SDL names the window that has the keys only a little after the window got them; the keys
// that come before are the program's all the same, as its window is the only one.
void key_event(const SDL_KeyboardEvent& event) {
    const std::uint32_t code = key_code(event.keysym.sym);
    if (code == 0) {
        return;
    }
    Window* window = window_of(event.windowID);
    if (window == nullptr) {
        window = window_core::main_window();
    }
    if (event.type == SDL_KEYDOWN) {
        const std::uint32_t repeat = event.repeat != 0 ? KEY_REPEAT_BIT : 0;
        post_to(window, WM_KEYDOWN, code, static_cast<LParam>(repeat | 1u));
    } else {
        post_to(window, WM_KEYUP, code, static_cast<LParam>(0xC0000001u));
    }
}

// A window point in the program's screen pixels, through the same fit as the picture.
ScreenPoint to_screen(std::uint32_t sdl_window_id, int x, int y) {
    int width = 0;
    int height = 0;
    Window* window = window_of(sdl_window_id);
    if (SdlWindow* side = sdl_window(window)) {
        SDL_GetWindowSize(side->window, &width, &height);
    }
    const ScreenFit fit = fit_screen(width, height, screen_width(), screen_height());
    return screen_point(fit, screen_width(), screen_height(), x, y);
}

Stylus& stylus() {
    static Stylus pen;
    return pen;
}

void mouse_event(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        const bool held = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        const ScreenPoint p = to_screen(event.motion.windowID, event.motion.x, event.motion.y);
        post_to(window_of(event.motion.windowID), stylus().move(held, p));
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const ScreenPoint p = to_screen(event.button.windowID, event.button.x, event.button.y);
    post_to(window_of(event.button.windowID),
            event.type == SDL_MOUSEBUTTONDOWN ? stylus().press(p) : stylus().release(p));
}

void translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // also what an interrupt or terminate signal becomes
            post_to(window_core::main_window(), WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            display_event(event);  // a resized or uncovered window is painted whole again
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key_event(event.key);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_event(event);
            break;
        default:
            display_event(event);
            break;
    }
}

void answer_raise_requests() {
    for (Window* window : sdl_windows()) {
        SdlWindow* side = sdl_window(window);
        if (window->alive && side->listener >= 0 && instance_raise_requested(side->listener)) {
            SDL_RestoreWindow(side->window);
            SDL_RaiseWindow(side->window);
        }
    }
}

}  // namespace

SdlWindow* sdl_window(Window* window) {
    return window != nullptr && !window->foreign ? static_cast<SdlWindow*>(window->backend)
                                                 : nullptr;
}

Window* window_of(std::uint32_t sdl_window_id) {
    for (Window* window : sdl_windows()) {
        SdlWindow* side = sdl_window(window);
        if (side->window != nullptr && SDL_GetWindowID(side->window) == sdl_window_id) {
            return window;
        }
    }
    return nullptr;
}

void release_if_unused(Window* window) {
    SdlWindow* side = sdl_window(window);
    if (side == nullptr || !side->destroyed || side->display_open || side->window == nullptr) {
        return;
    }
    SDL_DestroyWindow(side->window);
    side->window = nullptr;
    auto& windows = sdl_windows();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (*it == window) {
            windows.erase(it);
            break;
        }
    }
    delete side;
    window->backend = nullptr;
    video_stop();
}

int window_scale() {
    const int width = screen_width();
    return width > 0 && width < 480 ? 480 / width : 1;
}

bool video_start() {
    if (video_users() == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        // Without a real screen SDL falls back to drivers that show nothing; a game nobody
        // can see would run on unnoticed, so that counts as no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no screen to show the game on");
            return false;
        }
    }
    ++video_users();
    return true;
}

void video_stop() {
    if (video_users() > 0 && --video_users() == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}  // namespace sdl

namespace backend {

bool allow_class(const WindowClass& /*window_class*/) {
    return true;
}

bool window_created(Window* window) {
    if (!sdl::video_start()) {
        const std::string reason = std::string("no display: ") + SDL_GetError();
        std::fprintf(stderr, "%s: %s\n", sdl::program_name(), reason.c_str());
        return false;
    }
    const int scale = sdl::window_scale();
    // The desktop may make the window larger than the screen, never smaller. It is not kept
    // above other windows, whatever its style asks: on a desktop it shares the screen.
    SDL_Window* sdl =
        SDL_CreateWindow(utf8_from_wide(window->title.c_str()).c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, screen_width() * scale, screen_height() * scale,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (sdl == nullptr) {
        std::fprintf(stderr, "%s: no window: %s\n", sdl::program_name(), SDL_GetError());
        sdl::video_stop();
        return false;
    }
    SDL_SetWindowMinimumSize(sdl, screen_width() * scale, screen_height() * scale);
    sdl::set_icon(window, sdl);
    auto* side = new sdl::SdlWindow();
    side->window = sdl;
    side->listener = instance_listen(window->class_name, window->title);
    window->backend = side;
    sdl::sdl_windows().push_back(window);
    if ((window->style & WS_VISIBLE) != 0) {
        SDL_ShowWindow(sdl);
    }
    return true;
}

void window_destroyed(Window* window) {
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side == nullptr) {
        return;
    }
    instance_close(side->listener);
    side->listener = -1;
    side->destroyed = true;
    if (side->window != nullptr) {
        SDL_HideWindow(side->window);
    }
    sdl::release_if_unused(window);
}

void window_shown(Window* window, int show_command) {
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side == nullptr || side->window == nullptr) {
        return;  // another program's windows are not ours to show
    }
    if (show_command == SW_HIDE) {
        SDL_HideWindow(side->window);
    } else if (show_command == SW_MINIMIZE) {
        SDL_MinimizeWindow(side->window);
    } else {
        SDL_ShowWindow(side->window);
        SDL_RestoreWindow(side->window);
    }
}

void window_updated(Window* /*window*/) {}  // the display repaints every frame

// The desktop places the window and may make it larger; it is only brought up to the size
// asked for (at the program's window scale) when it is smaller.
void window_moved(Window* window, int /*x*/, int /*y*/, int width, int height, bool /*repaint*/) {
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side == nullptr || side->window == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const int scale = sdl::window_scale();
    int now_width = 0;
    int now_height = 0;
    SDL_GetWindowSize(side->window, &now_width, &now_height);
    if (now_width < width * scale || now_height < height * scale) {
        SDL_SetWindowSize(side->window, std::max(now_width, width * scale),
                          std::max(now_height, height * scale));
    }
}

void window_focused(Window* window) {
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side != nullptr && side->window != nullptr) {
        SDL_RaiseWindow(side->window);
    }
}

void window_raised(Window* window, bool /*with_owned*/) {
    if (window->foreign) {
        instance_request_raise(window->class_name, window->title);
        return;
    }
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side != nullptr && side->window != nullptr) {
        SDL_RestoreWindow(side->window);
        SDL_RaiseWindow(side->window);
    }
}

Window* find_foreign_window(const char16_t* class_name, const char16_t* title) {
    if (title == nullptr || !instance_exists(class_name, title)) {
        return nullptr;
    }
    return window_core::foreign_window(class_name, title);
}

void pump_events() {
    sdl::answer_raise_requests();
    if (sdl::video_users() == 0) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        sdl::translate(event);
    }
}

void wait_events(std::uint32_t timeout_ms) {
    if (sdl::video_users() == 0) {
        SDL_Delay(timeout_ms);
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout_ms));
}

}  // namespace backend
}  // namespace plat

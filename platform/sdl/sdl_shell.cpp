// The shell on a desktop: boxes through SDL (or the terminal), the pointer, and memory.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/shell_state.h"
#include "platform/common/wide_text.h"
#include "platform/sdl/sdl_state.h"
#include "platform/shell.h"

namespace plat {
namespace sdl {
namespace {

const char*& name() {
    static const char* program = "Korvanes";
    return program;
}

// MemAvailable of /proc/meminfo in bytes; false when it cannot be read.
bool available_memory(unsigned long long* bytes) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) {
        return false;
    }
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
            *bytes = kilobytes * 1024u;
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

void show_box(SDL_Window* parent, const std::string& caption, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) !=
        0) {
        // No box can be shown (no display at all): the terminal is the last place left.
        std::fprintf(stderr, "%s: %s: %s\n", name(), caption.c_str(), text.c_str());
    }
}

}  // namespace

const char* program_name() {
    return name();
}

}  // namespace sdl

int message_box(WindowHandle owner, const char16_t* text, const char16_t* caption,
                std::uint32_t /*style*/) {
    SDL_Window* parent = nullptr;
    if (is_window(owner)) {
        sdl::SdlWindow* side = sdl::sdl_window(owner);
        parent = side != nullptr && !side->destroyed ? side->window : nullptr;
    }
    sdl::show_box(parent, utf8_from_wide(caption), utf8_from_wide(text));
    return 1;  // OK, the only button
}

void show_out_of_memory_message() {
    sdl::show_box(nullptr, "Error", "Not enough memory to start the program.");
}

void set_cursor(CursorState state) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    static SDL_Cursor* wait = nullptr;
    if (state == CursorState::Wait) {
        if (wait == nullptr) {
            wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        }
        SDL_SetCursor(wait);
        return;
    }
    // A hidden pointer would leave a mouse player tapping blind: the arrow stands in for it.
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
}

// A desktop window has no taskbar, input-panel button or start icon of its own to hide.
bool set_full_screen_state(WindowHandle window, std::uint32_t /*state*/) {
    return is_window(window);
}

// There is no input panel on a desktop.
void set_input_panel_preference(WindowHandle /*window*/, int /*preference*/) {}

// Desktop systems free memory by themselves; the request fails only when too little is
// available now. When the figure cannot be read, the program is let start.
bool close_programs_until_free(std::uint32_t bytes) {
    unsigned long long available = 0;
    return !sdl::available_memory(&available) || available >= bytes;
}

void startup(const StartupConfig& config) {
    shell_state::set_screen_size(config.screen_width, config.screen_height);
    if (config.program_name != nullptr) {
        sdl::name() = config.program_name;
    }
    // Losing the focus to another window leaves the game on the screen. The tap that brings
    // the window back to the front is a tap all the same: SDL would drop a click that comes
    // within 10 ms of the window getting the focus, which is every click-to-focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger on a touch screen is the stylus
}

void shutdown() {
    SDL_Quit();
}

namespace {

std::vector<std::string>& said() {
    static std::vector<std::string>* lines = new std::vector<std::string>();
    return *lines;
}

}  // namespace

void report_diagnostic(const char16_t* text) {
    std::string line = utf8_from_wide(text);
    std::vector<std::string>& before = said();
    if (std::find(before.begin(), before.end(), line) != before.end()) {
        return;
    }
    std::fprintf(stderr, "%s: %s\n", sdl::name(), line.c_str());
    before.push_back(std::move(line));
}

bool diagnostic_reported() {
    return !said().empty();
}

}  // namespace plat

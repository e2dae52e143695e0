// What the SDL backend's parts share: the SDL windows behind the platform's windows.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/common/window_core.h"

namespace plat {
namespace sdl {

// The SDL side of a local window. The SDL window lives until both the platform window is
// destroyed and the display on it is closed, whichever comes last.
struct SdlWindow {
    SDL_Window* window = nullptr;
    bool destroyed = false;     // the platform window is gone
    bool display_open = false;  // a display presents on it
    int listener = -1;          // single-instance socket, or -1
};

SdlWindow* sdl_window(Window* window);
// The local window whose SDL window has this id, or null.
Window* window_of(std::uint32_t sdl_window_id);
// Frees the SDL window once nothing uses it any more.
void release_if_unused(Window* window);

// Each program window is shown at this multiple of the program's screen.
int window_scale();

// Video is started with the first window and stopped after the last one.
bool video_start();
void video_stop();

// Called by the event pump for SDL events the window system does not take.
void display_event(const SDL_Event& event);

// The program's name, for messages on the terminal.
const char* program_name();

}  // namespace sdl
}  // namespace plat

// The desktop's keys, mouse and window changes as the handheld's messages: the rules alone, apart
// from SDL's event queue, so that each can be tested by itself.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/common/screen_fit.h"
#include "platform/types.h"

namespace plat {
namespace sdl {

// A message for the program's window; message 0 when the event means nothing to the program.
struct InputMessage {
    std::uint32_t message;
    WParam wparam;
    LParam lparam;
};

// The device's key code of an SDL key, or 0 for a key the device has no code for.
std::uint32_t key_code(SDL_Keycode key);

// The stylus is down from a press on the picture to its release. A press on the black margin is
// no tap at all, and its moves and its release go nowhere either. A mouse hovers, a stylus does
// not: moves count only while the button is held.
class Stylus {
  public:
    InputMessage press(const ScreenPoint& point);
    InputMessage move(bool button_held, const ScreenPoint& point);
    InputMessage release(const ScreenPoint& point);

  private:
    bool down_ = false;
};

// What a change of the window means to the program. On the handheld the program loses
// activation when another takes the screen; on a desktop that is the window being minimised or
// hidden, and it is activated again when it is restored or shown. Focus alone changes nothing,
// so a click on another window leaves the game on the screen.
InputMessage window_message(std::uint8_t window_event);

}  // namespace sdl
}  // namespace plat

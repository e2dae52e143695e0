/*
 * Turns SDL keys, pointer positions and window events into message values, and posts nothing
 * itself. Key and window lookups keep no state, while Stylus carries one flag from press to
 * release, so its calls must follow event order. An empty result has message 0, which the caller
 * drops.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/keys.h"

namespace plat {
namespace sdl {

std::uint32_t key_code(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
        case SDLK_KP_8:
            return KEY_CODE_UP;
        case SDLK_DOWN:
        case SDLK_KP_2:
            return KEY_CODE_DOWN;
        case SDLK_LEFT:
        case SDLK_KP_4:
            return KEY_CODE_LEFT;
        case SDLK_RIGHT:
        case SDLK_KP_6:
            return KEY_CODE_RIGHT;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return KEY_CODE_START;
        case SDLK_z:
            return KEY_CODE_A;
        case SDLK_x:
            return KEY_CODE_B;
        case SDLK_c:
            return KEY_CODE_C;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        default:
            break;
    }
    // SDL's letter codes are lower-case ASCII and the result is upper-case: SDLK_q gives 113 - 97
    // + 65 = 81, 'Q'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<std::uint32_t>(key - SDLK_a + 'A');
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<std::uint32_t>(key - SDLK_0 + '0');
    }
    // F1 to F12 are consecutive in SDL, so F5 gives 4 + 0x70 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<std::uint32_t>(key - SDLK_F1 + 0x70);
    }
    return 0;
}

InputMessage Stylus::press(const ScreenPoint& point) {
    if (!point.inside) {
        return {};
    }
    down_ = true;
    return {WM_LBUTTONDOWN, 1, pack_point(point.x, point.y)};
}

InputMessage Stylus::move(bool button_held, const ScreenPoint& point) {
    // The button may be held from a press on the margin, so down_ is tested too.
    if (!button_held || !down_) {
        return {};
    }
    return {WM_MOUSEMOVE, 1, pack_point(point.x, point.y)};
}

InputMessage Stylus::release(const ScreenPoint& point) {
    // point.inside is not tested: a drag let go on the margin must still end, or down_ would stay
    // set.
    if (!down_) {
        return {};
    }
    down_ = false;
    return {WM_LBUTTONUP, 0, pack_point(point.x, point.y)};
}

InputMessage window_message(std::uint8_t window_event) {
    // No last state is kept, so two events of one group give two equal messages.
    switch (window_event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return {WM_ACTIVATE, 0, 0};
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return {WM_ACTIVATE, 1, 0};
        case SDL_WINDOWEVENT_CLOSE:
            return {WM_SYSCOMMAND, SC_CLOSE, 0};
        default:
            return {};
    }
}

}  // namespace sdl
}  // namespace plat

// The screen in a desktop window. The 16-bit back buffer is scaled by the largest whole factor
// that fits the window, centred on black, and written straight into the window's own surface
// (on X11 a shared-memory image, without a GL rasteriser in between). Where a window has no
// surface, an SDL renderer with an RGB565 texture does the same.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/common/screen_fit.h"
#include "platform/display_device.h"
#include "platform/sdl/sdl_state.h"

namespace plat {

struct DisplayDevice {
    Window* window;
    int width;
    int height;
    bool suspended;
    bool whole_window;  // the next present repaints the margins and shows the whole window
    // The window surface path: the surface last drawn to, and 565 -> window pixel tables.
    SDL_Surface* surface;
    int surface_width;
    int surface_height;
    bool tables_made;
    std::uint32_t high_byte[256];
    std::uint32_t low_byte[256];
    // The renderer path, when the window has no surface of its own.
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    bool lost;
};

namespace sdl {
namespace {

DisplayDevice*& current_device() {
    static DisplayDevice* device = nullptr;
    return device;
}

SDL_Window* sdl_window_of(DisplayDevice* device) {
    SdlWindow* side = sdl_window(device->window);
    return side != nullptr ? side->window : nullptr;
}

// A 565 pixel as the window's 32-bit pixel is the OR of one entry for its high byte (red and
// the top of green) and one for its low byte (the rest of green, blue): the channels widen by
// repeating their top bits.
bool make_tables(DisplayDevice* device, const SDL_PixelFormat* format) {
    if (format->BytesPerPixel != 4 || format->Rloss != 0 || format->Gloss != 0 ||
        format->Bloss != 0) {
        return false;
    }
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t red5 = byte >> 3;
        const std::uint32_t green_top = byte & 7;
        const std::uint32_t red = (red5 << 3) | (red5 >> 2);
        device->high_byte[byte] = (red << format->Rshift) |
                                  (((green_top << 5) | (green_top >> 1)) << format->Gshift) |
                                  format->Amask;
        const std::uint32_t green_low = byte >> 5;
        const std::uint32_t blue5 = byte & 31;
        const std::uint32_t blue = (blue5 << 3) | (blue5 >> 2);
        device->low_byte[byte] = ((green_low << 2) << format->Gshift) | (blue << format->Bshift);
    }
    device->tables_made = true;
    return true;
}

// Writes the screen into a 32-bit surface at the fit, each pixel as a scale x scale block; rows
// and columns outside the surface are left out.
void draw_32(const DisplayDevice* device, const std::uint16_t* pixels, SDL_Surface* surface,
             const ScreenFit& fit) {
    const int scale = fit.scale;
    const int first_x = fit.left < 0 ? -fit.left : 0;
    const int end_x = std::min(device->width * scale, surface->w - fit.left);
    const int first_y = fit.top < 0 ? -fit.top : 0;
    const int end_y = std::min(device->height * scale, surface->h - fit.top);
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    const std::uint32_t* high = device->high_byte;
    const std::uint32_t* low = device->low_byte;
    const bool whole_rows = first_x == 0 && end_x == device->width * scale;
    for (int y = first_y; y < end_y; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(base + (fit.top + y) * surface->pitch) +
                    fit.left + first_x;
        if (y > first_y && (y % scale) != 0) {
            // The same screen row again: copy the window row just written.
            std::memcpy(out, reinterpret_cast<std::uint8_t*>(out) - surface->pitch,
                        static_cast<std::size_t>(end_x - first_x) * 4);
            continue;
        }
        const std::uint16_t* in = pixels + (y / scale) * device->width;
        if (whole_rows && scale == 1) {
            for (int x = 0; x < device->width; ++x) {
                out[x] = high[in[x] >> 8] | low[in[x] & 0xFF];
            }
        } else if (whole_rows && scale == 2) {
            for (int x = 0; x < device->width; ++x) {
                const std::uint32_t value = high[in[x] >> 8] | low[in[x] & 0xFF];
                out[2 * x] = value;
                out[2 * x + 1] = value;
            }
        } else {
            for (int x = first_x; x < end_x; ++x) {
                const std::uint16_t p = in[x / scale];
                out[x - first_x] = high[p >> 8] | low[p & 0xFF];
            }
        }
    }
}

// Any other surface format: SDL converts and scales.
void draw_converted(const DisplayDevice* device, const std::uint16_t* pixels, SDL_Surface* surface,
                    const ScreenFit& fit) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint16_t*>(pixels), device->width, device->height, 16, device->width * 2,
        SDL_PIXELFORMAT_RGB565);
    if (screen == nullptr) {
        return;
    }
    SDL_Rect to = {fit.left, fit.top, device->width * fit.scale, device->height * fit.scale};
    SDL_BlitScaled(screen, nullptr, surface, &to);
    SDL_FreeSurface(screen);
}

bool present_on_surface(DisplayDevice* device, const std::uint16_t* pixels) {
    SDL_Window* window = sdl_window_of(device);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        return false;
    }
    if (surface != device->surface || surface->w != device->surface_width ||
        surface->h != device->surface_height) {
        device->surface = surface;
        device->surface_width = surface->w;
        device->surface_height = surface->h;
        device->tables_made = false;
        device->whole_window = true;
    }
    const bool direct = device->tables_made || make_tables(device, surface->format);
    const ScreenFit fit = fit_screen(surface->w, surface->h, device->width, device->height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return true;
    }
    if (device->whole_window && direct) {
        SDL_FillRect(surface, nullptr, 0);
    }
    if (direct) {
        draw_32(device, pixels, surface, fit);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (!direct) {
        if (device->whole_window) {
            SDL_FillRect(surface, nullptr, 0);
        }
        draw_converted(device, pixels, surface, fit);
    }
    if (device->whole_window) {
        SDL_UpdateWindowSurface(window);
        device->whole_window = false;
    } else {
        const SDL_Rect picture = {fit.left, fit.top, device->width * fit.scale,
                                  device->height * fit.scale};
        const SDL_Rect whole = {0, 0, surface->w, surface->h};
        SDL_Rect shown;
        if (SDL_IntersectRect(&picture, &whole, &shown) == SDL_TRUE) {
            SDL_UpdateWindowSurfaceRects(window, &shown, 1);
        }
    }
    return true;
}

bool make_renderer(DisplayDevice* device) {
    SDL_Window* window = sdl_window_of(device);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    device->renderer = SDL_CreateRenderer(window, -1, 0);
    if (device->renderer == nullptr) {
        std::fprintf(stderr, "%s: no renderer: %s\n", program_name(), SDL_GetError());
        return false;
    }
    device->texture = SDL_CreateTexture(device->renderer, SDL_PIXELFORMAT_RGB565,
                                        SDL_TEXTUREACCESS_STREAMING, device->width, device->height);
    return device->texture != nullptr;
}

void free_renderer(DisplayDevice* device) {
    if (device->texture != nullptr) {
        SDL_DestroyTexture(device->texture);
        device->texture = nullptr;
    }
    if (device->renderer != nullptr) {
        SDL_DestroyRenderer(device->renderer);
        device->renderer = nullptr;
    }
}

void present_with_renderer(DisplayDevice* device, const std::uint16_t* pixels) {
    if (device->renderer == nullptr && !make_renderer(device)) {
        free_renderer(device);
        return;
    }
    if (device->lost) {
        return;
    }
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(device->renderer, &output_width, &output_height);
    const ScreenFit fit = fit_screen(output_width, output_height, device->width, device->height);
    const SDL_Rect to = {fit.left, fit.top, device->width * fit.scale, device->height * fit.scale};
    SDL_UpdateTexture(device->texture, nullptr, pixels, device->width * 2);
    SDL_SetRenderDrawColor(device->renderer, 0, 0, 0, 255);
    SDL_RenderClear(device->renderer);
    SDL_RenderCopy(device->renderer, device->texture, nullptr, &to);
    SDL_RenderPresent(device->renderer);
}

}  // namespace

void display_event(const SDL_Event& event) {
    DisplayDevice* device = current_device();
    if (device == nullptr) {
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            device->whole_window = true;
        }
    } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        if (device->renderer != nullptr) {
            device->lost = true;
        }
    }
}

}  // namespace sdl

std::int32_t display_device_open(WindowHandle window, int width, int height, DisplayDevice** out) {
    *out = nullptr;
    sdl::SdlWindow* side = sdl::sdl_window(window);
    if (side == nullptr || side->window == nullptr || side->destroyed || width <= 0 ||
        height <= 0 || sdl::current_device() != nullptr) {
        return DEVICE_DRIVER_MISSING;
    }
    // The window's own surface where the video driver has one (X11 does), rather than a texture
    // that SDL would draw through whatever GL it finds, a software rasteriser included.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto* device = new DisplayDevice{};
    device->window = window;
    device->width = width;
    device->height = height;
    device->whole_window = true;
    side->display_open = true;
    sdl::current_device() = device;
    *out = device;
    return 0;
}

void display_device_close(DisplayDevice* device) {
    if (device == nullptr) {
        return;
    }
    sdl::free_renderer(device);
    if (sdl::current_device() == device) {
        sdl::current_device() = nullptr;
    }
    if (sdl::SdlWindow* side = sdl::sdl_window(device->window)) {
        side->display_open = false;
        sdl::release_if_unused(device->window);
    }
    delete device;
}

void display_device_present(DisplayDevice* device, const std::uint16_t* pixels) {
    if (device->suspended) {
        return;
    }
    if (device->renderer == nullptr && sdl::present_on_surface(device, pixels)) {
        return;
    }
    sdl::present_with_renderer(device, pixels);
}

void display_device_suspend(DisplayDevice* device) {
    device->suspended = true;
}

void display_device_resume(DisplayDevice* device) {
    device->suspended = false;
    device->whole_window = true;
}

bool display_device_lost(DisplayDevice* device) {
    return device->lost;
}

bool display_device_restore(DisplayDevice* device) {
    sdl::free_renderer(device);
    device->lost = false;
    device->whole_window = true;
    return true;
}

std::uint32_t display_device_capabilities(DisplayDevice* /*device*/) {
    return 0;
}

std::int32_t key_device_open() {
    SDL_StopTextInput();  // keys only: no input-method windows over the game
    return 0;
}

void key_device_close() {}

}  // namespace plat

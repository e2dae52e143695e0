// The screen in a desktop window. The 16-bit back buffer is scaled by the largest whole factor
// that fits the window, centred on black, and written straight into the window's own surface
// (on X11 a shared-memory image, without a GL rasteriser in between): only the parts that
// changed since the last frame are converted and sent. Where a window has no surface, an SDL
// renderer with an RGB565 texture does the same.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/common/screen_fit.h"
#include "platform/common/window_picture.h"
#include "platform/display_device.h"
#include "platform/sdl/sdl_state.h"

namespace plat {

struct DisplayDevice {
    Window* window;
    int width;
    int height;
    bool suspended;
    bool whole_window;  // the next present repaints the margins and shows the whole window
    ShownFrame shown;   // what the window shows, to send only what changes
    std::vector<SDL_Rect> sent;
    // The window surface path: the surface last drawn to, and whether its pixels are ours to
    // write (else SDL converts).
    SDL_Surface* surface;
    int surface_width;
    int surface_height;
    bool direct;
    WindowFormat format;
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

// 32-bit pixels with a whole byte for each channel: written by window_picture.
bool direct_format(const SDL_PixelFormat* f, WindowFormat* out) {
    if (f->BytesPerPixel != 4 || f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0) {
        return false;
    }
    *out = {f->Rshift, f->Gshift, f->Bshift, f->Amask};
    return true;
}

// Any other surface format: SDL converts and scales the whole screen.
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

// The window rectangles that show the changed parts, cut to the window.
const std::vector<SDL_Rect>& window_rects(DisplayDevice* device,
                                          const std::vector<PixelRect>& parts, const ScreenFit& fit,
                                          int window_w, int window_h) {
    device->sent.clear();
    const SDL_Rect whole = {0, 0, window_w, window_h};
    for (const PixelRect& p : parts) {
        const SDL_Rect shown = {fit.left + p.left * fit.scale, fit.top + p.top * fit.scale,
                                (p.right - p.left) * fit.scale, (p.bottom - p.top) * fit.scale};
        SDL_Rect cut;
        if (SDL_IntersectRect(&shown, &whole, &cut) == SDL_TRUE) {
            device->sent.push_back(cut);
        }
    }
    return device->sent;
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
        device->direct = direct_format(surface->format, &device->format);
        device->whole_window = true;
    }
    if (device->whole_window) {
        device->shown.forget();
    }
    const std::vector<PixelRect>& parts =
        device->shown.take_changes({pixels, device->width, device->height});
    if (parts.empty()) {
        return true;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        device->whole_window = true;  // nothing was drawn: all of it next time
        return true;
    }
    if (device->whole_window) {
        SDL_FillRect(surface, nullptr, 0);
    }
    const ScreenFit fit = fit_screen(surface->w, surface->h, device->width, device->height);
    if (device->direct) {
        const WindowPixels to = {static_cast<std::uint8_t*>(surface->pixels), surface->w,
                                 surface->h, surface->pitch, device->format};
        for (const PixelRect& part : parts) {
            draw_screen_part({pixels, device->width, device->height}, part, fit, to);
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (!device->direct) {
        draw_converted(device, pixels, surface, fit);
    }
    if (device->whole_window) {
        SDL_UpdateWindowSurface(window);
        device->whole_window = false;
    } else {
        const std::vector<SDL_Rect>& rects =
            window_rects(device, parts, fit, surface->w, surface->h);
        if (!rects.empty()) {
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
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
    device->shown.forget();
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
    if (device->whole_window) {
        device->shown.forget();
        device->whole_window = false;
    }
    for (const PixelRect& p : device->shown.take_changes({pixels, device->width, device->height})) {
        const SDL_Rect part = {p.left, p.top, p.right - p.left, p.bottom - p.top};
        SDL_UpdateTexture(device->texture, &part, pixels + p.top * device->width + p.left,
                          device->width * 2);
    }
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
    // Handed to the caller only once it can be drawn on; until then a failure frees it.
    auto device = std::make_unique<DisplayDevice>();
    device->window = window;
    device->width = width;
    device->height = height;
    device->whole_window = true;
    // A window that has no surface and takes no renderer cannot be drawn on (an 8-bit X screen
    // has neither): a start-up failure, not a black window.
    if (SDL_GetWindowSurface(side->window) == nullptr && !sdl::make_renderer(device.get())) {
        const int bits = SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(side->window));
        sdl::free_renderer(device.get());
        return bits < 16 ? DEVICE_NOT_16BIT : DEVICE_DRIVER_MISSING;
    }
    side->display_open = true;
    sdl::current_device() = device.get();
    *out = device.release();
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

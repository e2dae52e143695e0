// The screen over an SDL renderer: the back buffer goes up as an RGB565 texture, scaled to the
// window by whole pixels.
#include <SDL.h>

#include <cstdio>

#include "platform/display_device.h"
#include "platform/sdl/sdl_state.h"

namespace plat {

struct DisplayDevice {
    Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int width;
    int height;
    bool suspended;
    bool lost;
    bool renderer_lost;  // the renderer itself must be made again, not only the texture
};

namespace sdl {
namespace {

DisplayDevice*& current_device() {
    static DisplayDevice* device = nullptr;
    return device;
}

bool make_renderer(DisplayDevice* device) {
    SDL_Window* window = sdl_window(device->window)->window;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    device->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (device->renderer == nullptr) {
        device->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (device->renderer == nullptr) {
        std::fprintf(stderr, "%s: no renderer: %s\n", program_name(), SDL_GetError());
        return false;
    }
    // Mouse points arrive in the program's own pixels from here on.
    SDL_RenderSetLogicalSize(device->renderer, device->width, device->height);
    SDL_RenderSetIntegerScale(device->renderer, SDL_TRUE);
    return true;
}

bool make_texture(DisplayDevice* device) {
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

}  // namespace

void display_event(const SDL_Event& event) {
    DisplayDevice* device = current_device();
    if (device == nullptr) {
        return;
    }
    if (event.type == SDL_RENDER_TARGETS_RESET) {
        device->lost = true;
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
        device->lost = true;
        device->renderer_lost = true;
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
    auto* device = new DisplayDevice{window, nullptr, nullptr, width, height, false, false, false};
    if (!sdl::make_renderer(device) || !sdl::make_texture(device)) {
        sdl::free_renderer(device);
        delete device;
        return DEVICE_DRIVER_MISSING;
    }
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
    if (device->suspended || device->lost || device->texture == nullptr) {
        return;
    }
    SDL_UpdateTexture(device->texture, nullptr, pixels, device->width * 2);
    SDL_RenderClear(device->renderer);
    SDL_RenderCopy(device->renderer, device->texture, nullptr, nullptr);
    SDL_RenderPresent(device->renderer);
}

void display_device_suspend(DisplayDevice* device) {
    device->suspended = true;
}

void display_device_resume(DisplayDevice* device) {
    device->suspended = false;
}

bool display_device_lost(DisplayDevice* device) {
    return device->lost;
}

bool display_device_restore(DisplayDevice* device) {
    if (device->renderer_lost) {
        sdl::free_renderer(device);
        if (!sdl::make_renderer(device)) {
            return false;
        }
    } else if (device->texture != nullptr) {
        SDL_DestroyTexture(device->texture);
        device->texture = nullptr;
    }
    if (!sdl::make_texture(device)) {
        return false;
    }
    device->lost = false;
    device->renderer_lost = false;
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

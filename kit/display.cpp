/*
 * Shows a back buffer on the platform's display device, turning the picture when the core's
 * orientation asks for it. Opening acquires the device and then the buffers; drawing goes into the
 * back buffer, and display_flip presents it, by way of a second, screen-shaped buffer when turned.
 * The orientation lives in the shared GraphicsCore, so a mode set before opening takes effect when
 * the buffers are made.
 */
#include <memory>
#include <new>

#include "kit/graphics.h"
#include "platform/display_device.h"
#include "platform/shell.h"

namespace kit {

Display::Display(GraphicsCore* core) : core_(core) {}

Display::~Display() {
    display_close();
}

bool Display::turned_sideways() const {
    const std::uint32_t mode = core_ != nullptr ? core_->orientation() : ORIENTATION_0;
    return mode == ORIENTATION_90 || mode == ORIENTATION_270;
}

Result Display::make_buffers() {
    free_buffers();
    const int width = plat::screen_width();
    const int height = plat::screen_height();
    // Width and height swap for a quarter turn: a 240x320 screen gets a 320x240 back buffer, so
    // callers draw in the turned axes.
    back_buffer_.reset(turned_sideways() ? surface_create(core_, SURFACE_CLEAR, height, width)
                                         : surface_create(core_, SURFACE_CLEAR, width, height));
    if (back_buffer_ == nullptr) {
        return E_OUTOFMEMORY;
    }
    const std::uint32_t mode = core_ != nullptr ? core_->orientation() : ORIENTATION_0;
    // Only a turned picture needs this second buffer, which keeps the screen's own shape. Left
    // null, it tells display_flip to present the back buffer directly.
    if (mode != ORIENTATION_0) {
        const std::size_t count =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        screen_pixels_.reset(new (std::nothrow) std::uint16_t[count]());
        if (screen_pixels_ == nullptr) {
            free_buffers();
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

void Display::free_buffers() {
    back_buffer_.reset();
    screen_pixels_.reset();
}

Result Display::display_open(std::uint32_t /*flags*/, plat::WindowHandle window,
                             const std::uint32_t params[6]) {
    if (device_ != nullptr) {
        return E_FAIL;
    }
    const std::uint32_t bits = params != nullptr ? params[4] : 0;
    if (bits != 0 && bits != 16) {
        return NEEDS_16BIT_DISPLAY;
    }
    const Result opened =
        plat::display_device_open(window, plat::screen_width(), plat::screen_height(), &device_);
    if (opened < 0) {
        device_ = nullptr;
        return opened;
    }
    // The device is already open here, so a failure has to close it again; otherwise device_ would
    // stay set and the next display_open would be refused.
    const Result made = make_buffers();
    if (made < 0) {
        display_close();
        return made;
    }
    suspended_ = false;
    return S_OK;
}

// Works from any state, with or without a device, so the destructor and a half-finished
// display_open both use it, and closing twice does no harm.
Result Display::display_close() {
    free_buffers();
    if (device_ != nullptr) {
        plat::display_device_close(device_);
        device_ = nullptr;
    }
    return S_OK;
}

Surface* Display::display_back_buffer() {
    return back_buffer_.get();
}

// Copies the back buffer onto the screen's own axes.
void Display::turn_to_screen() {
    const std::int32_t w = plat::screen_width();
    const std::int32_t h = plat::screen_height();
    const std::int32_t lw = back_buffer_->width();
    const std::int32_t lh = back_buffer_->height();
    const std::uint16_t* in = back_buffer_->pixels();
    const std::uint32_t mode = core_->orientation();
    // Walks the logical picture and computes where each pixel lands on the screen. With a 240x320
    // screen at ORIENTATION_90, logical (0, 0) goes to (239, 0), the top right corner, and logical
    // (319, 0) goes to (239, 319), the bottom right.
    for (std::int32_t ly = 0; ly < lh; ++ly) {
        for (std::int32_t lx = 0; lx < lw; ++lx) {
            std::int32_t px = lx;
            std::int32_t py = ly;
            if (mode == ORIENTATION_90) {
                px = w - 1 - ly;
                py = lx;
            } else if (mode == ORIENTATION_180) {
                px = w - 1 - lx;
                py = h - 1 - ly;
            } else if (mode == ORIENTATION_270) {
                px = ly;
                py = h - 1 - lx;
            }
            screen_pixels_[py * w + px] = in[ly * lw + lx];
        }
    }
}

Result Display::display_flip() {
    if (device_ == nullptr || back_buffer_ == nullptr) {
        return E_FAIL;
    }
    // A flip while suspended succeeds without presenting, so a drawing loop need not treat
    // suspension as an error.
    if (suspended_) {
        return S_OK;
    }
    if (screen_pixels_ != nullptr) {
        turn_to_screen();
        plat::display_device_present(device_, screen_pixels_.get());
    } else {
        plat::display_device_present(device_, back_buffer_->pixels());
    }
    return S_OK;
}

Result Display::display_suspend() {
    if (device_ == nullptr) {
        return E_FAIL;
    }
    plat::display_device_suspend(device_);
    suspended_ = true;
    return S_OK;
}

Result Display::display_resume() {
    if (device_ == nullptr) {
        return E_FAIL;
    }
    plat::display_device_resume(device_);
    suspended_ = false;
    return S_OK;
}

Result Display::display_set_mode(std::uint32_t mode) {
    if (mode != ORIENTATION_0 && mode != ORIENTATION_90 && mode != ORIENTATION_180 &&
        mode != ORIENTATION_270) {
        return E_INVALIDARG;
    }
    if (core_ == nullptr) {
        return E_FAIL;
    }
    // Kept for the rollback below. Without an open device the new mode is only stored, and setting
    // the same mode again leaves the drawn picture alone.
    const std::uint32_t previous = core_->orientation();
    core_->set_orientation(mode);
    if (device_ == nullptr || mode == previous) {
        return S_OK;
    }
    // A new orientation gives a new back buffer, cleared, in the new axes.
    const Result made = make_buffers();
    // make_buffers reads the orientation from the core, so the old mode must be put back before
    // the buffers are rebuilt. The picture drawn so far is lost, and if the rebuild fails too,
    // display_flip returns E_FAIL for want of a back buffer.
    if (made < 0) {
        core_->set_orientation(previous);
        make_buffers();
    }
    return made;
}

std::uint32_t Display::display_get_flags() {
    return device_ != nullptr ? plat::display_device_capabilities(device_) : 0;
}

Result Display::display_lost_state() {
    if (device_ != nullptr && plat::display_device_lost(device_)) {
        return DISPLAY_LOST;
    }
    return S_OK;
}

Result Display::display_restore() {
    if (device_ == nullptr) {
        return E_FAIL;
    }
    return plat::display_device_restore(device_) ? S_OK : E_FAIL;
}

// The inverse of the mapping in turn_to_screen, so the two must change together. On a 240x320
// screen at ORIENTATION_90, physical (239, 319) becomes logical (319, 0). Points outside the
// screen are not clamped.
void Display::display_map_point(Point* point) {
    if (point == nullptr || core_ == nullptr) {
        return;
    }
    const std::int32_t w = plat::screen_width();
    const std::int32_t h = plat::screen_height();
    const std::int32_t px = point->x;
    const std::int32_t py = point->y;
    switch (core_->orientation()) {
        case ORIENTATION_90:
            point->x = py;
            point->y = w - 1 - px;
            break;
        case ORIENTATION_180:
            point->x = w - 1 - px;
            point->y = h - 1 - py;
            break;
        case ORIENTATION_270:
            point->x = h - 1 - py;
            point->y = px;
            break;
        default:
            break;
    }
}

}  // namespace kit

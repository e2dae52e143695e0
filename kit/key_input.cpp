/*
 * Opens and closes the key device, and tells the caller which physical key code stands for each
 * logical key, turning the directions with the picture. The open_ flag pairs each successful open
 * with one close, made by call or by the destructor. The key list needs no open device and is a
 * snapshot, so it must be fetched again after the orientation changes.
 */
#include "kit/graphics.h"
#include "platform/display_device.h"
#include "platform/keys.h"

namespace kit {

KeyInput::KeyInput(GraphicsCore* core) : core_(core) {}

KeyInput::~KeyInput() {
    input_close();
}

Result KeyInput::input_open() {
    if (open_) {
        return S_OK;
    }
    const Result result = plat::key_device_open();
    open_ = result >= 0;
    return result;
}

Result KeyInput::input_close() {
    if (open_) {
        plat::key_device_close();
        open_ = false;
    }
    return S_OK;
}

Result KeyInput::input_get_keys(KeyList* out) {
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    // The physical direction keys in clockwise order: up, right, down, left.
    const std::uint32_t ring[4] = {plat::KEY_CODE_UP, plat::KEY_CODE_RIGHT, plat::KEY_CODE_DOWN,
                                   plat::KEY_CODE_LEFT};
    // A picture turned clockwise by a quarter has its top where the screen's right is.
    int quarters = 0;
    switch (core_ != nullptr ? core_->orientation() : ORIENTATION_0) {
        case ORIENTATION_90:
            quarters = 1;
            break;
        case ORIENTATION_180:
            quarters = 2;
            break;
        case ORIENTATION_270:
            quarters = 3;
            break;
        default:
            break;
    }
    // With ORIENTATION_90 quarters is 1: KEY_UP takes ring[1], the right key, and KEY_LEFT wraps
    // round to ring[0], the up key.
    out->keys[KEY_UP] = ring[quarters % 4];
    out->keys[KEY_RIGHT] = ring[(quarters + 1) % 4];
    out->keys[KEY_DOWN] = ring[(quarters + 2) % 4];
    out->keys[KEY_LEFT] = ring[(quarters + 3) % 4];
    out->keys[KEY_START] = plat::KEY_CODE_START;
    out->keys[KEY_A] = plat::KEY_CODE_A;
    out->keys[KEY_B] = plat::KEY_CODE_B;
    out->keys[KEY_C] = plat::KEY_CODE_C;
    return S_OK;
}

}  // namespace kit

// The headless screen: each flip is counted and handed to the test; keys only logged.
#include <vector>

#include "platform/display_device.h"
#include "platform/test/test_state.h"

namespace plat {

struct DisplayDevice {
    int width;
    int height;
};

namespace test {
namespace {

std::vector<DisplayDevice*>& open_devices() {
    static std::vector<DisplayDevice*>* devices = new std::vector<DisplayDevice*>();
    return *devices;
}

}  // namespace

void forget_display_devices() {
    for (DisplayDevice* device : open_devices()) {
        delete device;
    }
    open_devices().clear();
}

}  // namespace test

std::int32_t display_device_open(WindowHandle window, int width, int height, DisplayDevice** out) {
    test::log_call("display_open");
    const std::int32_t result = test::state().display_open_result;
    if (result < 0 || window == nullptr || width <= 0 || height <= 0) {
        *out = nullptr;
        return result < 0 ? result : DEVICE_DRIVER_MISSING;
    }
    *out = new DisplayDevice{width, height};
    test::open_devices().push_back(*out);
    return 0;
}

void display_device_close(DisplayDevice* device) {
    test::log_call("display_close");
    auto& devices = test::open_devices();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (*it == device) {
            devices.erase(it);
            delete device;
            return;
        }
    }
}

void display_device_present(DisplayDevice* device, const std::uint16_t* pixels) {
    test::State& s = test::state();
    ++s.flips;
    s.last_frame.assign(pixels, pixels + static_cast<std::size_t>(device->width) *
                                             static_cast<std::size_t>(device->height));
    if (s.lose_after_flip >= 0 && s.flips == s.lose_after_flip) {
        s.display_lost = true;
    }
    if (s.on_flip) {
        s.on_flip(s.flips, s.last_frame.data(), device->width, device->height);
    }
}

void display_device_suspend(DisplayDevice* /*device*/) {
    test::log_call("display_suspend");
}

void display_device_resume(DisplayDevice* /*device*/) {
    test::log_call("display_resume");
}

bool display_device_lost(DisplayDevice* /*device*/) {
    return test::state().display_lost;
}

bool display_device_restore(DisplayDevice* /*device*/) {
    test::log_call("display_restore");
    if (!test::state().restore_ok) {
        return false;
    }
    test::state().display_lost = false;
    return true;
}

std::uint32_t display_device_capabilities(DisplayDevice* /*device*/) {
    return test::state().display_capabilities;
}

std::int32_t key_device_open() {
    test::log_call("key_open");
    return test::state().key_open_result;
}

void key_device_close() {
    test::log_call("key_close");
}

}  // namespace plat

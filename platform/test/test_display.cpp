// The headless screen: each flip is counted and handed to the test; keys only logged.
#include <memory>
#include <vector>

#include "platform/display_device.h"
#include "platform/test/test_state.h"

namespace plat {

// Holds only the size, which tells present how many pixels to read. The pixels shown are kept in
// the test state.
struct DisplayDevice {
    int width;
    int height;
};

namespace test {
namespace {

std::vector<std::unique_ptr<DisplayDevice>>& open_devices() {
    // Never freed: it outlives every static user.
    static auto* devices = new std::vector<std::unique_ptr<DisplayDevice>>();
    return *devices;
}

}  // namespace

void forget_display_devices() {
    open_devices().clear();
}

}  // namespace test

// The call is logged before anything can fail, so refused opens show in the log too. An injected
// failure takes precedence over the code given for a missing window or an empty size.
std::int32_t display_device_open(WindowHandle window, int width, int height, DisplayDevice** out) {
    test::log_call("display_open");
    const std::int32_t result = test::state().display_open_result;
    if (result < 0 || window == nullptr || width <= 0 || height <= 0) {
        *out = nullptr;
        return result < 0 ? result : DEVICE_DRIVER_MISSING;
    }
    // Each device has its own heap block, so the pointer handed out stays valid when the vector
    // grows or another device is erased.
    test::open_devices().push_back(std::make_unique<DisplayDevice>(DisplayDevice{width, height}));
    *out = test::open_devices().back().get();
    return 0;
}

// A pointer that is not in the list, null included, is logged and otherwise ignored.
void display_device_close(DisplayDevice* device) {
    test::log_call("display_close");
    auto& devices = test::open_devices();
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (it->get() == device) {
            devices.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

// pixels must hold width * height values with no padding between rows, 307200 for 480x640. The
// callback comes last so that it finds the new count, the copied frame and any loss already in
// place.
void display_device_present(DisplayDevice* device, const std::uint16_t* pixels) {
    test::State& s = test::state();
    ++s.flips;
    s.last_frame.assign(pixels, pixels + static_cast<std::size_t>(device->width) *
                                             static_cast<std::size_t>(device->height));
    // The flip that brings the loss is still counted and recorded; the program learns of it when
    // it next asks display_device_lost().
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

// Not logged, unlike suspend, resume and restore, so asking often does not fill the call log.
bool display_device_lost(DisplayDevice* /*device*/) {
    return test::state().display_lost;
}

bool display_device_restore(DisplayDevice* /*device*/) {
    test::log_call("display_restore");
    // A refused restore leaves the display lost, so the program can try again once the test allows
    // it.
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

// The screen and the hardware keys as the graphics kit drives them; each backend supplies them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

struct DisplayDevice;  // opaque

// Failures are given as the graphics kit's own result codes, which it passes on unchanged.
constexpr std::int32_t DEVICE_DRIVER_MISSING = static_cast<std::int32_t>(0xC8660120u);
constexpr std::int32_t DEVICE_NOT_16BIT = static_cast<std::int32_t>(0xC8660110u);

// Opens presentation on a window for a screen of width x height RGB565 pixels. 0 on success.
std::int32_t display_device_open(WindowHandle window, int width, int height, DisplayDevice** out);
void display_device_close(DisplayDevice* device);
// Shows width * height packed RGB565 pixels, rows top to bottom.
void display_device_present(DisplayDevice* device, const std::uint16_t* pixels);
void display_device_suspend(DisplayDevice* device);
void display_device_resume(DisplayDevice* device);
// True once the screen's contents were lost (for instance the renderer was reset).
bool display_device_lost(DisplayDevice* device);
// False when the screen cannot be taken back.
bool display_device_restore(DisplayDevice* device);
// Capability bits of the screen (0x10: frames are paced by the display itself).
std::uint32_t display_device_capabilities(DisplayDevice* device);

// Takes and gives back the hardware keys. 0 on success, else a kit result code.
std::int32_t key_device_open();
void key_device_close();

}  // namespace plat

// The kit's root object, the display, key input and the frame timer.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/results.h"
#include "kit/surface.h"
#include "platform/types.h"

namespace plat {
struct DisplayDevice;
}

namespace kit {

// Orientations of display_set_mode: how far the picture is turned clockwise on the screen.
constexpr std::uint32_t ORIENTATION_0 = 1;
constexpr std::uint32_t ORIENTATION_90 = 2;
constexpr std::uint32_t ORIENTATION_180 = 4;
constexpr std::uint32_t ORIENTATION_270 = 8;

class GraphicsCore {
  public:
    GraphicsCore();
    virtual ~GraphicsCore();
    GraphicsCore(const GraphicsCore&) = delete;
    GraphicsCore& operator=(const GraphicsCore&) = delete;
    bool core_is_valid() const { return valid_; }

    // The display's orientation, which the key input follows.
    std::uint32_t orientation() const { return orientation_; }
    void set_orientation(std::uint32_t orientation) { orientation_ = orientation; }

  private:
    bool valid_;
    std::uint32_t orientation_ = ORIENTATION_0;
};

constexpr std::uint32_t DISPLAY_FLAG_HIRES = 0x8000;
constexpr std::uint32_t DISPLAY_FLAG_RATE_LOCK = 0x1000;
constexpr std::uint32_t DISPLAY_CAP_RATE_LOCKED = 0x10;

struct Point {
    std::int32_t x, y;
};

class Display {
  public:
    explicit Display(GraphicsCore* core);
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // params[4] is the bits per pixel asked for: 0 (any) or 16. The screen is always the
    // program's own size, so the high-resolution flag asks for nothing more.
    Result display_open(std::uint32_t flags, plat::WindowHandle window,
                        const std::uint32_t params[6]);
    Result display_close();
    // The logical screen; its pixels stay as drawn across flips. Null while closed.
    Surface* display_back_buffer();
    Result display_flip();
    Result display_suspend();
    Result display_resume();
    Result display_set_mode(std::uint32_t mode);
    std::uint32_t display_get_flags();
    Result display_lost_state();
    Result display_restore();
    // Turns a point of the physical screen, in place, into the display's orientation.
    void display_map_point(Point* point);

  private:
    bool turned_sideways() const;
    Result make_buffers();
    void free_buffers();
    void turn_to_screen();

    GraphicsCore* core_;
    plat::DisplayDevice* device_ = nullptr;
    std::unique_ptr<Surface> back_buffer_;
    std::unique_ptr<std::uint16_t[]> screen_pixels_;  // the turned picture, for turned orientations
    bool suspended_ = false;
};

// The eight hardware keys: up, down, left, right, start, A, B, C.
struct KeyList {
    std::uint32_t keys[8];
};
enum KeyIndex { KEY_UP = 0, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_START, KEY_A, KEY_B, KEY_C };

class KeyInput {
  public:
    explicit KeyInput(GraphicsCore* core);
    virtual ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;
    Result input_open();
    Result input_close();
    // The key codes, the four directions turned to the display's orientation.
    Result input_get_keys(KeyList* out);

  private:
    GraphicsCore* core_;
    bool open_ = false;
};

class FrameTimer {
  public:
    explicit FrameTimer(GraphicsCore* core);
    virtual ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;
    // 0 frames per second: no pacing.
    Result timer_start(std::uint32_t frames_per_second);
    // Sleeps to the next deadline; FRAME_LATE (no sleep, schedule restarted) when past it.
    Result timer_wait_frame();

  private:
    std::uint32_t rate_ = 0;
    std::uint64_t base_us_ = 0;  // deadlines are base + n / rate seconds, so none drifts
    std::uint64_t frame_ = 0;
};

}  // namespace kit

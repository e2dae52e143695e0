// The kit's root object, the display, key input and the frame timer.
#pragma once

#include <cstdint>

#include "kit/results.h"
#include "kit/surface.h"
#include "platform/types.h"

namespace kit {

class GraphicsCore {
public:
    GraphicsCore();
    virtual ~GraphicsCore();
    bool core_is_valid() const { return valid_; }

private:
    bool valid_;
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
    Result display_open(std::uint32_t flags, plat::WindowHandle window,
                        const std::uint32_t params[6]);
    Result display_close();
    Surface* display_back_buffer();
    Result display_flip();
    Result display_suspend();
    Result display_resume();
    Result display_set_mode(std::uint32_t mode);
    std::uint32_t display_get_flags();
    Result display_lost_state();
    Result display_restore();
    void display_map_point(Point* point);

private:
    GraphicsCore* core_;
    Surface* back_buffer_;
    plat::WindowHandle window_;
    std::uint32_t mode_;
    bool open_;
    bool suspended_;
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
    Result input_open();
    Result input_close();
    Result input_get_keys(KeyList* out);

private:
    bool open_;
};

class FrameTimer {
public:
    explicit FrameTimer(GraphicsCore* core);
    virtual ~FrameTimer();
    Result timer_start(std::uint32_t frames_per_second);
    // Sleeps to the next deadline; FRAME_LATE (no sleep, schedule restarted) when past it.
    Result timer_wait_frame();

private:
    std::uint64_t period_us_;
    std::uint64_t deadline_us_;
};

}  // namespace kit

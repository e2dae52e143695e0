// The generic full-screen handheld application: window, message loop, display, keys, pacing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/graphics.h"
#include "kit/results.h"
#include "platform/types.h"

namespace shell {

constexpr std::size_t TEXT_CAPACITY = 260;  // wide characters, terminator included

struct AppConfig {
    plat::InstanceHandle instance;
    const char16_t* title;
    std::uint32_t frame_rate;
    std::uint32_t display_flags;
    std::uint32_t display_mode;
    std::uint32_t double_tap;
    std::uint32_t run_when_inactive;
    std::uint32_t keep_foreground;
    std::uint32_t display_params[6];
    std::uint32_t icon_id;
    std::uint32_t reserved[2];
};

constexpr std::uint32_t FRAME_FLAG_LATE = 1;
constexpr std::uint32_t FRAME_FLAG_RESUMED = 2;
constexpr std::uint32_t FRAME_FLAG_RESTORED = 4;

constexpr std::uint32_t WM_SUSPEND = plat::WM_USER + 1;

class AppBase {
  public:
    explicit AppBase(const AppConfig& config);
    virtual ~AppBase();
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;

    virtual kit::Result run();
    virtual kit::Result request_quit();
    virtual kit::Result request_minimize();
    virtual kit::Result set_frame_skip(std::uint32_t frames);
    virtual kit::Result set_frame_rate(std::uint32_t frames_per_second);
    virtual kit::Result request_display_mode(std::uint32_t mode);
    virtual kit::Result set_error(const char16_t* text, kit::Result code);
    virtual kit::Result on_display_opened(kit::Display* display, plat::InstanceHandle instance) = 0;
    virtual kit::Result on_display_restored(kit::Display* display,
                                            plat::InstanceHandle instance) = 0;
    virtual kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t frame_flags) = 0;
    virtual kit::Result on_create();
    virtual kit::Result on_destroy();
    virtual kit::Result on_suspend();
    virtual kit::Result on_resume();
    virtual kit::Result on_key_down(std::uint32_t key, const kit::KeyList& keys);
    virtual kit::Result on_key_up(std::uint32_t key, const kit::KeyList& keys);
    virtual kit::Result on_stylus_down(std::int32_t x, std::int32_t y);
    virtual kit::Result on_stylus_up(std::int32_t x, std::int32_t y);
    virtual kit::Result on_stylus_double_tap(std::int32_t x, std::int32_t y);
    virtual kit::Result on_stylus_move(std::int32_t x, std::int32_t y);
    virtual plat::LResult window_proc(plat::WindowHandle window, std::uint32_t message,
                                      plat::WParam wparam, plat::LParam lparam);

    const char16_t* error_text() const { return error_text_; }
    // True once the error text was shown in its box at the window's close.
    bool error_shown() const { return error_shown_ != 0; }
    const char16_t* class_name() const { return class_name_; }
    kit::GraphicsCore* core() { return core_.get(); }
    kit::Display* display() { return display_.get(); }
    plat::WindowHandle window() const { return window_; }

  protected:
    kit::Result create_main_window();
    kit::Result close_main_window();
    kit::Result start_display();
    kit::Result stop_display();
    kit::Result set_full_screen(plat::WindowHandle window, bool on);
    kit::Result idle_step();
    static plat::LResult static_window_proc(plat::WindowHandle window, std::uint32_t message,
                                            plat::WParam wparam, plat::LParam lparam);

    // The application whose window_proc receives the main window's messages; null until the
    // window's creation message arrives.
    static AppBase* window_owner_;

    plat::WindowHandle window_ = nullptr;
    std::uint32_t active_ = 1;
    std::uint32_t mode_change_pending_ = 0;
    std::uint32_t frames_to_skip_ = 0;
    std::uint32_t quit_requested_ = 0;
    std::uint32_t minimize_requested_ = 0;
    std::uint32_t was_idle_ = 0;
    char16_t error_text_[TEXT_CAPACITY] = {};
    char16_t class_name_[TEXT_CAPACITY] = {};
    std::uint32_t frame_flags_ = 0;
    std::uint32_t rate_locked_ = 0;
    std::uint32_t error_shown_ = 0;
    // Suspend messages posted and not yet arrived, and how many of those an activation since
    // has made void.
    std::uint32_t suspends_posted_ = 0;
    std::uint32_t suspends_void_ = 0;
    AppConfig config_;
    // Made in this order with the application, each null when it cannot be allocated, and
    // deleted in the reverse order with it.
    std::unique_ptr<kit::GraphicsCore> core_;
    std::unique_ptr<kit::Display> display_;
    std::unique_ptr<kit::KeyInput> key_input_;
    std::unique_ptr<kit::FrameTimer> frame_timer_;

  private:
    void start_game();
    void message_loop();
    kit::Result apply_mode_change();
    void pace_frame(bool stepping);
    kit::Result check_display_lost();
    kit::Point mapped_point(plat::LParam lparam);
    void on_activate(bool activated);
    void on_key_message(bool down, std::uint32_t key, plat::LParam lparam);
    void on_stylus_message(std::uint32_t message, const kit::Point& point);
    void on_suspend_message();
    void suspend();
};

// Fills class_name with title + " WndCls" (empty for a null title), cut to the capacity.
void make_class_name(const char16_t* title, char16_t* class_name, std::size_t capacity);

}  // namespace shell

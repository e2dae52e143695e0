// AppBase's main window, its messages, the display and the full-screen state.
#include "platform/shell.h"
#include "platform/windows.h"
#include "shell/app_base.h"

namespace shell {
namespace {

constexpr std::uint32_t CLASS_STYLE = 3;               // redraw on size changes
// The value is CLASS_STYLE plus bit 8, since 0xB is 3 + 8. A window class without that bit gets no
// WM_LBUTTONDBLCLK, so on_stylus_double_tap would not be called; the second tap would arrive as a
// plain button-down.
constexpr std::uint32_t CLASS_STYLE_DOUBLE_TAP = 0xB;  // and double taps
constexpr std::uint32_t EX_STYLE_TOPMOST = 8;
constexpr std::uint32_t STYLE_VISIBLE = 0x10000000;
constexpr std::uint32_t KEY_DPAD_COMPANION = 0x84;
constexpr int INPUT_PANEL_DOWN = 1;

// The shell's taskbar, if it has one.
plat::WindowHandle find_taskbar() {
    // Looked up afresh on each call, under one class name and then the other. The result may be
    // null, so callers test it before use.
    plat::WindowHandle taskbar = plat::find_window(u"HHTaskbar", nullptr);
    return taskbar != nullptr ? taskbar : plat::find_window(u"Tray", nullptr);
}

}  // namespace

AppBase* AppBase::window_owner_ = nullptr;

plat::LResult AppBase::static_window_proc(plat::WindowHandle window, std::uint32_t message,
                                          plat::WParam wparam, plat::LParam lparam) {
    // Only the first creation message names the owner; a stray one later is just a message.
    if (message == plat::WM_CREATE && window_owner_ == nullptr && lparam != 0) {
        // The record carries the pointer that create_main_window passed as the last argument of
        // create_window. It was passed as an AppBase*, so it must be cast back to exactly that
        // type, not to a derived class.
        const auto* creation = reinterpret_cast<const plat::CreateRecord*>(lparam);
        window_owner_ = static_cast<AppBase*>(creation->create_param);
    }
    // Messages can arrive before WM_CREATE has named the owner, and they get default handling.
    // Those sent while create_window is still running, WM_CREATE included, reach window_proc with
    // window_ still null.
    if (window_owner_ == nullptr) {
        return plat::default_window_proc(window, message, wparam, lparam);
    }
    return window_owner_->window_proc(window, message, wparam, lparam);
}

kit::Point AppBase::mapped_point(plat::LParam lparam) {
    kit::Point point = {plat::point_x(lparam), plat::point_y(lparam)};
    display_->display_map_point(&point);
    return point;
}

plat::LResult AppBase::window_proc(plat::WindowHandle window, std::uint32_t message,
                                   plat::WParam wparam, plat::LParam lparam) {
    switch (message) {
        case plat::WM_CREATE:
            return 0;
        case plat::WM_DESTROY:
            plat::post_quit_message(0);
            return 0;
        case plat::WM_ACTIVATE:
            // Only the low half of wparam tells activation from deactivation. The upper half
            // carries separate state, so a wparam of 0x10000 counts as deactivation.
            on_activate((wparam & 0xFFFF) != 0);
            return 0;
        case plat::WM_KEYDOWN:
            on_key_message(true, static_cast<std::uint32_t>(wparam), lparam);
            return 0;
        case plat::WM_KEYUP:
            on_key_message(false, static_cast<std::uint32_t>(wparam), lparam);
            return 0;
        case plat::WM_SYSCOMMAND:
            // The system uses the low four bits of a command for itself, so they are masked off
            // before the comparison: 0xF063 still matches 0xF060. Returning 0 here skips the
            // default handling, which would close the window at once; only the request is
            // recorded.
            if ((wparam & 0xFFF0) == plat::SC_CLOSE) {
                quit_requested_ = 1;
                return 0;
            }
            break;
        case plat::WM_MOUSEMOVE:
            if (active_ != 0) {
                const kit::Point point = mapped_point(lparam);
                on_stylus_move(point.x, point.y);
                return 0;
            }
            break;
        case plat::WM_LBUTTONDOWN:
        case plat::WM_LBUTTONUP:
        case plat::WM_LBUTTONDBLCLK:
            on_stylus_message(message, mapped_point(lparam));
            return 0;
        case WM_SUSPEND:
            on_suspend_message();
            return 0;
        default:
            break;
    }
    return plat::default_window_proc(window, message, wparam, lparam);
}

void AppBase::on_activate(bool activated) {
    if (!activated) {
        if (config_.keep_foreground == 0) {
            request_minimize();
        } else if (quit_requested_ == 0 && active_ != 0) {
            // The window is pulled back to the front only while it is running. One that is
            // quitting or already suspended lets the other window have the foreground.
            plat::set_foreground_window(window_, false);
        }
        return;
    }
    // A quick away-and-back leaves the program running in front: the minimise request and any
    // suspend message still on its way come to nothing.
    minimize_requested_ = 0;
    // With one suspend message in the queue this sets the void count to 1. on_suspend_message then
    // takes both counts to 0 and returns without suspending. A suspend posted after this
    // activation makes the counts 2 and 1, so the older message is swallowed and the newer one
    // takes effect.
    suspends_void_ = suspends_posted_;
    if (active_ != 0) {
        return;
    }
    // Undoes suspend(). Keys and display are open and active_ is set before on_resume runs, so the
    // hook finds a working application. The timer starts last, at the current config_.frame_rate,
    // which keeps any change made through set_frame_rate.
    set_full_screen(window_, true);
    key_input_->input_open();
    display_->display_resume();
    active_ = 1;
    on_resume();
    frame_timer_->timer_start(config_.frame_rate);
}

void AppBase::on_key_message(bool down, std::uint32_t key, plat::LParam lparam) {
    if (down && (static_cast<std::uint64_t>(lparam) & plat::KEY_REPEAT_BIT) != 0) {
        return;  // the key was already down: an automatic repeat
    }
    kit::KeyList keys = {};
    key_input_->input_get_keys(&keys);
    if (!down) {
        on_key_up(key, keys);
    } else if (key != KEY_DPAD_COMPANION) {
        on_key_down(key, keys);
    }
}

void AppBase::on_stylus_message(std::uint32_t message, const kit::Point& point) {
    if (message == plat::WM_LBUTTONDOWN) {
        on_stylus_down(point.x, point.y);
    } else if (message == plat::WM_LBUTTONUP) {
        on_stylus_up(point.x, point.y);
    } else {
        on_stylus_double_tap(point.x, point.y);
    }
}

void AppBase::on_suspend_message() {
    if (suspends_posted_ > 0) {
        --suspends_posted_;
    }
    if (suspends_void_ > 0) {
        --suspends_void_;
        return;
    }
    suspend();
}

void AppBase::suspend() {
    if (active_ == 0) {
        return;
    }
    // The hook runs first, while the display and key input are still open and active_ is still 1.
    on_suspend();
    // Cleared before the window is minimised, because minimising can send a deactivation straight
    // back into on_activate. With keep_foreground set and active_ still 1, that call would pull
    // the window to the front again.
    active_ = 0;
    set_full_screen(window_, false);
    plat::show_window(window_, plat::SW_MINIMIZE);
    key_input_->input_close();
    display_->display_suspend();
}

kit::Result AppBase::create_main_window() {
    const plat::WindowClass window_class = {
        config_.double_tap != 0 ? CLASS_STYLE_DOUBLE_TAP : CLASS_STYLE, static_window_proc,
        config_.instance, config_.icon_id & 0xFFFF, class_name_};
    if (!plat::register_window_class(window_class)) {
        set_error(u"Could not register main window class.", 0);
        return kit::E_FAIL;
    }
    // The trailing this comes back as create_param in WM_CREATE, before the call returns;
    // static_window_proc depends on it to find the application.
    window_ = plat::create_window(EX_STYLE_TOPMOST, class_name_, config_.title, STYLE_VISIBLE,
                                  config_.instance, this);
    if (window_ == nullptr) {
        set_error(u"Could not create main window.", 0);
        return kit::E_FAIL;
    }
    plat::set_keyboard_focus(window_);
    plat::show_window(window_, plat::SW_SHOW);
    plat::update_window(window_);
    set_full_screen(window_, true);
    return kit::S_OK;
}

kit::Result AppBase::close_main_window() {
    // The taskbar comes back before the error box opens, and the box opens before its owner window
    // is destroyed. error_shown_ then tells WinMain not to report the same text again.
    set_full_screen(window_, false);
    if (error_text_[0] != 0) {
        plat::message_box(window_, error_text_, u"Error", plat::MB_OK_STOP_FOREGROUND);
        error_shown_ = 1;
    }
    if (window_ != nullptr) {
        plat::destroy_window(window_);  // already gone if the system closed it
        window_ = nullptr;
    }
    return kit::S_OK;
}

kit::Result AppBase::start_display() {
    kit::Result result = kit::S_OK;
    // A display mode of 0 leaves the current mode alone. Any other mode is set before the display
    // is opened, and a failure ends the start there.
    if (config_.display_mode != 0) {
        result = display_->display_set_mode(config_.display_mode);
        if (kit::failed(result)) {
            set_error(u"Could not change display mode.", result);
            return result;
        }
    }
    result = display_->display_open(config_.display_flags, window_, config_.display_params);
    if (kit::failed(result)) {
        set_error(u"Could not open display.", result);
        return result;
    }
    // The lock needs both the request in the configuration and the display's own report that it is
    // locked, which is read after opening. A configured rate of 23 then becomes 0.
    if ((config_.display_flags & kit::DISPLAY_FLAG_RATE_LOCK) != 0 &&
        (display_->display_get_flags() & kit::DISPLAY_CAP_RATE_LOCKED) != 0) {
        config_.frame_rate = 0;
        rate_locked_ = 1;
    }
    return kit::S_OK;
}

kit::Result AppBase::stop_display() {
    display_->display_close();
    return kit::S_OK;
}

kit::Result AppBase::set_frame_rate(std::uint32_t frames_per_second) {
    // While the lock holds, a requested rate is discarded: asking for 30 still stores 0. The timer
    // is restarted in either case.
    if ((display_->display_get_flags() & kit::DISPLAY_CAP_RATE_LOCKED) != 0 && rate_locked_ != 0) {
        config_.frame_rate = 0;
    } else {
        config_.frame_rate = frames_per_second;
    }
    frame_timer_->timer_start(config_.frame_rate);
    return kit::S_OK;
}

kit::Result AppBase::set_full_screen(plat::WindowHandle window, bool on) {
    const plat::WindowHandle taskbar = find_taskbar();
    if (on) {
        plat::set_input_panel_preference(window, INPUT_PANEL_DOWN);
        plat::set_full_screen_state(window, plat::FULL_SCREEN_HIDE);
        if (taskbar != nullptr) {
            plat::show_window(taskbar, plat::SW_HIDE);
        }
        // Resized once the bars are hidden, so that the window also covers the strip the taskbar
        // occupied.
        plat::move_window(window, 0, 0, plat::screen_width(), plat::screen_height(), true);
    } else {
        if (taskbar != nullptr) {
            plat::show_window(taskbar, plat::SW_SHOW);
        }
        plat::set_full_screen_state(window, plat::FULL_SCREEN_SHOW);
    }
    return kit::S_OK;
}

}  // namespace shell

/*
 * Runs an application from start to end: it opens the window, the display and the key input, calls
 * the start-up hooks, then loops until something asks to quit. Each pass of the loop either
 * handles one window message or, when none waits, does one idle step that draws, flips and paces a
 * frame. Requests to quit, minimise, skip frames or change the mode only set fields, which the
 * loop reads at its own points. What was opened is closed again on the way out, also when a later
 * opening fails.
 */
#include "shell/app_base.h"

#include <new>

#include "platform/clock.h"
#include "platform/wide_string.h"
#include "platform/windows.h"

namespace shell {
namespace {

// Bounds each wait of an inactive application, so that the loop neither spins nor stays away from
// its own checks for long.
constexpr std::uint32_t INACTIVE_WAIT_MS = 250;

}  // namespace

// The title "Game" gives "Game WndCls"; a null title gives an empty name. The terminator is
// written first because the appends continue whatever text is there, so the buffer needs room for
// at least one character.
void make_class_name(const char16_t* title, char16_t* class_name, std::size_t capacity) {
    class_name[0] = 0;
    if (title != nullptr) {
        plat::wide_append(class_name, capacity, title);
        plat::wide_append(class_name, capacity, u" WndCls");
    }
}

// The constructor cannot return a failure: an allocation that fails leaves a null pointer, which
// run() tests before it opens anything.
AppBase::AppBase(const AppConfig& config) : config_(config) {
    make_class_name(config_.title, class_name_, TEXT_CAPACITY);
    core_.reset(new (std::nothrow) kit::GraphicsCore());
    display_.reset(new (std::nothrow) kit::Display(core_.get()));
    key_input_.reset(new (std::nothrow) kit::KeyInput(core_.get()));
    frame_timer_.reset(new (std::nothrow) kit::FrameTimer(core_.get()));
}

AppBase::~AppBase() {
    if (window_owner_ == this) {
        window_owner_ = nullptr;  // no later window may reach a destroyed application
    }
}

kit::Result AppBase::run() {
    if (core_ == nullptr || display_ == nullptr || key_input_ == nullptr ||
        frame_timer_ == nullptr || !core_->core_is_valid()) {
        set_error(u"Out of memory.", 0);
        return kit::E_FAIL;
    }
    if (config_.instance == nullptr || config_.title == nullptr) {
        set_error(u"Invalid configuration.", 0);
        return kit::E_FAIL;
    }
    // The search must come before create_main_window(), or it could find this instance's own
    // window.
    plat::WindowHandle running = plat::find_window(class_name_, config_.title);
    if (running != nullptr) {
        // Another instance runs: bring it forward with its own windows, and end here.
        plat::set_foreground_window(running, true);
        return kit::S_OK;
    }
    kit::Result result = create_main_window();
    if (kit::failed(result)) {
        return result;
    }
    result = start_display();
    if (kit::failed(result)) {
        close_main_window();
        return result;
    }
    result = key_input_->input_open();
    if (kit::failed(result)) {
        stop_display();
        close_main_window();
        return result;
    }
    // A failed hook is not returned from here: it sets the quit flag, so the loop ends without a
    // pass and the normal closing follows. on_destroy() therefore runs even after a failed
    // on_create() and must cope with a partial start.
    start_game();
    frame_timer_->timer_start(config_.frame_rate);
    message_loop();
    on_destroy();
    stop_display();
    key_input_->input_close();
    close_main_window();
    return kit::S_OK;
}

// The start-up hooks in order; a failure or a quit request skips the ones after it.
void AppBase::start_game() {
    // Clears a request left from before the start; from here on a hook may itself call
    // request_quit().
    quit_requested_ = 0;
    if (kit::failed(on_create())) {
        quit_requested_ = 1;
    }
    if (quit_requested_ == 0 && kit::failed(on_display_opened(display_.get(), config_.instance))) {
        quit_requested_ = 1;
    }
    if (quit_requested_ == 0 &&
        kit::failed(on_display_restored(display_.get(), config_.instance))) {
        quit_requested_ = 1;
    }
}

void AppBase::message_loop() {
    while (quit_requested_ == 0) {
        plat::Message message;
        // Messages go first: a frame is stepped only when the queue is empty.
        if (plat::peek_remove_message(&message)) {
            if (message.message == plat::WM_QUIT) {
                break;
            }
            plat::translate_message(message);
            plat::dispatch_message(message);
        } else if (kit::failed(idle_step())) {
            quit_requested_ = 1;
        }
    }
}

kit::Result AppBase::idle_step() {
    kit::Result result = apply_mode_change();
    if (kit::failed(result)) {
        return result;
    }
    if (minimize_requested_ != 0) {
        // Posted, not handled here: the loop dispatches it on a later pass, after this step has
        // finished its frame.
        plat::post_message(window_, WM_SUSPEND, 0, 0);
        minimize_requested_ = 0;
        ++suspends_posted_;
    }
    const bool stepping = active_ != 0 || config_.run_when_inactive != 0;
    if (stepping) {
        // A skipped frame is still flipped and paced; after set_frame_skip(3) the next three
        // stepping passes leave out only step_frame().
        if (frames_to_skip_ > 0) {
            --frames_to_skip_;
        } else {
            // The flags were set at the end of earlier passes, so a step learns here that the
            // frame before it was late or that the display was restored.
            result = step_frame(display_->display_back_buffer(), frame_flags_);
            if (kit::failed(result)) {
                return result;
            }
        }
    }
    if (active_ != 0) {
        display_->display_flip();
    }
    pace_frame(stepping);
    return check_display_lost();
}

kit::Result AppBase::apply_mode_change() {
    if (mode_change_pending_ == 0) {
        return kit::S_OK;
    }
    kit::Result result = display_->display_set_mode(config_.display_mode);
    if (kit::failed(result)) {
        set_error(u"Could not change display mode.", result);
        return result;
    }
    // The same two hooks as at start-up, in the same order, since the display has been set anew.
    result = on_display_opened(display_.get(), config_.instance);
    if (kit::failed(result)) {
        return result;
    }
    result = on_display_restored(display_.get(), config_.instance);
    if (kit::failed(result)) {
        return result;
    }
    frame_timer_->timer_start(config_.frame_rate);
    // Cleared only once all has succeeded; any earlier failure ends the loop through idle_step().
    mode_change_pending_ = 0;
    return kit::S_OK;
}

// Waits for the next frame while stepping, or for input while hidden.
void AppBase::pace_frame(bool stepping) {
    frame_flags_ &= ~FRAME_FLAG_LATE;
    if (stepping && frame_timer_->timer_wait_frame() == kit::FRAME_LATE) {
        frame_flags_ |= FRAME_FLAG_LATE;
    }
    // Set for one pass only, the first stepping one after a wait, and so seen by the step of the
    // pass after that.
    frame_flags_ &= ~FRAME_FLAG_RESUMED;
    if (!stepping) {
        plat::wait_for_input(INACTIVE_WAIT_MS);
        was_idle_ = 1;
    } else if (was_idle_ != 0) {
        frame_flags_ |= FRAME_FLAG_RESUMED;
        was_idle_ = 0;
    }
}

kit::Result AppBase::check_display_lost() {
    frame_flags_ &= ~FRAME_FLAG_RESTORED;
    if (active_ != 0 && display_->display_lost_state() == kit::DISPLAY_LOST) {
        display_->display_restore();
        const kit::Result result = on_display_restored(display_.get(), config_.instance);
        if (kit::failed(result)) {
            return result;
        }
        frame_flags_ |= FRAME_FLAG_RESTORED;
    }
    plat::sleep_ms(0);
    return kit::S_OK;
}

kit::Result AppBase::request_quit() {
    quit_requested_ = 1;
    return kit::S_OK;
}

kit::Result AppBase::request_minimize() {
    minimize_requested_ = 1;
    return kit::S_OK;
}

kit::Result AppBase::set_frame_skip(std::uint32_t frames) {
    if (frames == 0) {
        return kit::E_FAIL;
    }
    frames_to_skip_ = frames;
    return kit::S_OK;
}

// Only recorded here; the next idle step applies it before drawing, so the mode never changes in
// the middle of a frame.
kit::Result AppBase::request_display_mode(std::uint32_t mode) {
    config_.display_mode = mode;
    mode_change_pending_ = 1;
    return kit::S_OK;
}

kit::Result AppBase::set_error(const char16_t* text, kit::Result code) {
    error_text_[0] = 0;
    if (text == nullptr) {
        plat::wide_append(error_text_, TEXT_CAPACITY, u"Invalid error code description.");
        return kit::E_FAIL;
    }
    // For this code and the next one a fixed text replaces the caller's, and no number is added.
    if (code == kit::NEEDS_16BIT_DISPLAY) {
        plat::wide_append(error_text_, TEXT_CAPACITY,
                          u"This application requires a 16-bit Pocket PC or Smartphone.");
        return kit::S_OK;
    }
    if (code == kit::DISPLAY_DRIVER_MISSING) {
        plat::wide_append(
            error_text_, TEXT_CAPACITY,
            u"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows "
            u"folder on this device.");
        return kit::S_OK;
    }
    plat::wide_append(error_text_, TEXT_CAPACITY, text);
    // Zero means there is no code to show. The cast makes a negative code print as its bit
    // pattern: -1 becomes eight hexadecimal f digits.
    if (code != 0) {
        plat::wide_append(error_text_, TEXT_CAPACITY, u"\nError code=0x");
        plat::wide_append_number(error_text_, TEXT_CAPACITY, static_cast<std::uint32_t>(code), 16);
        plat::wide_append(error_text_, TEXT_CAPACITY, u".");
    }
    return kit::S_OK;
}

// The default hooks report success, because a failure from a start-up hook would end the program.
kit::Result AppBase::on_create() {
    return kit::S_OK;
}
kit::Result AppBase::on_destroy() {
    return kit::S_OK;
}
kit::Result AppBase::on_suspend() {
    return kit::S_OK;
}
kit::Result AppBase::on_resume() {
    return kit::S_OK;
}
kit::Result AppBase::on_key_down(std::uint32_t, const kit::KeyList&) {
    return kit::S_OK;
}
kit::Result AppBase::on_key_up(std::uint32_t, const kit::KeyList&) {
    return kit::S_OK;
}
kit::Result AppBase::on_stylus_down(std::int32_t, std::int32_t) {
    return kit::S_OK;
}
kit::Result AppBase::on_stylus_up(std::int32_t, std::int32_t) {
    return kit::S_OK;
}
kit::Result AppBase::on_stylus_double_tap(std::int32_t, std::int32_t) {
    return kit::S_OK;
}
kit::Result AppBase::on_stylus_move(std::int32_t, std::int32_t) {
    return kit::S_OK;
}

}  // namespace shell

// An application that records every hook AppBase calls, for the framework's tests.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "shell/app_base.h"

namespace probe {

// A configuration that starts without trouble; tests copy it and change the one field they are
// about.
inline shell::AppConfig default_config() {
    // Starts from zeros, so fields not named below, such as display_mode, are 0 until a test sets
    // them.
    shell::AppConfig config = {};
    config.instance = plat::program_instance();
    config.title = u"Tolva Korvanes";
    config.frame_rate = 23;
    config.display_flags = 0x8000;
    config.icon_id = 101;
    return config;
}

inline std::string hex(std::uint32_t value) {
    // The longest text is "0x" with eight digits and the terminating zero, 11 characters in all.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Each hook adds its entry to events and returns what the test chose, so a test steers the run
// through the public fields and reads the result afterwards. Key and stylus entries hold values
// after a space; the other hooks log their bare name, and the tests filter on that difference.
class ProbeApp : public shell::AppBase {
  public:
    explicit ProbeApp(const shell::AppConfig& config = default_config()) : AppBase(config) {}

    // What the hooks do.
    kit::Result create_result = kit::S_OK;
    bool quit_in_create = false;
    kit::Result opened_result = kit::S_OK;
    // Called at the end of each step with the step's number; when empty, the step returns S_OK.
    std::function<kit::Result(ProbeApp& app, int step)> on_frame;

    std::vector<std::string> events;
    std::vector<std::uint32_t> frame_flags;  // of every step_frame, in order
    // One entry for each key_down and key_up hook, in the order of events.
    std::vector<kit::KeyList> key_lists;

    // Counts exact matches only, so a stylus or key event has to be given with its values.
    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }
    int steps() const { return static_cast<int>(frame_flags.size()); }
    std::uint32_t skip_left() const { return frames_to_skip_; }
    std::uint32_t active() const { return active_; }
    std::uint32_t frame_rate() const { return config_.frame_rate; }
    // Leaves the application without its display object, to be called before run() to provoke the
    // start-up failure for it.
    void drop_display() { display_.reset(); }

    kit::Result on_display_opened(kit::Display*, plat::InstanceHandle) override {
        events.push_back("opened");
        return opened_result;
    }
    kit::Result on_display_restored(kit::Display*, plat::InstanceHandle) override {
        events.push_back("restored");
        return kit::S_OK;
    }
    kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t flags) override {
        events.push_back("frame");
        // Recorded before on_frame is called, so steps() already includes this step and the first
        // one is number 1.
        frame_flags.push_back(flags);
        if (back_buffer == nullptr) {
            // An additional entry rather than a failure, so a missing back buffer breaks the
            // comparison in any test that looks at the whole log.
            events.push_back("no back buffer");
        }
        return on_frame ? on_frame(*this, steps()) : kit::S_OK;
    }
    kit::Result on_create() override {
        events.push_back("create");
        if (quit_in_create) {
            // Asked for before the result is returned, so a test can combine a quit with a
            // successful create.
            request_quit();
        }
        return create_result;
    }
    kit::Result on_destroy() override {
        events.push_back("destroy");
        return kit::S_OK;
    }
    kit::Result on_suspend() override {
        events.push_back("suspend");
        return kit::S_OK;
    }
    kit::Result on_resume() override {
        events.push_back("resume");
        return kit::S_OK;
    }
    kit::Result on_key_down(std::uint32_t key, const kit::KeyList& keys) override {
        events.push_back("key_down " + hex(key));
        key_lists.push_back(keys);
        return kit::S_OK;
    }
    kit::Result on_key_up(std::uint32_t key, const kit::KeyList& keys) override {
        events.push_back("key_up " + hex(key));
        key_lists.push_back(keys);
        return kit::S_OK;
    }
    kit::Result on_stylus_down(std::int32_t x, std::int32_t y) override {
        return stylus("down", x, y);
    }
    kit::Result on_stylus_up(std::int32_t x, std::int32_t y) override { return stylus("up", x, y); }
    kit::Result on_stylus_double_tap(std::int32_t x, std::int32_t y) override {
        return stylus("double", x, y);
    }
    kit::Result on_stylus_move(std::int32_t x, std::int32_t y) override {
        return stylus("move", x, y);
    }

  private:
    // The one place that sets the form of stylus entries, "what x y" in signed decimals, as the
    // expected lists spell them.
    kit::Result stylus(const char* what, std::int32_t x, std::int32_t y) {
        events.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
        return kit::S_OK;
    }
};

}  // namespace probe

// The headless backend's state, shared by its parts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/window_core.h"
#include "platform/test/test_backend.h"

namespace plat {
namespace test {

struct ScriptEntry {
    bool by_flip;
    std::int64_t when;  // flip count, or tick
    Input input;
};

struct State {
    // clock
    std::atomic<std::uint64_t> now_us{0};
    ClockListener clock_listener;
    std::int64_t local_base_seconds = 0;  // time of day at local_base_us
    std::uint64_t local_base_us = 0;
    // script and frames
    std::vector<ScriptEntry> script;
    FlipCallback on_flip;
    int flips = 0;
    std::vector<std::uint16_t> last_frame;
    int max_flips = 20000;
    std::uint32_t max_virtual_ms = 30 * 60 * 1000;
    bool limit_reached = false;
    int pumps_after_limit = 0;
    // faults
    std::int32_t display_open_result = 0;
    std::int32_t key_open_result = 0;
    std::uint32_t display_capabilities = 0;
    int lose_after_flip = -1;
    bool display_lost = false;
    bool restore_ok = true;
    bool fail_window = false;
    bool fail_class = false;
    bool free_memory_ok = true;
    std::vector<Window*> foreign_windows;
    // logs
    std::vector<std::string> calls;
    std::vector<BoxRecord> boxes;
    std::vector<ForegroundRecord> foregrounds;
    std::vector<CursorState> cursor_states;
    std::vector<std::u16string> diagnostics;
    int out_of_memory_messages = 0;
    int inactive_waits = 0;
};

State& state();
void log_call(const std::string& call);
// Moves the virtual clock forward to the given instant (never back).
void move_clock_to(std::uint64_t to_us);
void forget_display_devices();

}  // namespace test
}  // namespace plat

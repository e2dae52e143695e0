// The handheld shell: message boxes, cursor, full-screen state, memory, screen size.
#pragma once

#include "platform/types.h"

namespace plat {

constexpr std::uint32_t MB_OK_STOP_FOREGROUND = 0x10010;

// Modal; returns when the user closed it. owner may be null or already destroyed.
int message_box(WindowHandle owner, const char16_t* text, const char16_t* caption,
                std::uint32_t style);
// The system's own out-of-memory message (no owner, no flags).
void show_out_of_memory_message();

enum class CursorState { Arrow, Wait, Hidden };
void set_cursor(CursorState state);

// Shell full-screen state of a window: 0x2A hides taskbar, input-panel button and start icon;
// 0x15 shows them again.
constexpr std::uint32_t FULL_SCREEN_HIDE = 0x2A;
constexpr std::uint32_t FULL_SCREEN_SHOW = 0x15;
bool set_full_screen_state(WindowHandle window, std::uint32_t state);
// Preference 1: keep the input panel lowered while this window is in front.
void set_input_panel_preference(WindowHandle window, int preference);

// Asks the shell to close other programs until bytes of memory are free; false on failure.
bool close_programs_until_free(std::uint32_t bytes);

// The emulated device screen, fixed per program at start (see startup()).
int screen_width();
int screen_height();

// Called once by main() before the game runs.
struct StartupConfig {
    int screen_width;
    int screen_height;
    const char* program_name;  // for diagnostics
};
void startup(const StartupConfig& config);
void shutdown();

// The running program's instance handle (never null).
InstanceHandle program_instance();

// Window-class icons by resource id, registered by main() before the game runs.
struct IconImage {
    int size;                   // width and height in pixels
    const std::uint32_t* argb;  // size * size pixels, 0xAARRGGBB, rows top to bottom
};
void register_icon(std::uint32_t resource_id, const IconImage* images, int count);

// A line on standard error, where a Linux user looks for what went wrong, after the program's
// name. The player is shown nothing of it. A line said once in a run is not said again.
void report_diagnostic(const char16_t* text);
// True once this run has said anything on standard error.
bool diagnostic_reported();

}  // namespace plat

// A virtual X screen of the test's own: Xvfb on a display number it finds free, a window
// manager when the test asks for one, and what a player does there through the X server's test
// extension (the pointer, the buttons, the keys, the window's size and state) with the window's
// picture read back.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace desktop_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Polls until ready() holds or the time is up; false then.
bool wait_until(milliseconds limit, const std::function<bool()>& ready);

// A window's pixels as 0x00RRGGBB, row by row.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class XScreen {
  public:
    explicit XScreen(bool window_manager);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // Empty once the server, the connection and the window manager asked for are up; otherwise
    // what failed.
    const std::string& failure() const { return failure_; }
    const std::string& display_name() const { return display_name_; }

    // The top-level window of a program with this title, once it is mapped; 0 when none.
    Window find_window(const std::string& title);
    bool viewable(Window window);
    // The window's ICCCM state, set by the window manager: 1 normal, 3 iconic, 0 none.
    long wm_state(Window window);
    bool size_of(Window window, int* width, int* height);
    bool capture(Window window, WindowImage* image);

    // The pointer's buttons and the keys, at window coordinates.
    void move_to(Window window, int x, int y);
    void press(Window window, int x, int y);
    void release(Window window, int x, int y);
    void click(Window window, int x, int y);
    void key(unsigned long keysym);  // pressed and released
    void focus(Window window);
    void focus_root();  // no program's window has the keys

    // As a player or a desktop does it.
    void move_resize(Window window, int x, int y, int width, int height);
    void close_request(Window window);  // WM_DELETE_WINDOW, as a close box sends it
    void iconify(Window window);
    void activate(Window window);  // as a taskbar asks for it
    Window focused();

    // A plain window of another program, at (x, y) of the screen.
    Window open_other_window(int x, int y, int width, int height);

    // From now on, the pictures the program that owns the window hands to the X server (each
    // frame the game draws is one), counted through the server's recording extension.
    bool count_pictures(Window window);
    std::uint64_t pictures_sent();

  private:
    bool start_server();
    bool start_server_on(int display, Clock::time_point end);
    bool start_window_manager();
    Window client_under(Window parent, const std::string& title);
    void sync();

    Display* recording_ = nullptr;
    unsigned long recording_context_ = 0;
    std::uint64_t pictures_ = 0;
    testkit::TempFolder logs_;  // what the server and the window manager write
    pid_t server_ = -1;
    pid_t window_manager_ = -1;
    Display* x_ = nullptr;
    std::string display_name_;
    std::string failure_;
};

// Starts a program with the environment given on top of this process's; -1 when it cannot be.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& folder, const std::string& output_file);
// Waits for a child to end, at most limit; its exit status, or -1 when it is still running.
int wait_exit(pid_t pid, milliseconds limit);
// Ends a child that is still running: asked first, then made to.
void stop(pid_t pid);

}  // namespace desktop_test

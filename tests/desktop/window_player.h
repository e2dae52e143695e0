// A player at a real program's window: screen points taken through the window's fit, as the
// player sees the picture, and waits for what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/desktop/expected_pictures.h"
#include "tests/desktop/x_screen.h"

namespace desktop_test {

// Where the handheld's screen sits in a window: the largest whole factor that fits, centred.
struct Fit {
    int scale;
    int left;
    int top;
};
Fit fit_of(int window_width, int window_height, int screen_width, int screen_height);

class WindowPlayer {
  public:
    WindowPlayer(XScreen* x, Window window, const std::string& name);

    Fit fit() const;
    // The window pixel in the middle of a screen pixel's square at the window's fit.
    void window_point(int x, int y, int* wx, int* wy) const;

    void press(int x, int y);
    void release(int x, int y);
    void tap(int x, int y);
    // Pressed at one screen point, moved to the other in steps, released there.
    void drag(int x1, int y1, int x2, int y2);
    void press_window(int wx, int wy) { x_->press(window_, wx, wy); }
    void key(unsigned long keysym) { x_->key(keysym); }

    // The window shows the picture at its fit, with black margins: at once, or within a limit.
    bool showing(const Picture& picture);
    bool sees(const Picture& picture, milliseconds limit);
    // Within the limit; on failure the window's last picture and the expected one are written
    // to <build>/desktop-actual/ as PPM files.
    ::testing::AssertionResult shows(const Picture& picture, milliseconds limit);

    XScreen& x() { return *x_; }
    Window window() const { return window_; }

  private:
    XScreen* x_;
    Window window_;
    std::string name_;
    WindowImage last_;
};

}  // namespace desktop_test

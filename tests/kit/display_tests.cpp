/*
 * Drives the display and key input of the kit against the test backend, which stands in for the
 * screen, records flips and calls, and can be told to fail or lose the display. The fixture resets
 * that backend, registers a window class and creates a window; each test then opens the display
 * itself, because some need it closed or failing first. The backend's state is shared by all
 * tests, so each has to start from a reset.
 */
#include <gtest/gtest.h>

#include "kit/graphics.h"
#include "platform/keys.h"
#include "platform/test/test_backend.h"
#include "platform/windows.h"

namespace {

plat::LResult quiet_proc(plat::WindowHandle window, std::uint32_t message, plat::WParam wparam,
                         plat::LParam lparam) {
    return plat::default_window_proc(window, message, wparam, lparam);
}

// core_ is declared before display_ because display_ takes its address, and members are built in
// the order they are declared. open() passes params_ as it stands, so a test changes an entry
// before calling it.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::test::reset();
        const plat::WindowClass window_class = {3, quiet_proc, nullptr, 0, u"Kit WndCls"};
        ASSERT_TRUE(plat::register_window_class(window_class));
        // Windows are created by class name, so the class has to be registered first. If an ASSERT
        // fails in SetUp, the test body is not run.
        window_ = plat::create_window(0, u"Kit WndCls", u"Kit", 0, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    kit::Result open() { return display_.display_open(0, window_, params_); }

    kit::GraphicsCore core_;
    kit::Display display_{&core_};
    plat::WindowHandle window_ = nullptr;
    std::uint32_t params_[6] = {};
};

TEST_F(DisplayTest, TheBackBufferKeepsItsPixelsAcrossFlips) {
    ASSERT_EQ(open(), kit::S_OK);
    kit::Surface* back = display_.display_back_buffer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 480);
    EXPECT_EQ(back->height(), 640);
    // Row 10, column 7 of a buffer 480 wide. The pixel is written once and must show in both
    // flips, so the flip may neither clear the buffer nor swap in another.
    back->pixels()[480 * 10 + 7] = 0xF800;
    int shown = 0;
    plat::test::set_on_flip([&](int flip, const std::uint16_t* pixels, int width, int height) {
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 640);
        EXPECT_EQ(pixels[480 * 10 + 7], 0xF800) << "flip " << flip;
        ++shown;
    });
    display_.display_flip();
    display_.display_flip();
    // The checks in the callback run only when a flip reaches the screen; without this count, a
    // display that never flipped would pass.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(back->pixels()[480 * 10 + 7], 0xF800);
    EXPECT_EQ(display_.display_back_buffer(), back);
}

TEST_F(DisplayTest, OpenFailuresPassTheirCodeOn) {
    for (const kit::Result code :
         {kit::DISPLAY_DRIVER_MISSING, kit::NEEDS_16BIT_DISPLAY, kit::E_OUTOFMEMORY}) {
        // The code set here has to come back from open() unchanged, and the failed display must
        // offer no back buffer and refuse to flip with a negative result. The same display_ is
        // opened again each time, so a failure may leave nothing behind that blocks the next try.
        plat::test::set_display_open_result(code);
        EXPECT_EQ(open(), code);
        EXPECT_EQ(display_.display_back_buffer(), nullptr);
        EXPECT_LT(display_.display_flip(), 0);
    }
    // Clearing the backend's failure first leaves the bit depth in params_[4] as the sole reason
    // for the next refusal. The earlier opens left it at 0, which is accepted too, as the other
    // tests show.
    plat::test::set_display_open_result(0);
    params_[4] = 8;
    EXPECT_EQ(open(), kit::NEEDS_16BIT_DISPLAY) << "only 16 bits per pixel are offered";
    params_[4] = 16;
    EXPECT_EQ(open(), kit::S_OK);
}

TEST_F(DisplayTest, ASuspendedDisplayShowsNothing) {
    ASSERT_EQ(open(), kit::S_OK);
    display_.display_suspend();
    display_.display_flip();
    EXPECT_EQ(plat::test::flip_count(), 0);
    display_.display_resume();
    display_.display_flip();
    // The count is 1, not 2: a flip asked for while suspended is dropped, not saved up for the
    // resume.
    EXPECT_EQ(plat::test::flip_count(), 1);
}

TEST_F(DisplayTest, ALostDisplayStaysLostUntilRestored) {
    ASSERT_EQ(open(), kit::S_OK);
    plat::test::lose_display_after_flip(2);
    display_.display_flip();
    EXPECT_EQ(display_.display_lost_state(), kit::S_OK);
    display_.display_flip();
    EXPECT_EQ(display_.display_lost_state(), kit::DISPLAY_LOST);
    // Asked twice on purpose, since reading the state must not clear it; only the restore does.
    EXPECT_EQ(display_.display_lost_state(), kit::DISPLAY_LOST);
    EXPECT_EQ(display_.display_restore(), kit::S_OK);
    EXPECT_EQ(display_.display_lost_state(), kit::S_OK);
}

TEST_F(DisplayTest, CapabilitiesComeFromTheScreen) {
    plat::test::set_display_capabilities(kit::DISPLAY_CAP_RATE_LOCKED);
    EXPECT_EQ(display_.display_get_flags(), 0u) << "a closed display has none";
    ASSERT_EQ(open(), kit::S_OK);
    EXPECT_EQ(display_.display_get_flags(), kit::DISPLAY_CAP_RATE_LOCKED);
}

TEST_F(DisplayTest, OrientationTurnsPointsKeysAndThePicture) {
    struct Case {
        std::uint32_t mode;
        kit::Point physical;  // where the picture's top-left corner shows
        kit::Point logical;
        std::uint32_t up_key;  // the physical key that means up
        int width, height;     // of the back buffer
    };
    // The screen itself stays 480 by 640 in every mode; only the back buffer turns. In
    // ORIENTATION_90 the picture's top-left corner shows at the screen's top right, (479, 0), and
    // the buffer is 640 by 480.
    const Case cases[] = {
        {kit::ORIENTATION_0, {0, 0}, {0, 0}, plat::KEY_CODE_UP, 480, 640},
        {kit::ORIENTATION_90, {479, 0}, {0, 0}, plat::KEY_CODE_RIGHT, 640, 480},
        {kit::ORIENTATION_180, {479, 639}, {0, 0}, plat::KEY_CODE_DOWN, 480, 640},
        {kit::ORIENTATION_270, {0, 639}, {0, 0}, plat::KEY_CODE_LEFT, 640, 480},
    };
    ASSERT_EQ(open(), kit::S_OK);
    // keys gets nothing but core_, which display_ was also built on, so a mode set on the display
    // has to reach the key mapping without the two being linked directly.
    kit::KeyInput keys(&core_);
    for (const Case& c : cases) {
        ASSERT_EQ(display_.display_set_mode(c.mode), kit::S_OK);
        kit::Point point = c.physical;
        display_.display_map_point(&point);
        EXPECT_EQ(point.x, c.logical.x) << "mode " << c.mode;
        EXPECT_EQ(point.y, c.logical.y) << "mode " << c.mode;
        kit::KeyList list = {};
        keys.input_get_keys(&list);
        EXPECT_EQ(list.keys[kit::KEY_UP], c.up_key) << "mode " << c.mode;
        // Fetched again after each change of mode, because the buffer's width and height follow
        // the mode.
        kit::Surface* back = display_.display_back_buffer();
        ASSERT_EQ(back->width(), c.width);
        ASSERT_EQ(back->height(), c.height);
        back->pixels()[0] = 0x1234;  // the picture's top-left corner
        display_.display_flip();
        const auto& frame = plat::test::last_frame();
        // The frame is indexed by the screen's width of 480, even when the back buffer is 640
        // wide. For ORIENTATION_180 this is 639 * 480 + 479 = 307199, the last pixel of the frame.
        EXPECT_EQ(frame[c.physical.y * 480 + c.physical.x], 0x1234) << "mode " << c.mode;
    }
    EXPECT_EQ(display_.display_set_mode(3), kit::E_INVALIDARG);
}

TEST(KeyInput, TheEightKeysAreDistinctAndNone0x84) {
    // This test does not use the fixture, so it resets the backend itself; the call counts below
    // depend on that. It also shows that keys can be opened and listed with no window or display.
    plat::test::reset();
    kit::GraphicsCore core;
    kit::KeyInput keys(&core);
    EXPECT_EQ(keys.input_open(), kit::S_OK);
    kit::KeyList list = {};
    ASSERT_EQ(keys.input_get_keys(&list), kit::S_OK);
    const std::uint32_t expected[8] = {0x26, 0x28, 0x25, 0x27, 0x0D, 0xC1, 0xC2, 0xC3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.keys[i], expected[i]) << i;
    }
    keys.input_close();
    EXPECT_EQ(plat::test::count_calls("key_open"), 1);
    EXPECT_EQ(plat::test::count_calls("key_close"), 1);
    plat::test::set_key_open_result(kit::DISPLAY_DRIVER_MISSING);
    EXPECT_EQ(keys.input_open(), kit::DISPLAY_DRIVER_MISSING);
}

}  // namespace

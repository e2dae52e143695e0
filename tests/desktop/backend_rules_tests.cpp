// The desktop backend's own rules, apart from any screen: the key table, the stylus on the
// picture and its margin, what window changes mean to the program, and the sound outputs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/keys.h"
#include "platform/sdl/sdl_input.h"
#include "platform/types.h"
#include "platform/wave_out.h"

namespace {

using plat::ScreenPoint;
using plat::sdl::InputMessage;
using plat::sdl::Stylus;

// Several host keys may share one code: keypad 8 and the up arrow both give KEY_CODE_UP. The
// letters z, x and c are taken by the three action keys, so unlike a or y they do not give their
// own capital. A key outside the table gives 0, as keypad 5 and F13 do.
TEST(DesktopKeys, TheDevicesKeysAndTheKeyboardsOwnCodes) {
    struct Case {
        SDL_Keycode key;
        std::uint32_t code;
    };
    const Case cases[] = {
        {SDLK_UP, plat::KEY_CODE_UP},
        {SDLK_KP_8, plat::KEY_CODE_UP},
        {SDLK_DOWN, plat::KEY_CODE_DOWN},
        {SDLK_KP_2, plat::KEY_CODE_DOWN},
        {SDLK_LEFT, plat::KEY_CODE_LEFT},
        {SDLK_KP_4, plat::KEY_CODE_LEFT},
        {SDLK_RIGHT, plat::KEY_CODE_RIGHT},
        {SDLK_KP_6, plat::KEY_CODE_RIGHT},
        {SDLK_RETURN, plat::KEY_CODE_START},
        {SDLK_KP_ENTER, plat::KEY_CODE_START},
        {SDLK_SPACE, plat::KEY_CODE_START},
        {SDLK_z, plat::KEY_CODE_A},
        {SDLK_x, plat::KEY_CODE_B},
        {SDLK_c, plat::KEY_CODE_C},
        {SDLK_a, 'A'},
        {SDLK_y, 'Y'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, 0x70},
        {SDLK_F12, 0x7B},
        {SDLK_ESCAPE, 0x1B},
        {SDLK_BACKSPACE, 0x08},
        {SDLK_TAB, 0x09},
        {SDLK_LSHIFT, 0},
        {SDLK_KP_5, 0},
        {SDLK_F13, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::sdl::key_code(c.key), c.code) << SDL_GetKeyName(c.key);
    }
}

// The third member says whether the point lies on the picture. The stylus rules turn on that flag
// and not on the coordinates, which may be the same for a picture point and a margin point.
ScreenPoint on_picture(int x, int y) {
    return {x, y, true};
}
ScreenPoint on_margin(int x, int y) {
    return {x, y, false};
}

// The position is unpacked from lparam with point_x and point_y, so a swap of the two halves fails
// here as well as a wrong message. The wparam is not compared.
void expect_message(const InputMessage& m, std::uint32_t message, int x, int y) {
    EXPECT_EQ(m.message, message);
    EXPECT_EQ(plat::point_x(m.lparam), x);
    EXPECT_EQ(plat::point_y(m.lparam), y);
}

TEST(DesktopStylus, APressOnThePictureIsATapWithItsMovesAndRelease) {
    Stylus stylus;
    expect_message(stylus.press(on_picture(10, 20)), plat::WM_LBUTTONDOWN, 10, 20);
    expect_message(stylus.move(true, on_picture(11, 22)), plat::WM_MOUSEMOVE, 11, 22);
    // Dragged off the picture, the stylus is held to its edge.
    expect_message(stylus.move(true, on_margin(0, 22)), plat::WM_MOUSEMOVE, 0, 22);
    // The release is still reported off the picture: a press that was handed on must get its end,
    // or the program would go on believing the stylus is down.
    expect_message(stylus.release(on_margin(0, 30)), plat::WM_LBUTTONUP, 0, 30);
    // Message 0 stands for nothing to hand on, here and in the tests below.
    EXPECT_EQ(stylus.move(true, on_picture(5, 5)).message, 0u) << "lifted: no more moves";
    EXPECT_EQ(stylus.release(on_picture(5, 5)).message, 0u) << "nor a second release";
}

TEST(DesktopStylus, AMouseThatHoversIsNoStylus) {
    Stylus stylus;
    EXPECT_EQ(stylus.move(false, on_picture(3, 4)).message, 0u) << "before any press";
    stylus.press(on_picture(3, 4));
    // A move without the button gives nothing, yet it does not end the press: the next move with
    // the button down, at (3, 6), is reported again.
    EXPECT_EQ(stylus.move(false, on_picture(3, 5)).message, 0u)
        << "the button let go outside the window";
    expect_message(stylus.move(true, on_picture(3, 6)), plat::WM_MOUSEMOVE, 3, 6);
}

TEST(DesktopStylus, APressOnTheMarginIsNoTapAtAll) {
    Stylus stylus;
    EXPECT_EQ(stylus.press(on_margin(0, 100)).message, 0u);
    // Where the press began decides for the whole stroke. Sliding onto the picture with the button
    // still down does not turn it into a tap, and its release is swallowed too.
    EXPECT_EQ(stylus.move(true, on_picture(5, 100)).message, 0u);
    EXPECT_EQ(stylus.release(on_picture(6, 100)).message, 0u);
    // The next press on the picture is a tap again.
    expect_message(stylus.press(on_picture(7, 100)), plat::WM_LBUTTONDOWN, 7, 100);
}

TEST(DesktopWindow, MinimisedOrHiddenDeactivatesRestoredOrShownActivatesFocusIsNothing) {
    struct Case {
        SDL_WindowEventID event;
        std::uint32_t message;
        plat::WParam wparam;
    };
    // For WM_ACTIVATE a wparam of 1 means active and 0 inactive. The focus rows must stay at
    // message 0, so that a window that is merely not in front keeps running.
    const Case cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, plat::WM_ACTIVATE, 0},
        {SDL_WINDOWEVENT_HIDDEN, plat::WM_ACTIVATE, 0},
        {SDL_WINDOWEVENT_RESTORED, plat::WM_ACTIVATE, 1},
        {SDL_WINDOWEVENT_MAXIMIZED, plat::WM_ACTIVATE, 1},
        {SDL_WINDOWEVENT_SHOWN, plat::WM_ACTIVATE, 1},
        {SDL_WINDOWEVENT_CLOSE, plat::WM_SYSCOMMAND, plat::SC_CLOSE},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0},
        {SDL_WINDOWEVENT_TAKE_FOCUS, 0, 0},
        {SDL_WINDOWEVENT_ENTER, 0, 0},
        {SDL_WINDOWEVENT_LEAVE, 0, 0},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0},
        {SDL_WINDOWEVENT_EXPOSED, 0, 0},
    };
    for (const Case& c : cases) {
        const InputMessage m = plat::sdl::window_message(c.event);
        EXPECT_EQ(m.message, c.message) << int{c.event};
        EXPECT_EQ(m.wparam, c.wparam) << int{c.event};
    }
}

// SDL's dummy driver lists one output beside the default.
class DesktopSound : public ::testing::Test {
  protected:
    // SDL picks its driver when the audio subsystem starts, so the variable has to be set before
    // the test body initialises it.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    static std::uint32_t open(std::uint32_t index, plat::WaveOut* out) {
        // One channel of 16 bits makes blocks of 2 bytes, and 22050 blocks a second make 44100
        // bytes a second; these fields must agree with one another.
        const plat::WaveFormat format = {plat::WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16};
        return plat::wave_out_open(out, index, format, plat::ThreadId{}, 0);
    }
};

TEST_F(DesktopSound, DeviceZeroIsTheDefaultOutputAndTheListedOnesFollow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    // SDL can only list devices while its audio subsystem is up, and it returns a negative number
    // when it cannot tell. The check that at least one is listed therefore also guards the casts
    // to unsigned below.
    const int listed = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_GE(listed, 1);
    ASSERT_EQ(plat::wave_out_device_count(), static_cast<std::uint32_t>(listed) + 1);
    // The bound is inclusive because index 0 is the default output. With one listed device the
    // count is 2, indices 0 and 1 open, and index 2 is refused.
    for (std::uint32_t index = 0; index <= static_cast<std::uint32_t>(listed); ++index) {
        plat::WaveOut device = nullptr;
        ASSERT_EQ(open(index, &device), plat::WAVE_OK) << index;
        EXPECT_EQ(plat::wave_out_close(device), plat::WAVE_OK);
    }
    plat::WaveOut device = nullptr;
    EXPECT_EQ(open(static_cast<std::uint32_t>(listed) + 1, &device), plat::WAVE_BAD_DEVICE);
    EXPECT_EQ(device, nullptr);
}

}  // namespace

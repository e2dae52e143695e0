/*
 * Runs the probe application from start to end and checks two records against each other: the
 * platform calls the backend logged and the hooks the probe logged. Closing, failing hooks,
 * start-up failures and display mode changes are each provoked through the probe's fields, its
 * configuration or the backend's switches, which must be set before run(). The last tests call
 * set_error and class_name directly, without running the program. The backend's records are
 * global, so a reset comes before each test and before each row of the failure table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/test/test_backend.h"
#include "probe_app.h"

namespace {

using probe::ProbeApp;
namespace test = plat::test;

// These two texts take the place of whatever text the caller gave when the code is
// DISPLAY_DRIVER_MISSING or NEEDS_16BIT_DISPLAY, and they carry no error code line.
const std::u16string GX_TEXT =
    u"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on "
    u"this device.";
const std::u16string DEPTH_TEXT = u"This application requires a 16-bit Pocket PC or Smartphone.";

class AppBaseRun : public ::testing::Test {
  protected:
    void SetUp() override { test::reset(); }
};

// Copies count entries of the call log, starting at first. The range is not checked, so the log
// must hold at least first + count entries.
std::vector<std::string> calls_from(int first, int count) {
    const auto& calls = test::calls();
    return std::vector<std::string>(calls.begin() + first, calls.begin() + first + count);
}

TEST_F(AppBaseRun, StartsFullScreenRunsAndEndsInOrder) {
    ProbeApp app;
    test::at_flip(3, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);

    const std::vector<std::string> start = {
        "register_class 0x3 icon 101",
        "create_window 0x8 0x10000000 Tolva Korvanes",
        "focus",
        "show 5",
        "update",
        "input_panel 1",
        "full_screen 0x2a",
        "move 0 0 480 640 repaint",
        "display_open",
        "key_open",
    };
    EXPECT_EQ(calls_from(0, 10), start);
    // A close request destroys the window first; the display, the keys and full screen are given
    // up after it.
    const std::vector<std::string> end = {"destroy_window", "display_close", "key_close",
                                          "full_screen 0x15"};
    EXPECT_EQ(calls_from(static_cast<int>(test::calls().size()) - 4, 4), end);
    // The window is already gone when the clean-up runs, so a second destroy would show here.
    EXPECT_EQ(test::count_calls("destroy_window"), 1);

    // The close comes at the third flip, hence three frames. The hooks opened and restored run
    // once each, after create and before the first frame.
    const std::vector<std::string> hooks = {"create", "opened", "restored", "frame",
                                            "frame",  "frame",  "destroy"};
    EXPECT_EQ(app.events, hooks);
    EXPECT_TRUE(test::boxes().empty());
    EXPECT_EQ(app.window(), nullptr);
}

TEST_F(AppBaseRun, TheCloseCommandEndsTheLoopAndThenTheWindow) {
    ProbeApp app;
    test::at_flip(2, test::system_close());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.steps(), 2);
    EXPECT_EQ(app.events.back(), "destroy");
    // The order is the reverse of that after a close request, where destroy_window comes before
    // full_screen 0x15.
    EXPECT_GT(test::find_call("destroy_window"), test::find_call("full_screen 0x15"))
        << "the loop ended by itself; close_main_window destroyed the window";
}

TEST_F(AppBaseRun, ASecondStartBringsTheFirstForwardAndCreatesNothing) {
    // The other window must match in both class name and title to count as a first instance; the
    // next test changes the title alone.
    const plat::WindowHandle first =
        test::add_foreign_window(u"Tolva Korvanes WndCls", u"Tolva Korvanes");
    ProbeApp app;
    EXPECT_EQ(app.run(), kit::S_OK);
    ASSERT_EQ(test::foregrounds().size(), 1u);
    EXPECT_EQ(test::foregrounds()[0].window, first);
    EXPECT_TRUE(test::foregrounds()[0].with_owned);
    EXPECT_EQ(test::count_calls("register_class 0x3 icon 101"), 0);
    EXPECT_EQ(test::count_calls("display_open"), 0);
    // Not even the create and destroy hooks run, since the second start leaves before it has set
    // anything up.
    EXPECT_TRUE(app.events.empty());
}

TEST_F(AppBaseRun, AWindowOfAnotherTitleIsNoSecondInstance) {
    test::add_foreign_window(u"Tolva Korvanes WndCls", u"Something else");
    ProbeApp app;
    test::at_flip(1, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_TRUE(test::foregrounds().empty());
    EXPECT_EQ(app.steps(), 1);
}

TEST_F(AppBaseRun, AFailingCreateHookStillReleasesEverything) {
    ProbeApp app;
    app.create_result = kit::E_FAIL;
    // The hook's failure is not passed on: run() still returns S_OK, and the destroy hook still
    // runs.
    EXPECT_EQ(app.run(), kit::S_OK);
    const std::vector<std::string> hooks = {"create", "destroy"};
    EXPECT_EQ(app.events, hooks);
    EXPECT_EQ(test::count_calls("display_close"), 1);
    EXPECT_EQ(test::count_calls("key_close"), 1);
    EXPECT_EQ(test::count_calls("destroy_window"), 1);
    // No flip means that the frame loop was never entered.
    EXPECT_EQ(test::flip_count(), 0);
}

TEST_F(AppBaseRun, AQuitAskedForInTheCreateHookSkipsTheOtherHooksAndTheLoop) {
    ProbeApp app;
    // The create hook itself returns S_OK here, so it is the quit request alone that stops the
    // start.
    app.quit_in_create = true;
    EXPECT_EQ(app.run(), kit::S_OK);
    const std::vector<std::string> hooks = {"create", "destroy"};
    EXPECT_EQ(app.events, hooks);
    EXPECT_EQ(test::flip_count(), 0);
}

TEST_F(AppBaseRun, AFailingOpenedHookSkipsTheRestoredHook) {
    ProbeApp app;
    app.opened_result = kit::E_FAIL;
    EXPECT_EQ(app.run(), kit::S_OK);
    const std::vector<std::string> hooks = {"create", "opened", "destroy"};
    EXPECT_EQ(app.events, hooks);
}

TEST_F(AppBaseRun, AFailingFrameEndsTheLoopInOrder) {
    ProbeApp app;
    // Steps count from 1. Step 3 fails, so three steps run but only the first two are flipped to
    // the screen.
    app.on_frame = [](ProbeApp&, int step) { return step == 3 ? kit::E_FAIL : kit::S_OK; };
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.steps(), 3);
    EXPECT_EQ(test::flip_count(), 2) << "the failing step is not shown";
    EXPECT_EQ(app.events.back(), "destroy");
}

// One way for the start to fail. The configure function changes the configuration before the
// application is built from it, and prepare acts on the finished application or the backend just
// before run().
struct FailureRow {
    const char* name;
    std::function<void(shell::AppConfig&)> configure;
    std::function<void(ProbeApp&)> prepare;
    std::u16string text;
    kit::Result result;
    bool box_shown;
};

TEST_F(AppBaseRun, EveryStartUpFailureHasItsTextAndResult) {
    // A generic lambda, so the same do-nothing value fits both function fields of a row.
    const auto none = [](auto&) {};
    const FailureRow rows[] = {
        {"kit object missing", none, [](ProbeApp& app) { app.drop_display(); }, u"Out of memory.",
         kit::E_FAIL, false},
        {"no instance", [](shell::AppConfig& c) { c.instance = nullptr; }, none,
         u"Invalid configuration.", kit::E_FAIL, false},
        {"no title", [](shell::AppConfig& c) { c.title = nullptr; }, none,
         u"Invalid configuration.", kit::E_FAIL, false},
        {"class not registered", none, [](ProbeApp&) { test::fail_class_registration(true); },
         u"Could not register main window class.", kit::E_FAIL, false},
        {"window not created", none, [](ProbeApp&) { test::fail_window_creation(true); },
         u"Could not create main window.", kit::E_FAIL, false},
        {"display mode not set", [](shell::AppConfig& c) { c.display_mode = 3; }, none,
         u"Could not change display mode.\nError code=0x80070057.", kit::E_INVALIDARG, true},
        {"display library missing", none,
         [](ProbeApp&) { test::set_display_open_result(kit::DISPLAY_DRIVER_MISSING); }, GX_TEXT,
         kit::DISPLAY_DRIVER_MISSING, true},
        {"display not 16 bits", none,
         [](ProbeApp&) { test::set_display_open_result(kit::NEEDS_16BIT_DISPLAY); }, DEPTH_TEXT,
         kit::NEEDS_16BIT_DISPLAY, true},
        {"display failed otherwise", none,
         [](ProbeApp&) { test::set_display_open_result(kit::E_OUTOFMEMORY); },
         u"Could not open display.\nError code=0x8007000e.", kit::E_OUTOFMEMORY, true},
        {"key input not opened", none,
         [](ProbeApp&) { test::set_key_open_result(kit::DISPLAY_DRIVER_MISSING); }, u"",
         kit::DISPLAY_DRIVER_MISSING, false},
    };
    for (const FailureRow& row : rows) {
        // Clears the failure switches and the boxes of the row before. Without it a failed class
        // registration would also hide the window failure that the next row tests.
        test::reset();
        shell::AppConfig config = probe::default_config();
        row.configure(config);
        ProbeApp app(config);
        row.prepare(app);
        EXPECT_EQ(app.run(), row.result) << row.name;
        EXPECT_EQ(std::u16string(app.error_text()), row.text) << row.name;
        EXPECT_TRUE(app.events.empty()) << row.name << ": no hook runs";
        // ASSERT rather than EXPECT, because boxes()[0] is read below when a box is due.
        ASSERT_EQ(test::boxes().size(), row.box_shown ? 1u : 0u) << row.name;
        if (row.box_shown) {
            const test::BoxRecord& box = test::boxes()[0];
            EXPECT_EQ(box.text, row.text) << row.name;
            EXPECT_EQ(box.caption, u"Error") << row.name;
            EXPECT_EQ(box.style, 0x10010u) << row.name;
            // The box still has an owner window although full screen has been left, so the window
            // is destroyed only after the box.
            EXPECT_NE(box.owner, nullptr) << row.name;
            EXPECT_GT(test::find_call("message_box"), test::find_call("full_screen 0x15"))
                << row.name << ": the box comes after full screen is left";
            EXPECT_EQ(test::count_calls("destroy_window"), 1) << row.name;
        }
        // Only the key input row has this code without a box. By then the display was open, so it
        // must be closed again.
        if (row.result == kit::DISPLAY_DRIVER_MISSING && !row.box_shown) {
            EXPECT_EQ(test::count_calls("display_close"), 1) << row.name;
        }
    }
}

TEST_F(AppBaseRun, ALaterModeChangeThatFailsEndsTheLoopAndShowsWhy) {
    ProbeApp app;
    app.on_frame = [](ProbeApp& self, int step) {
        if (step == 2) {
            // Mode 3 is the mode that the start-up table expects to be refused with 0x80070057.
            // Here the same failure comes once the loop is running, so run() returns S_OK and only
            // the box tells of it.
            self.request_display_mode(3);
        }
        return kit::S_OK;
    };
    EXPECT_EQ(app.run(), kit::S_OK);
    EXPECT_EQ(app.steps(), 2);
    ASSERT_EQ(test::boxes().size(), 1u);
    EXPECT_EQ(test::boxes()[0].text, u"Could not change display mode.\nError code=0x80070057.");
}

TEST_F(AppBaseRun, AModeChangeRunsTheDisplayHooksAgain) {
    ProbeApp app;
    app.on_frame = [](ProbeApp& self, int step) {
        if (step == 2) {
            self.request_display_mode(4);
        }
        return kit::S_OK;
    };
    test::at_flip(4, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    // The change asked for in frame 2 takes effect before frame 3. It repeats opened and restored
    // but not create, and the loop then goes on to the close at flip 4.
    const std::vector<std::string> hooks = {"create", "opened",   "restored", "frame", "frame",
                                            "opened", "restored", "frame",    "frame", "destroy"};
    EXPECT_EQ(app.events, hooks);
}

TEST(SetError, KeepsOneTextWithItsCode) {
    struct Case {
        const char16_t* text;
        kit::Result code;
        std::u16string stored;
        kit::Result result;
    };
    // Code 0 adds no second line; other codes are added in lower-case hex without leading zeros,
    // even to an empty text. The two display codes replace the text. A null text is refused with
    // E_FAIL whatever the code, and the stored text says so.
    const Case cases[] = {
        {u"Could not open display.", 0, u"Could not open display.", kit::S_OK},
        {u"Boom.", kit::code(0xC8660150), u"Boom.\nError code=0xc8660150.", kit::S_OK},
        {u"Small.", 0x10, u"Small.\nError code=0x10.", kit::S_OK},
        {u"", 1, u"\nError code=0x1.", kit::S_OK},
        {u"Ignored.", kit::DISPLAY_DRIVER_MISSING, GX_TEXT, kit::S_OK},
        {nullptr, kit::DISPLAY_DRIVER_MISSING, u"Invalid error code description.", kit::E_FAIL},
        {u"Ignored.", kit::NEEDS_16BIT_DISPLAY, DEPTH_TEXT, kit::S_OK},
        {nullptr, 0, u"Invalid error code description.", kit::E_FAIL},
    };
    test::reset();
    ProbeApp app;
    for (const Case& c : cases) {
        // Puts a longer text in place first, so that anything left over from it would show in the
        // comparison.
        app.set_error(u"An earlier text that must go.", 0x1234);
        EXPECT_EQ(app.set_error(c.text, c.code), c.result);
        EXPECT_EQ(std::u16string(app.error_text()), c.stored);
    }
}

TEST(SetError, ALongTextIsCutToTheBuffer) {
    test::reset();
    ProbeApp app;
    const std::u16string long_text(400, u'x');
    app.set_error(long_text.c_str(), kit::E_FAIL);
    // The last place of the buffer is kept for the terminating zero. The x's fill all the rest, so
    // nothing of the error code line is stored.
    EXPECT_EQ(std::u16string(app.error_text()), long_text.substr(0, shell::TEXT_CAPACITY - 1));
}

TEST(ClassName, IsTheTitleAndWndCls) {
    test::reset();
    ProbeApp app;
    EXPECT_EQ(std::u16string(app.class_name()), u"Tolva Korvanes WndCls");
    shell::AppConfig config = probe::default_config();
    // A missing title gives an empty class name, not a bare suffix, and building the application
    // with it must already work.
    config.title = nullptr;
    ProbeApp untitled(config);
    EXPECT_EQ(std::u16string(untitled.class_name()), u"");
}

}  // namespace

/*
 * Feeds window messages to the probe application through the test backend and checks which ones
 * come out as key and stylus hooks, and with what values. Inputs are queued for a given flip or
 * clock tick before run() starts, because run() returns only when the program has ended. The probe
 * logs each hook as text, and the tests compare that log, so both the order and the arguments
 * count. Each test resets the backend's shared state first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/test/test_backend.h"
#include "probe_app.h"

namespace {

using probe::ProbeApp;
namespace test = plat::test;

class AppBaseInput : public ::testing::Test {
  protected:
    void SetUp() override { test::reset(); }

    // Runs with the inputs delivered before the second frame; returns the hooks they reached.
    std::vector<std::string> deliver(const std::vector<test::Input>& inputs) {
        // All inputs share flip 1, so their order in the list is the order expected in the log.
        for (const test::Input& input : inputs) {
            test::at_flip(1, input);
        }
        test::at_flip(2, test::close_request());
        EXPECT_EQ(app_.run(), kit::S_OK);
        std::vector<std::string> reached;
        for (const std::string& event : app_.events) {
            // Life-cycle hooks log a single word, while key and stylus entries carry a space
            // before their values. The probe's "no back buffer" entry has spaces too, so it would
            // get through and fail the comparison.
            if (event.rfind("key", 0) == 0 || event.find(' ') != std::string::npos) {
                reached.push_back(event);
            }
        }
        return reached;
    }

    ProbeApp app_;
};

TEST_F(AppBaseInput, KeysReachTheHooksExceptRepeatsAndTheCompanionCode) {
    const std::vector<std::string> reached = deliver(
        {test::key_down(0x26), test::key_down(0x26, true), test::key_up(0x26), test::key_down(0x84),
         test::key_up(0x84), test::key_down(0x0D, true), test::key_down(0x41)});
    const std::vector<std::string> expected = {"key_down 0x26", "key_up 0x26", "key_up 0x84",
                                               "key_down 0x41"};
    EXPECT_EQ(reached, expected);
    // One key list is recorded for each key hook, so four lists match the four events above.
    ASSERT_EQ(app_.key_lists.size(), 4u);
    const kit::KeyList& keys = app_.key_lists[0];
    EXPECT_EQ(keys.keys[kit::KEY_UP], plat::KEY_CODE_UP);
    EXPECT_EQ(keys.keys[kit::KEY_START], plat::KEY_CODE_START);
    EXPECT_EQ(keys.keys[kit::KEY_C], plat::KEY_CODE_C);
}

TEST_F(AppBaseInput, StylusPointsAreSignedHalves) {
    // The low half is x and the high half is y, each a signed 16-bit number: 0x0005FFFF gives x =
    // 0xFFFF = -1 and y = 5, and 0x7FFF8000 gives x = -32768 and y = 32767.
    const std::vector<std::string> reached = deliver({
        test::raw(plat::WM_LBUTTONDOWN, 1, 0x0005FFFF),
        test::raw(plat::WM_MOUSEMOVE, 1, 0x7FFF8000),
        test::raw(plat::WM_LBUTTONUP, 0, 0xFFFFFFFF),
        test::stylus_down(-5, 700),  // off the screen: delivered as it is
        test::raw(plat::WM_LBUTTONDBLCLK, 1, plat::pack_point(3, 4)),
    });
    const std::vector<std::string> expected = {"down -1 5", "move -32768 32767", "up -1 -1",
                                               "down -5 700", "double 3 4"};
    EXPECT_EQ(reached, expected);
}

TEST(AppBaseTurnedInput, PointsAndKeysFollowATurnedDisplay) {
    test::reset();
    shell::AppConfig config = probe::default_config();
    config.display_mode = kit::ORIENTATION_90;
    ProbeApp app(config);
    // The expected points follow x' = y and y' = 479 - x: (479, 0) becomes (0, 0), and (0, 639)
    // becomes (639, 479).
    test::at_flip(1, test::stylus_down(479, 0));  // where the turned picture's corner shows
    test::at_flip(1, test::stylus_up(0, 639));
    test::at_flip(1, test::key_down(plat::KEY_CODE_RIGHT));
    test::at_flip(2, test::close_request());
    EXPECT_EQ(app.run(), kit::S_OK);
    std::vector<std::string> reached;
    for (const std::string& event : app.events) {
        if (event.find(' ') != std::string::npos) {
            reached.push_back(event);
        }
    }
    // The key's own code arrives unturned as 0x27; the turn shows only in the key list.
    const std::vector<std::string> expected = {"down 0 0", "up 639 479", "key_down 0x27"};
    EXPECT_EQ(reached, expected);
    ASSERT_EQ(app.key_lists.size(), 1u);
    EXPECT_EQ(app.key_lists[0].keys[kit::KEY_UP], plat::KEY_CODE_RIGHT)
        << "up is the key on the picture's top side";
}

TEST_F(AppBaseInput, StrayAndOddMessagesChangeNothing) {
    int garbage = 0;
    const std::vector<std::string> reached = deliver({
        test::raw(plat::WM_CREATE, 0, reinterpret_cast<plat::LParam>(&garbage)),
        test::raw(plat::WM_KEYDOWN, ~plat::WParam{0}, 0), test::raw(plat::WM_KEYUP, 0, -1),
        test::raw(plat::WM_SYSCOMMAND, 0xF050, 0), test::raw(plat::WM_CHAR, 'a', 0),
        test::raw(0xFFFFFFFF, ~plat::WParam{0}, -1), test::raw(plat::WM_USER + 1000, 1, 2),
        test::raw(plat::MM_WOM_DONE, 0, 0),
        test::raw(plat::WM_ACTIVATE, 0x00010001, 0),  // activation while active
    });
    // Only the two key messages reach hooks, odd codes included; the all-ones code arrives as the
    // 32-bit 0xffffffff.
    const std::vector<std::string> expected = {"key_down 0xffffffff", "key_up 0x0"};
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(app_.steps(), 2) << "the program ran on";
    EXPECT_EQ(app_.count("suspend"), 0);
}

TEST_F(AppBaseInput, MovesWhileInactiveAreNotDeliveredButTapsAre) {
    test::at_flip(1, test::activate(false));
    // The three inputs share tick 2000, between leaving at flip 1 and the return at 3000. Only the
    // move is dropped, and the move at 3100 shows that moves arrive again.
    test::at_tick(2000, test::stylus_move(10, 10));
    test::at_tick(2000, test::stylus_down(11, 12));
    test::at_tick(2000, test::stylus_up(13, 14));
    test::at_tick(3000, test::activate(true));
    test::at_tick(3100, test::stylus_move(20, 21));
    test::at_tick(3200, test::close_request());
    EXPECT_EQ(app_.run(), kit::S_OK);
    std::vector<std::string> stylus;
    for (const std::string& event : app_.events) {
        if (event.find(' ') != std::string::npos) {
            stylus.push_back(event);
        }
    }
    const std::vector<std::string> expected = {"down 11 12", "up 13 14", "move 20 21"};
    EXPECT_EQ(stylus, expected);
}

}  // namespace

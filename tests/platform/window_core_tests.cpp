/*
 * Exercises window classes, creation and destruction, the message queue, window lookup and key
 * translation on the test backend, and the conversion of wide text to UTF-8. A recording window
 * procedure notes each message in one static list before it answers, and the tests compare that
 * list with the order they expect. SetUp must reset the backend before it registers the class,
 * since a name already registered is refused. Posted messages stay in the queue until a test peeks
 * and dispatches them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/wide_text.h"
#include "platform/test/test_backend.h"
#include "platform/windows.h"

namespace {

struct Seen {
    plat::WindowHandle window;
    std::uint32_t message;
    plat::WParam wparam;
    plat::LParam lparam;
};

// The window procedure is a free function that cannot reach the fixture, so the list is static. It
// outlives each test, which is why SetUp clears it.
std::vector<Seen>& seen() {
    static std::vector<Seen> messages;
    return messages;
}

plat::LResult record_proc(plat::WindowHandle window, std::uint32_t message, plat::WParam wparam,
                          plat::LParam lparam) {
    seen().push_back({window, message, wparam, lparam});
    // For WM_CREATE, lparam holds the address of the CreateRecord. The message is already recorded
    // at this point, so a refused window leaves an entry too.
    if (message == plat::WM_CREATE) {
        const auto* creation = reinterpret_cast<const plat::CreateRecord*>(lparam);
        return creation->create_param == nullptr ? -1 : 0;  // refuses to be made without one
    }
    return plat::default_window_proc(window, message, wparam, lparam);
}

// Only the address is used, as a create parameter that is not null; record_proc refuses a window
// without one.
int token;

class WindowCore : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::test::reset();
        seen().clear();
        ASSERT_TRUE(plat::register_window_class({3, record_proc, nullptr, 101, u"Test WndCls"}));
    }
    plat::WindowHandle make(const char16_t* title = u"Test") {
        return plat::create_window(8, u"Test WndCls", title, 0x10000000, nullptr, &token);
    }
    std::vector<std::uint32_t> messages() const {
        std::vector<std::uint32_t> out;
        for (const Seen& s : seen()) {
            out.push_back(s.message);
        }
        return out;
    }
};

TEST_F(WindowCore, CreationSendsTheCreateRecordBeforeReturning) {
    plat::WindowHandle window = make();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].message, plat::WM_CREATE);
    EXPECT_EQ(seen()[0].window, window);
    EXPECT_EQ(plat::create_window(0, u"Test WndCls", u"No", 0, nullptr, nullptr), nullptr)
        << "a window whose creation message answers -1 is not made";
    // The token is passed here, so the unknown class alone is the reason for the refusal.
    EXPECT_EQ(plat::create_window(0, u"Unknown WndCls", u"No", 0, nullptr, &token), nullptr);
    EXPECT_FALSE(plat::register_window_class({3, record_proc, nullptr, 0, u"Test WndCls"}))
        << "a class name is registered once";
    EXPECT_FALSE(plat::register_window_class({3, record_proc, nullptr, 0, u""}));
}

TEST_F(WindowCore, TheDefaultProcedureClosesAndDestroysOnce) {
    plat::WindowHandle window = make();
    // Windows keeps the low four bits of a WM_SYSCOMMAND wparam for itself, so the default
    // procedure has to mask them off before it compares with SC_CLOSE.
    plat::post_message(window, plat::WM_SYSCOMMAND, plat::SC_CLOSE | 0x3, 0);
    plat::Message message;
    ASSERT_TRUE(plat::peek_remove_message(&message));
    // This one dispatch runs the whole chain: WM_CLOSE and WM_DESTROY reach the procedure inside
    // it, without another peek.
    plat::dispatch_message(message);
    const std::vector<std::uint32_t> expected = {plat::WM_CREATE, plat::WM_SYSCOMMAND,
                                                 plat::WM_CLOSE, plat::WM_DESTROY};
    EXPECT_EQ(messages(), expected);
    EXPECT_FALSE(plat::is_window(window));
    EXPECT_FALSE(plat::destroy_window(window)) << "a destroyed window is destroyed only once";
    EXPECT_FALSE(plat::post_message(window, plat::WM_USER, 0, 0));
    // The refused second call is not counted, so the count stays at 1.
    EXPECT_EQ(plat::test::count_calls("destroy_window"), 1);
}

TEST_F(WindowCore, MessagesForAGoneWindowAreDroppedAtDispatch) {
    plat::WindowHandle window = make();
    plat::post_message(window, plat::WM_USER + 7, 1, 2);
    plat::destroy_window(window);
    plat::Message message;
    // Destroying a window does not empty the queue: its message can still be taken out, and the
    // dispatch then answers 0 without calling the procedure.
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(plat::dispatch_message(message), 0);
    EXPECT_EQ(messages().back(), plat::WM_DESTROY) << "nothing reached the gone window";
    // The exit code travels in the wparam of WM_QUIT.
    plat::post_quit_message(3);
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(message.message, plat::WM_QUIT);
    EXPECT_EQ(message.wparam, 3u);
    EXPECT_FALSE(plat::peek_remove_message(&message));
}

TEST_F(WindowCore, FindsWindowsByClassAndTitle) {
    plat::WindowHandle first = make(u"First");
    plat::WindowHandle second = make(u"Second");
    EXPECT_EQ(plat::find_window(u"Test WndCls", u"Second"), second);
    // A null title matches any window of the class, and of the two the one made first is returned.
    EXPECT_EQ(plat::find_window(u"Test WndCls", nullptr), first);
    EXPECT_EQ(plat::find_window(u"Test WndCls", u"Third"), nullptr);
    EXPECT_EQ(plat::find_window(u"Other WndCls", u"First"), nullptr);
    plat::destroy_window(first);
    EXPECT_EQ(plat::find_window(u"Test WndCls", u"First"), nullptr);
    // This window's class was not registered here, yet lookup, is_window and show_window must
    // accept its handle like one from create_window.
    plat::WindowHandle foreign = plat::test::add_foreign_window(u"HHTaskbar", u"");
    EXPECT_EQ(plat::find_window(u"HHTaskbar", nullptr), foreign);
    EXPECT_TRUE(plat::is_window(foreign));
    plat::show_window(foreign, plat::SW_HIDE);
    EXPECT_EQ(plat::test::count_calls("show 0"), 1);
}

TEST_F(WindowCore, TranslationAddsCharactersForCharacterKeys) {
    plat::WindowHandle window = make();
    // The key code is the capital letter, but without Shift the character is the small one.
    // Translation queues only the added WM_CHAR and not the key message itself, so one message is
    // found below.
    plat::translate_message({window, plat::WM_KEYDOWN, 'Q', 1});
    plat::translate_message({window, plat::WM_KEYDOWN, 0x26, 1});  // an arrow: no character
    plat::translate_message({window, plat::WM_KEYUP, 'Q', 1});
    plat::Message message;
    ASSERT_TRUE(plat::peek_remove_message(&message));
    EXPECT_EQ(message.message, plat::WM_CHAR);
    EXPECT_EQ(message.wparam, static_cast<plat::WParam>('q'));
    EXPECT_FALSE(plat::peek_remove_message(&message));
}

TEST(WideText, BecomesUtf8) {
    EXPECT_EQ(plat::utf8_from_wide(u"Tolva Korvanes"), "Tolva Korvanes");
    // U+00F6 takes two bytes in UTF-8 and U+20AC takes three.
    EXPECT_EQ(plat::utf8_from_wide(u"K\u00f6rv\u20ac"), "K\xc3\xb6rv\xe2\x82\xac");
    // In UTF-16 this is the pair D83D DC8E, which must be joined into one code point of four
    // bytes, not converted half by half.
    EXPECT_EQ(plat::utf8_from_wide(u"\U0001F48E"), "\xf0\x9f\x92\x8e");
    // Half of a surrogate pair cannot be written as an escape in a string literal, hence the array
    // with its own closing 0.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    // The lone half becomes U+FFFD, the bytes EF BF BD, and the text after it is kept. The literal
    // is split because "\xbdb" would read the b as another hex digit.
    EXPECT_EQ(plat::utf8_from_wide(lone),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(plat::utf8_from_wide(nullptr), "");
    EXPECT_TRUE(plat::wide_equal(u"abc", u"abc"));
    EXPECT_FALSE(plat::wide_equal(u"abc", u"abd"));
    // A null text is accepted and simply differs from a real one.
    EXPECT_FALSE(plat::wide_equal(u"abc", nullptr));
}

}  // namespace

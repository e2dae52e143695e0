/*
 * Checks that a second start of the program finds the first by window class and title and can ask
 * it to come forward, while starts on another display or by another user stay apart. The number
 * from instance_listen holds the name until instance_close, and requests sent to that name are
 * polled through it. The two helper classes change the environment or run a child process and undo
 * this in their destructors, so the blocks in the tests decide which display or user a call sees.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/instance.h"

namespace {

// Names of this test process only, so a running game is never disturbed.
std::u16string unique_class() {
    // Decimal digits are ASCII, so widening each char keeps the character: process 1234 gets
    // "Instance test WndCls 1234".
    std::u16string name = u"Instance test WndCls ";
    for (const char c : std::to_string(getpid())) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndAsksItForward) {
    const std::u16string class_name = unique_class();
    EXPECT_FALSE(plat::instance_exists(class_name, u"Tolva Korvanes"));
    const int listener = plat::instance_listen(class_name, u"Tolva Korvanes");
    ASSERT_GE(listener, 0);
    // The first listener is still open here, in this same process, so the refusal goes by the name
    // and not by the process that asks.
    EXPECT_LT(plat::instance_listen(class_name, u"Tolva Korvanes"), 0)
        << "the name belongs to the first";
    EXPECT_TRUE(plat::instance_exists(class_name, u"Tolva Korvanes"));
    EXPECT_FALSE(plat::instance_exists(class_name, u"Another title"));
    // The instance_exists calls above must not have left anything that the listener would take for
    // a request.
    EXPECT_FALSE(plat::instance_raise_requested(listener)) << "looking is no request";
    EXPECT_TRUE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
    EXPECT_TRUE(plat::instance_raise_requested(listener));
    // Reading a request uses it up: one request gives one true answer.
    EXPECT_FALSE(plat::instance_raise_requested(listener)) << "answered once";
    plat::instance_close(listener);
    // Closing the listener gives up the name, so it is no longer found and a request has nowhere
    // to go.
    EXPECT_FALSE(plat::instance_exists(class_name, u"Tolva Korvanes"));
    EXPECT_FALSE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
}

// Sets the variables that name the display for as long as it lives; nullptr unsets one.
class DisplayEnvironment {
  public:
    // The environment belongs to the whole process. Objects that overlap must go in the reverse
    // order of their making, or an older value is put back too early.
    DisplayEnvironment(const char* x11, const char* wayland, const char* driver = nullptr) {
        set("DISPLAY", x11);
        set("WAYLAND_DISPLAY", wayland);
        set("SDL_VIDEODRIVER", driver);
    }
    ~DisplayEnvironment() {
        // Each name is saved once per object, so the order of restoring does not matter.
        for (const Saved& saved : saved_) {
            if (saved.was_set) {
                setenv(saved.name, saved.value.c_str(), 1);
            } else {
                unsetenv(saved.name);
            }
        }
    }
    // A copy would restore the variables a second time, at its own end, and could undo a later
    // change.
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

  private:
    struct Saved {
        // The pointer is kept, not the text, so the name must outlive the object; the constructor
        // passes string literals.
        const char* name;
        // Tells a variable that was unset from one set to an empty string, since value is empty
        // for both.
        bool was_set;
        std::string value;
    };
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned.
        saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<Saved> saved_;
};

struct DisplayCase {
    const char* x11;
    const char* wayland;
    const char* driver;
    const char* expected;
};

TEST(SingleInstance, TheDisplayIsTheOneSdlConnectsTo) {
    // The screen number is cut off, so ":0.1" gives "x11::0" like ":0". With both displays set and
    // no driver named, X11 wins. In "wayland,x11" the first entry decides, and with
    // WAYLAND_DISPLAY unset the name becomes wayland-0. An empty DISPLAY counts as unset, and with
    // no display at all the result is empty.
    const DisplayCase cases[] = {
        {":0", nullptr, nullptr, "x11::0"},
        {":0.1", nullptr, nullptr, "x11::0"},
        {"host.example:10.0", nullptr, nullptr, "x11:host.example:10"},
        {":1", "wayland-1", nullptr, "x11::1"},
        {":1", "wayland-1", "x11", "x11::1"},
        {":1", "wayland-1", "wayland", "wayland:wayland-1"},
        {":1", nullptr, "wayland,x11", "wayland:wayland-0"},
        {nullptr, "wayland-2", nullptr, "wayland:wayland-2"},
        {"", "wayland-2", nullptr, "wayland:wayland-2"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const DisplayCase& c : cases) {
        const DisplayEnvironment environment(c.x11, c.wayland, c.driver);
        EXPECT_EQ(plat::instance_display(), c.expected)
            << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

TEST(SingleInstance, OnlyAStartOnTheSameDisplayFindsTheFirst) {
    const std::u16string class_name = unique_class() + u" displays";
    // The listeners live outside the blocks, so they stay open while each block switches the
    // process to another display.
    int first = -1;
    {
        const DisplayEnvironment environment(":91", nullptr);
        first = plat::instance_listen(class_name, u"Tolva Korvanes");
        ASSERT_GE(first, 0);
    }
    {
        // Another screen of the same X server: the first is brought forward.
        const DisplayEnvironment environment(":91.1", nullptr);
        EXPECT_TRUE(plat::instance_exists(class_name, u"Tolva Korvanes"));
        EXPECT_LT(plat::instance_listen(class_name, u"Tolva Korvanes"), 0);
        EXPECT_TRUE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
        EXPECT_TRUE(plat::instance_raise_requested(first));
    }
    int second = -1;
    int third = -1;
    {
        // Another X display: nothing is found, and the start opens its own window.
        const DisplayEnvironment environment(":92", nullptr);
        // The first listener still holds the same class and title on :91, so only the display can
        // make this lookup fail.
        EXPECT_FALSE(plat::instance_exists(class_name, u"Tolva Korvanes"));
        EXPECT_FALSE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
        second = plat::instance_listen(class_name, u"Tolva Korvanes");
        EXPECT_GE(second, 0);
    }
    {
        // A Wayland display is another display again.
        const DisplayEnvironment environment(nullptr, "wayland-91");
        EXPECT_FALSE(plat::instance_exists(class_name, u"Tolva Korvanes"));
        third = plat::instance_listen(class_name, u"Tolva Korvanes");
        EXPECT_GE(third, 0);
        EXPECT_TRUE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
        EXPECT_TRUE(plat::instance_raise_requested(third));
    }
    // The request made on :91.1 was already read above, so a true answer here could only come from
    // another display's request.
    EXPECT_FALSE(plat::instance_raise_requested(first)) << "no request reached the first";
    EXPECT_FALSE(plat::instance_raise_requested(second));
    plat::instance_close(third);
    plat::instance_close(second);
    plat::instance_close(first);
}

// Runs what in a child process of another user; returns once the child has done it. The child
// keeps what it made until the object goes.
class OtherUser {
  public:
    template <typename Action>
    explicit OtherUser(Action what) {
        // When a pipe cannot be made, ok_ stays false and child_ stays -1, and the destructor
        // closes just the ends that were opened.
        if (pipe(ready_) != 0 || pipe(go_) != 0) {
            return;
        }
        // Both processes hold both pipes after the fork: ready_ carries the child's result to the
        // parent, and go_ carries the parent's leave to exit to the child.
        child_ = fork();
        // If seteuid fails, what is not run and the child reports 'n'. The report is written after
        // what has returned, which is what makes the parent wait for it.
        if (child_ == 0) {
            // Only the effective user changes, so the child picks the very same names.
            const char done = seteuid(65534) == 0 && what() ? 'y' : 'n';
            (void)!write(ready_[1], &done, 1);
            // Blocks until the destructor writes its byte, so a listener opened by what stays open
            // for the life of the object.
            char byte = 0;
            (void)!read(go_[0], &byte, 1);
            // _exit skips the exit handlers and the buffered output copied from the parent, so the
            // child does not act as a second test run.
            _exit(0);
        }
        char done = 0;
        // child_ is checked first: after a failed fork nobody would write, and the read would wait
        // forever, as this process holds the write end too.
        ok_ = child_ > 0 && read(ready_[0], &done, 1) == 1 && done == 'y';
    }
    ~OtherUser() {
        if (child_ > 0) {
            const char byte = 'g';
            (void)!write(go_[1], &byte, 1);
            // The byte has to be sent before this wait, or parent and child would each wait for
            // the other.
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
        for (int* fd : {&ready_[0], &ready_[1], &go_[0], &go_[1]}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;
    bool ok() const { return ok_; }

  private:
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t child_ = -1;
    bool ok_ = false;
};

TEST(SingleInstance, AnotherUsersProgramIsNeitherFoundNorHeard) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs the right to run a child as another user";
    }
    const std::u16string class_name = unique_class() + u" other";
    {
        // Another user holds the name: it is not this user's game, and gets no requests.
        OtherUser squatter(
            [&class_name] { return plat::instance_listen(class_name, u"Tolva Korvanes") >= 0; });
        // The object lives to the end of the block, so the other user's listener is open during
        // both checks below.
        ASSERT_TRUE(squatter.ok());
        EXPECT_FALSE(plat::instance_exists(class_name, u"Tolva Korvanes"));
        EXPECT_FALSE(plat::instance_request_raise(class_name, u"Tolva Korvanes"));
    }
    // The child has ended by now, because the destructor waited for it, so its hold on the name is
    // gone.
    const int listener = plat::instance_listen(class_name, u"Tolva Korvanes");
    ASSERT_GE(listener, 0);
    {
        // Another user's request to come forward is not answered.
        OtherUser caller([&class_name] {
            plat::instance_request_raise(class_name, u"Tolva Korvanes");
            return true;  // the caller cannot tell that it was not heard
        });
        // The constructor returned only after the child had made its call, so the false answer
        // below cannot come from looking too early.
        ASSERT_TRUE(caller.ok());
        EXPECT_FALSE(plat::instance_raise_requested(listener));
    }
    plat::instance_close(listener);
}

}  // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/sdl/sdl_instance.h"

namespace {

// Names of this test process only, so a running game is never disturbed.
std::u16string unique_class() {
    std::u16string name = u"Instance test WndCls ";
    for (const char c : std::to_string(getpid())) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndAsksItForward) {
    const std::u16string class_name = unique_class();
    EXPECT_FALSE(plat::sdl::instance_exists(class_name, u"Tolva Korvanes"));
    const int listener = plat::sdl::instance_listen(class_name, u"Tolva Korvanes");
    ASSERT_GE(listener, 0);
    EXPECT_LT(plat::sdl::instance_listen(class_name, u"Tolva Korvanes"), 0)
        << "the name belongs to the first";
    EXPECT_TRUE(plat::sdl::instance_exists(class_name, u"Tolva Korvanes"));
    EXPECT_FALSE(plat::sdl::instance_exists(class_name, u"Another title"));
    EXPECT_FALSE(plat::sdl::instance_raise_requested(listener)) << "looking is no request";
    EXPECT_TRUE(plat::sdl::instance_request_raise(class_name, u"Tolva Korvanes"));
    EXPECT_TRUE(plat::sdl::instance_raise_requested(listener));
    EXPECT_FALSE(plat::sdl::instance_raise_requested(listener)) << "answered once";
    plat::sdl::instance_close(listener);
    EXPECT_FALSE(plat::sdl::instance_exists(class_name, u"Tolva Korvanes"));
    EXPECT_FALSE(plat::sdl::instance_request_raise(class_name, u"Tolva Korvanes"));
}

}  // namespace

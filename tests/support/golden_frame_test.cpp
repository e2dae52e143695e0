// The golden-frame helper itself: an exact match passes, any other picture fails and is kept.
#include "support/golden_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "kit/surface.h"

namespace {

// Every channel's full range and its low bits, so a conversion that rounds shows up.
std::unique_ptr<kit::Surface> pattern() {
    auto surface = std::make_unique<kit::Surface>(5, 3, false);
    std::uint16_t* p = surface->pixels();
    // 0x0801 holds the lowest bits of red and blue, 0x0020 the lowest of green and 0x0841 all
    // three, so losing a single step in any channel changes a pixel.
    const std::uint16_t values[15] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F,
                                      0x0801, 0x0020, 0x8410, 0x7BEF, 0x1234,
                                      0xABCD, 0x0841, 0xF81F, 0x07FF, 0xFFE0};
    // Filled as one flat run, five pixels to a row, so index i is the pixel (i % 5, i / 5).
    for (int i = 0; i < 15; ++i) {
        p[i] = values[i];
    }
    return surface;
}

bool updating() {
    // Just the first character counts: "1" turns updating on, while an unset or empty variable
    // leaves it off.
    const char* value = std::getenv("KORV_UPDATE_GOLDEN");
    return value != nullptr && value[0] == '1';
}

TEST(GoldenFrame, TheSamePicturePasses) {
    EXPECT_TRUE(korv_test::matches_golden(pattern().get(), "support_pattern"));
}

TEST(GoldenFrame, OnePixelOffFailsAndLeavesTheActualFrame) {
    // While updating, the altered frame would be written over the expected picture that the test
    // above compares with.
    if (updating()) {
        GTEST_SKIP() << "the expected frames are being written";
    }
    auto surface = pattern();
    // Index 7 is x = 7 % 5 = 2, y = 7 / 5 = 1, the position the message must name; 0x8410 becomes
    // 0x8411.
    surface->pixels()[7] ^= 0x0001;  // the lowest bit of blue
    const std::filesystem::path actual =
        std::filesystem::path(KORV_BINARY_DIR) / "golden-actual" / "support_pattern.png";
    // A picture left by an earlier run would satisfy the existence check below by itself.
    std::filesystem::remove(actual);
    const ::testing::AssertionResult result =
        korv_test::matches_golden(surface.get(), "support_pattern");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixels differ, the first at (2, 1)"),
              std::string::npos)
        << result.message();
    EXPECT_TRUE(std::filesystem::exists(actual));
}

TEST(GoldenFrame, AMissingExpectedFrameFails) {
    if (updating()) {
        GTEST_SKIP() << "the expected frames are being written";
    }
    EXPECT_FALSE(korv_test::matches_golden(pattern().get(), "support_never_written"));
    // A failed comparison must not create the expected file, or the next run would find one and
    // pass.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(KORV_SOURCE_DIR) / "tests" /
                                         "golden" / "support_never_written.png"));
}

TEST(GoldenFrame, NoFrameFails) {
    EXPECT_FALSE(korv_test::matches_golden(static_cast<const kit::Surface*>(nullptr), "x"));
}

}  // namespace

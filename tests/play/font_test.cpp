// Bitmap fonts: glyph strips drawn by the test are cut at their guide pixels, texts are measured
// and drawn, and damaged or missing strips leave fonts that draw nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/image_store.h"
#include "kit/graphics.h"
#include "platform/test/test_files.h"
#include "play/bitmap_font.h"
#include "tests/support/archive_builder.h"
#include "tests/support/handheld_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"

namespace {

using play::BitmapFont;
using play::Glyph;

constexpr std::uint32_t GUIDE_RGB = 0x00FFFF;  // reads back as 0x07FF
constexpr int NO_ADVANCE = -1;                 // no guide pixel in row 1
constexpr int RUN_PAST = -2;                   // the row-1 run goes through the separator

// left and right are columns within the glyph, right exclusive: {5, 1, 4} marks columns 1 to 3 of
// row 1 and so advances the pen by 3.
struct GlyphShape {
    int width;
    int left;
    int right;  // or NO_ADVANCE, RUN_PAST
};

// The colour or alpha grey (0xRRGGBB) of pixel (u, v) of glyph g in band 0 or 1.
using Shade = std::function<std::uint32_t(int g, int band, int u, int v)>;

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 16 | g << 8 | b;
}

// Distinct colours that survive RGB565 whole and are never guides (red is never below 8).
std::uint32_t glyph_colour(int g, int band, int u, int v) {
    // Red and blue are multiples of 8 and green of 4, so cutting them to 5 and 6 bits loses
    // nothing. Red runs from 8 to 248, and the first pixel of glyph 0 in band 0 is (8, 4, 8).
    return rgb(8 * (1 + (g * 5 + band * 3 + u) % 31), 4 * (1 + (v * 7 + g) % 60),
               8 * (1 + (u + v + 11 * band + g) % 31));
}

// Opaque but for each glyph's first column, which lets the destination through.
std::uint32_t opaque_but_first_column(int, int, int u, int) {
    return u == 0 ? 0 : 0xFFFFFF;
}

// Red is taken without a mask, so the top byte of the value must be zero.
std::uint16_t rgb565_of(std::uint32_t value) {
    return kit::rgb565(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
}

// A glyph strip laid out as the game's strips are: spans in row 0 from x 2, each followed by
// one separator, advance ranges in row 1, band heights in column 0, colour half above alpha.
struct Strip {
    std::vector<GlyphShape> glyphs;
    // Rows in the first band; m below is the same for the second.
    int n = 0;
    int m = 0;  // 0: one band
    Shade colour = glyph_colour;
    Shade alpha = opaque_but_first_column;

    // One free column follows each span, so widths 5, 3, 4 and 2 start at 2, 8, 12 and 17.
    std::vector<int> starts() const {
        std::vector<int> s;
        int x = 2;
        for (const GlyphShape& g : glyphs) {
            s.push_back(x);
            x += g.width + 1;
        }
        return s;
    }
    // Needs at least one glyph. The last one gets a separator too, so a final width of 2 starting
    // at 17 makes the strip 20 wide.
    int width() const { return starts().back() + glyphs.back().width + 1; }
    // The alpha half repeats the layout of the colour half, half the height further down. With n 4
    // and m 3 the height is 24, the colour bands start at rows 3 and 8, and the alpha bands at 15
    // and 20, each 12 rows below its colour. alpha_top and colour_top must change together with
    // this sum.
    int height() const { return m > 0 ? 2 * n + 2 * m + 10 : 2 * n + 6; }
    int alpha_top(int band) const {
        if (m == 0) {
            return n + 6;
        }
        return band == 0 ? n + m + 8 : 2 * n + m + 9;
    }
    int colour_top(int band) const { return band == 0 ? 3 : n + 4; }

    testkit::Bytes png() const {
        const int w = width();
        const int h = height();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
        auto at = [&](int x, int y) -> std::uint32_t& { return pixels[y * w + x]; };
        // Guides in column 0 tell the band heights: n rows from row 3, then m rows from row n + 4.
        // Row n + 3 stays black between them, since otherwise the two would read as one tall band.
        // With m 0 the second loop draws nothing.
        for (int y = 3; y < 3 + n; ++y) {
            at(0, y) = GUIDE_RGB;
        }
        for (int y = n + 4; m > 0 && y < n + 4 + m; ++y) {
            at(0, y) = GUIDE_RGB;
        }
        const std::vector<int> s = starts();
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const GlyphShape& g = glyphs[i];
            const int gi = static_cast<int>(i);
            // The column after the span stays black in row 0 and is the separator that ends the
            // glyph.
            for (int x = s[i]; x < s[i] + g.width; ++x) {
                at(x, 0) = GUIDE_RGB;
            }
            if (g.right == RUN_PAST) {
                // The bound is inclusive, so the run also covers the separator's column. For {2,
                // 1, RUN_PAST} it fills columns 1 and 2 of a glyph whose last own column is 1, and
                // no end is found inside the glyph.
                for (int x = s[i] + g.left; x <= s[i] + g.width; ++x) {
                    at(x, 1) = GUIDE_RGB;
                }
            } else if (g.right != NO_ADVANCE) {
                for (int x = s[i] + g.left; x < s[i] + g.right; ++x) {
                    at(x, 1) = GUIDE_RGB;
                }
            }
            // Both bands share the spans and advance ranges drawn above; only their rows of colour
            // and alpha differ.
            for (int band = 0; band < (m > 0 ? 2 : 1); ++band) {
                const int rows = band == 0 ? n : m;
                for (int v = 0; v < rows; ++v) {
                    for (int u = 0; u < g.width; ++u) {
                        at(s[i] + u, colour_top(band) + v) = colour(gi, band, u, v);
                        at(s[i] + u, alpha_top(band) + v) = alpha(gi, band, u, v);
                    }
                }
            }
        }
        return testkit::rgb_png(w, h, [&](int x, int y) { return at(x, y); });
    }
};

// A picture of the destination: background, then each glyph painted where the kit draws it
// (only where its alpha is opaque, and only when it lies wholly inside).
class Expected {
  public:
    Expected(int width, int height, std::uint16_t background)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * height, background) {}
    void paint(const Strip& strip, int g, int band, int x, int y) {
        const int w = strip.glyphs[g].width;
        const int h = band == 0 ? strip.n : strip.m;
        // A glyph is dropped whole, not clipped. One 5 wide at x 12 needs 17 columns, so a picture
        // 16 wide shows none of it.
        if (x < 0 || y < 0 || x + w > width_ || y + h > height_) {
            return;
        }
        for (int v = 0; v < h; ++v) {
            for (int u = 0; u < w; ++u) {
                // Any alpha but zero counts as fully opaque here, so this picture fits strips
                // whose alpha is black or white. Graded alpha is compared through expect_glyph
                // instead.
                if (strip.alpha(g, band, u, v) != 0) {
                    pixels_[(y + v) * width_ + x + u] = rgb565_of(strip.colour(g, band, u, v));
                }
            }
        }
    }
    const std::vector<std::uint16_t>& pixels() const { return pixels_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint16_t> pixels_;
};

// Holds the archive folder, the store and the two fonts that a two-band strip fills. A test opens
// an archive first, then loads fonts from it and draws them on surfaces from destination, which it
// compares with an Expected picture.
class FontTest : public ::testing::Test {
  protected:
    // The body runs before the members are destroyed, so the store is still alive when the fonts
    // give back their surfaces. Fonts local to a test are not covered and must be freed there.
    ~FontTest() override {
        play::free_font(&store_, &first_);
        play::free_font(&store_, &second_);
        plat::test::reset_files();
    }

    // Must come before load_font, which finds its strip by path in the opened archive.
    void open(const std::vector<testkit::TreeNode>& files) {
        folder_.write("gfx.dat", testkit::build_archive(testkit::folder_node("/", files)).bytes);
        ASSERT_EQ(store_.open_archive(folder_.handheld_path("gfx.dat").c_str()), kit::S_OK);
    }

    // The caller owns the surface. Each pixel gets the background, so that whatever a draw leaves
    // alone has a known value.
    std::unique_ptr<kit::Surface> destination(int width, int height, std::uint16_t background) {
        std::unique_ptr<kit::Surface> surface(kit::surface_create(&core_, 0, width, height));
        for (int i = 0; i < width * height; ++i) {
            surface->pixels()[i] = background;
        }
        return surface;
    }

    // Reads the surface as one run of width times height pixels with no gap between rows, the same
    // layout as Expected, so the two vectors compare directly.
    static std::vector<std::uint16_t> pixels_of(const kit::Surface* surface) {
        return std::vector<std::uint16_t>(surface->pixels(),
                                          surface->pixels() + surface->width() * surface->height());
    }

    // Glyph g of font cut from band of strip: size, colour and alpha pixels, advance range.
    static void expect_glyph(const Glyph& glyph, const Strip& strip, int g, int band, int left,
                             int right) {
        SCOPED_TRACE("glyph " + std::to_string(g) + " band " + std::to_string(band));
        const int w = strip.glyphs[g].width;
        const int h = band == 0 ? strip.n : strip.m;
        EXPECT_EQ(glyph.left, left);
        EXPECT_EQ(glyph.right, right);
        // These checks stop the helper before a null surface is read, and the size checks keep the
        // pixel loops below inside both surfaces.
        ASSERT_NE(glyph.colour_surface, nullptr);
        ASSERT_NE(glyph.alpha_surface, nullptr);
        ASSERT_EQ(glyph.colour_surface->width(), w);
        ASSERT_EQ(glyph.colour_surface->height(), h);
        ASSERT_EQ(glyph.alpha_surface->width(), w);
        ASSERT_EQ(glyph.alpha_surface->height(), h);
        for (int v = 0; v < h; ++v) {
            for (int u = 0; u < w; ++u) {
                EXPECT_EQ(glyph.colour_surface->pixels()[v * w + u],
                          rgb565_of(strip.colour(g, band, u, v)))
                    << u << "," << v;
                // Alpha is compared as RGB565, so a grey of the strip has to match only in the
                // bits that format keeps.
                EXPECT_EQ(glyph.alpha_surface->pixel_565(v * w + u),
                          rgb565_of(strip.alpha(g, band, u, v)))
                    << u << "," << v;
            }
        }
    }

    // An unused entry has no surfaces and a zero range, so it draws nothing and does not move the
    // pen. From 0 this checks that the whole font is empty.
    static void expect_empty_from(const BitmapFont& font, int from) {
        for (int g = from; g < play::FONT_GLYPHS; ++g) {
            EXPECT_EQ(font.glyphs[g].colour_surface, nullptr) << g;
            EXPECT_EQ(font.glyphs[g].alpha_surface, nullptr) << g;
            EXPECT_EQ(font.glyphs[g].left, 0) << g;
            EXPECT_EQ(font.glyphs[g].right, 0) << g;
        }
    }

    testkit::TempFolder folder_;
    kit::GraphicsCore core_;
    // Declared after core_, whose address it takes, so it is also destroyed first.
    images::ImageStore store_{&core_};
    BitmapFont first_{};
    BitmapFont second_{};
};

// Glyph 0 is "0", 1 is "1", 2 is "2" and 3 is "3" in the character map.
Strip two_band_strip() {
    Strip strip;
    // One shape for each kind of advance run: inset on both sides, the full width, none, and one
    // running past the separator. Loaded, they move the pen by 3, 3, 0 and -1.
    strip.glyphs = {{5, 1, 4}, {3, 0, 3}, {4, 0, NO_ADVANCE}, {2, 1, RUN_PAST}};
    strip.n = 4;
    strip.m = 3;
    return strip;
}

// Alpha that differs on every row, so that a wrong alpha row shows.
std::uint32_t graded_alpha(int g, int band, int u, int v) {
    // Each row is 20 darker than the one above, more than the 8 levels a 5-bit step spans, so
    // neighbouring rows still differ in RGB565. The strips drawn with it stay well above zero, at
    // 137 or more.
    const std::uint32_t a = static_cast<std::uint32_t>(255 - 20 * v - 7 * u - 3 * g - 40 * band);
    return rgb(a, a, a);
}

TEST_F(FontTest, TwoBandsAreCutAtTheGuidePixelsIntoTwoFonts) {
    Strip strip = two_band_strip();
    strip.alpha = graded_alpha;
    open({testkit::file_node("font.png", strip.png(), true)});
    EXPECT_EQ(play::load_font(&store_, &first_, &second_, u"/font.png"), 0);

    // One load fills both fonts: band 0 goes to first_ and band 1 to second_, with the same
    // advance ranges because row 1 is shared.
    for (int band = 0; band < 2; ++band) {
        const BitmapFont& font = band == 0 ? first_ : second_;
        expect_glyph(font.glyphs[0], strip, 0, band, 1, 4);
        expect_glyph(font.glyphs[1], strip, 1, band, 0, 3);
        expect_glyph(font.glyphs[2], strip, 2, band, 0, 0);  // no advance
        expect_glyph(font.glyphs[3], strip, 3, band, 1, 0);  // the run passed the separator
        expect_empty_from(font, 4);
    }
}

TEST_F(FontTest, OneBandLeavesTheSecondFontUntouchedAndItsAlphaFollowsTheBand) {
    Strip strip;
    strip.glyphs = {{3, 0, 3}, {6, 1, 5}};
    strip.n = 5;
    strip.alpha = graded_alpha;
    open({testkit::file_node("score.png", strip.png())});
    // Marks set before the load. If a one-band strip cleared or filled the second font, the 7 and
    // the 9 would be gone.
    second_.glyphs[0].left = 7;
    second_.glyphs[5].right = 9;
    play::load_font(&store_, &first_, &second_, u"/score.png");
    expect_glyph(first_.glyphs[0], strip, 0, 0, 0, 3);
    expect_glyph(first_.glyphs[1], strip, 1, 0, 1, 5);
    expect_empty_from(first_, 2);
    EXPECT_EQ(second_.glyphs[0].left, 7);
    EXPECT_EQ(second_.glyphs[5].right, 9);
    EXPECT_EQ(second_.glyphs[0].colour_surface, nullptr);

    // Not a member of the fixture, so it is freed at the end of this test.
    BitmapFont alone{};
    play::load_font(&store_, &alone, nullptr, u"/score.png");  // no second font at all
    expect_glyph(alone.glyphs[1], strip, 1, 0, 1, 5);
    play::free_font(&store_, &alone);
}

TEST_F(FontTest, TextsAreDrawnFromThePenLessEachGlyphsLeft) {
    const Strip strip = two_band_strip();
    open({testkit::file_node("font.png", strip.png())});
    play::load_font(&store_, &first_, &second_, u"/font.png");
    constexpr std::uint16_t BACK = 0x1234;

    // A glyph is drawn at the pen less its left, then the pen moves by right - left. For "10" from
    // pen 10, the 1 lands at 10 and moves the pen to 13, the 0 lands at 13 - 1 = 12 and moves it
    // to 16, so the width is 6. For "31" the 3 lands at 9 and moves the pen back to 9, where the 1
    // is drawn; the width is -1 + 3 = 2.
    struct Case {
        const char* name;
        std::u16string text;
        // Kept in drawing order, since a later glyph covers an earlier one where they overlap.
        std::vector<std::pair<int, int>> glyphs_at;  // glyph, x; all at y 2
        int width;
    };
    // In the last case the space is a mapped character, but this strip has no glyph for it, so it
    // moves nothing either.
    const Case cases[] = {
        {"empty", u"", {}, 0},
        {"0 at x less its left", u"0", {{0, 9}}, 3},
        {"10: the 0 after the 1's advance", u"10", {{1, 10}, {0, 12}}, 6},
        {"a glyph with no advance is drawn over", u"20", {{2, 10}, {0, 9}}, 3},
        {"a run past the separator moves the pen back", u"31", {{3, 9}, {1, 9}}, 2},
        {"characters outside the map draw and move nothing",
         u"0a\u00e9&~\x7f\x01 0",
         {{0, 9}, {0, 12}},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions and widths hold for both bands, as only the height and the shades differ
        // between them.
        for (int band = 0; band < 2; ++band) {
            const BitmapFont& font = band == 0 ? first_ : second_;
            auto dest = destination(40, 12, BACK);
            EXPECT_EQ(play::draw_text(&store_, dest.get(), 10, 2, &font, c.text.c_str()), 0);
            Expected expected(40, 12, BACK);
            for (const auto& [g, x] : c.glyphs_at) {
                expected.paint(strip, g, band, x, 2);
            }
            EXPECT_EQ(pixels_of(dest.get()), expected.pixels()) << "band " << band;
            EXPECT_EQ(play::text_width(&store_, &font, c.text.c_str()), c.width);
        }
    }
}

TEST_F(FontTest, AGlyphNotWhollyInsideIsLeftOutAndThePenMovesOn) {
    const Strip strip = two_band_strip();
    open({testkit::file_node("font.png", strip.png())});
    play::load_font(&store_, &first_, nullptr, u"/font.png");
    // Glyph 0 is 5 wide and advances 3: at x 1 its images start at 0, 3, 6, 9 and 12.
    auto dest = destination(16, 6, 0);
    play::draw_text(&store_, dest.get(), 1, 1, &first_, u"00000");
    Expected expected(16, 6, 0);
    // The fifth 0, at x 12, would reach column 16 of a picture whose last column is 15.
    for (int x : {0, 3, 6, 9}) {
        expected.paint(strip, 0, 0, x, 1);
    }
    EXPECT_EQ(pixels_of(dest.get()), expected.pixels());

    // Off the left edge and below the bottom: nothing; the next glyph still lands.
    auto other = destination(16, 6, 0);
    // The 0 would start at 0 - 1 = -1 and is left out, but its advance still puts the 1 at x 3.
    play::draw_text(&store_, other.get(), 0, 0, &first_, u"01");
    Expected after_left(16, 6, 0);
    after_left.paint(strip, 1, 0, 3, 0);
    EXPECT_EQ(pixels_of(other.get()), after_left.pixels());
    auto low = destination(16, 6, 0);
    // From y 3 the four rows would end at row 6, one below the last.
    play::draw_text(&store_, low.get(), 2, 3, &first_, u"0");
    EXPECT_EQ(pixels_of(low.get()), Expected(16, 6, 0).pixels());
}

TEST_F(FontTest, BlendedTextFadesWithItsOpacity) {
    const Strip strip = two_band_strip();
    open({testkit::file_node("font.png", strip.png())});
    play::load_font(&store_, &first_, nullptr, u"/font.png");
    constexpr std::uint16_t BACK = 0x0841;

    auto plain = destination(30, 8, BACK);
    play::draw_text(&store_, plain.get(), 4, 1, &first_, u"10");
    // The strip's alpha is either black or white, so at full opacity blending has to give exactly
    // the pixels of the plain draw.
    auto full = destination(30, 8, BACK);
    EXPECT_EQ(play::draw_text_blended(&store_, full.get(), 4, 1, &first_, u"10", 255), 0);
    EXPECT_EQ(pixels_of(full.get()), pixels_of(plain.get()));

    auto none = destination(30, 8, BACK);
    play::draw_text_blended(&store_, none.get(), 4, 1, &first_, u"10", 0);
    EXPECT_EQ(pixels_of(none.get()), Expected(30, 8, BACK).pixels());

    auto half = destination(30, 8, BACK);
    play::draw_text_blended(&store_, half.get(), 4, 1, &first_, u"10", 128);
    // The 1 has left 0 and starts at x 4, so its column 1 is x 5 in row 1 of a picture 30 wide.
    // The 0 starts at 4 + 3 - 1 = 6 and does not cover this pixel. At half opacity the result must
    // be neither the background nor the full colour; the exact mix is not fixed here.
    const std::uint16_t at = half->pixels()[1 * 30 + 5];  // glyph 1, column 1, row 0
    EXPECT_NE(at, BACK);
    EXPECT_NE(at, rgb565_of(strip.colour(1, 0, 1, 0)));
    EXPECT_EQ(half->pixels()[1 * 30 + 4], BACK) << "the glyph's transparent column";
}

TEST_F(FontTest, NullArgumentsDrawNothing) {
    const Strip strip = two_band_strip();
    open({testkit::file_node("font.png", strip.png())});
    play::load_font(&store_, &first_, nullptr, u"/font.png");
    auto dest = destination(20, 8, 0);
    // A null destination or text returns 1, while a null font below counts as an empty one and
    // returns 0. Callers that test the result depend on this difference.
    EXPECT_EQ(play::draw_text(&store_, nullptr, 0, 0, &first_, u"0"), 1);
    EXPECT_EQ(play::draw_text(&store_, dest.get(), 0, 0, &first_, nullptr), 1);
    EXPECT_EQ(play::draw_text_blended(&store_, nullptr, 0, 0, &first_, u"0", 100), 1);
    EXPECT_EQ(play::draw_text_blended(&store_, dest.get(), 0, 0, &first_, nullptr, 100), 1);
    // A font table that could not be made draws and measures nothing.
    EXPECT_EQ(play::draw_text(&store_, dest.get(), 2, 2, nullptr, u"10"), 0);
    EXPECT_EQ(play::text_width(&store_, nullptr, u"10"), 0);
    EXPECT_EQ(play::clear_font(&store_, nullptr), 0);
    EXPECT_EQ(play::free_font(&store_, nullptr), 0);
    EXPECT_EQ(play::load_font(&store_, nullptr, nullptr, u"/font.png"), 0);
    EXPECT_EQ(pixels_of(dest.get()), Expected(20, 8, 0).pixels());
}

// Every glyph of a full strip is visible, yet no character outside the map reaches one.
TEST_F(FontTest, PastTheMapNothingIsDrawnAndSpansPast128AreIgnored) {
    Strip strip;
    // More spans than the font table has entries, so loading must stop at its end and not write
    // past it.
    for (int i = 0; i < 130; ++i) {
        strip.glyphs.push_back({2, 0, 2});
    }
    strip.n = 2;
    strip.alpha = [](int, int, int, int) { return 0xFFFFFFu; };
    // Red counts glyphs modulo 31 and green the times round, so each glyph has its own colour:
    // glyph 40 gives red 8 * 10 = 80 and green 4 * 2 = 8. None is black, so a stray glyph shows on
    // the black destination.
    strip.colour = [](int g, int, int, int) { return rgb(8 * (1 + g % 31), 4 * (1 + g / 31), 8); };
    open({testkit::file_node("wide.png", strip.png(), true)});
    play::load_font(&store_, &first_, nullptr, u"/wide.png");
    for (int g = 0; g < play::FONT_GLYPHS; ++g) {
        ASSERT_NE(first_.glyphs[g].colour_surface, nullptr) << g;
        EXPECT_EQ(first_.glyphs[g].colour_surface->pixels()[0], rgb565_of(strip.colour(g, 0, 0, 0)))
            << g;
    }

    // In glyph order: the index of a character here is the index of its glyph, from '0' at 0 to
    // the space at 61.
    const std::u16string mapped =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ?!@#$%*.,:_-=+()[]<>/\\|'\" ";
    ASSERT_EQ(mapped.size(), 62u);
    auto dest = destination(8, 4, 0);
    // Starts at 1 because 0 ends a text. The counter is wider than 16 bits so that it can pass
    // 0xFFFF and end the loop.
    for (std::uint32_t c = 1; c <= 0xFFFF; ++c) {
        const char16_t text[2] = {static_cast<char16_t>(c), 0};
        const std::size_t glyph = mapped.find(text[0]);
        // Mapped characters are only measured here. Drawing them would light the shared
        // destination, which must still be black after the loop to prove that the others drew
        // nothing.
        if (glyph != std::u16string::npos) {
            ASSERT_EQ(play::text_width(&store_, &first_, text), 2) << c;
            continue;
        }
        play::draw_text(&store_, dest.get(), 2, 1, &first_, text);
        ASSERT_EQ(play::text_width(&store_, &first_, text), 0) << c;
    }
    EXPECT_EQ(pixels_of(dest.get()), Expected(8, 4, 0).pixels());

    // Each mapped character draws its own glyph.
    for (std::size_t g = 0; g < mapped.size(); ++g) {
        // The destination is not cleared between characters. Each glyph is 2x2 and opaque at the
        // same place, so it covers the previous one, and its own colour at (2, 1) shows which was
        // drawn.
        const char16_t text[2] = {mapped[g], 0};
        play::draw_text(&store_, dest.get(), 2, 1, &first_, text);
        EXPECT_EQ(dest->pixels()[1 * 8 + 2], rgb565_of(strip.colour(static_cast<int>(g), 0, 0, 0)))
            << g;
    }
}

TEST_F(FontTest, LoadingAgainLeavesOnlyTheNewStripsGlyphs) {
    const Strip before = two_band_strip();
    Strip after;
    after.glyphs = {{2, 0, 2}, {3, 1, 3}};
    after.n = 4;
    after.m = 3;
    // Shifting the glyph number by nine gives other colours than the first strip, so pixels kept
    // from the first load would not match. With only two glyphs here, entries 2 and 3 must have
    // been emptied as well.
    after.colour = [](int g, int band, int u, int v) { return glyph_colour(g + 9, band, u, v); };
    open({testkit::file_node("before.png", before.png()),
          testkit::file_node("after.png", after.png())});
    play::load_font(&store_, &first_, &second_, u"/before.png");
    play::load_font(&store_, &first_, &second_, u"/after.png");
    for (int band = 0; band < 2; ++band) {
        const BitmapFont& font = band == 0 ? first_ : second_;
        expect_glyph(font.glyphs[0], after, 0, band, 0, 2);
        expect_glyph(font.glyphs[1], after, 1, band, 1, 3);
        expect_empty_from(font, 2);
    }
    // The first load's surfaces are gone: the sanitizer build reports any that leaked.
}

TEST_F(FontTest, AStripThatCannotBeReadLeavesTheFontsEmpty) {
    const Strip strip = two_band_strip();
    open({testkit::file_node("font.png", strip.png()),
          testkit::file_node("junk.png", testkit::text_bytes("not a picture"))});
    // No such entry, an entry that is not a picture, and a name with a character outside ASCII.
    for (const char16_t* path : {u"/missing.png", u"/junk.png", u"/f\u00f6nt.png"}) {
        // A good load comes first in each round, so that empty fonts afterwards show that the
        // failed load cleared them and not that they were never filled.
        play::load_font(&store_, &first_, &second_, u"/font.png");
        ASSERT_NE(first_.glyphs[0].colour_surface, nullptr);
        // The result is 0 even on failure; a caller can tell only from the missing surfaces.
        EXPECT_EQ(play::load_font(&store_, &first_, &second_, path), 0);
        expect_empty_from(first_, 0);
        expect_empty_from(second_, 0);
        auto dest = destination(20, 8, 0);
        EXPECT_EQ(play::draw_text(&store_, dest.get(), 3, 1, &first_, u"0123"), 0);
        EXPECT_EQ(pixels_of(dest.get()), Expected(20, 8, 0).pixels());
        EXPECT_EQ(play::text_width(&store_, &second_, u"0123"), 0);
    }
    images::ImageStore closed(&core_);  // no archive
    play::load_font(&closed, &first_, &second_, u"/font.png");
    expect_empty_from(first_, 0);
    play::load_font(nullptr, &first_, &second_, u"/font.png");
    play::load_font(&store_, &first_, &second_, nullptr);
    expect_empty_from(first_, 0);
}

// Strips no art tool of ours makes: whatever they hold is cut without reading or writing
// outside an image, and every glyph that has surfaces has them at one size.
TEST_F(FontTest, DamagedStripsLoadAndDrawWithoutHarm) {
    struct Case {
        const char* name;
        int width, height;
        std::function<std::uint32_t(int, int)> pixel;
    };
    // Pixels that are not guides get one plain colour, so the cases differ only in where their
    // guides lie.
    const auto guide_if = [](bool on) { return on ? GUIDE_RGB : 0x204060u; };
    // Each case breaks one assumption of the layout. "no band" has spans two wide in row 0 but no
    // guide in column 0, so no band height. "no separators" fills row 0 from edge to edge, so its
    // span ends only at the image border. "stripes" sets three of every five pixels of a row,
    // shifting from row to row, so guides turn up in all the places that are searched.
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return GUIDE_RGB; }},
        {"all guide", 9, 7, [](int, int) { return GUIDE_RGB; }},
        {"no band", 12, 8, [&](int x, int y) { return guide_if(y < 2 && x % 3 != 0); }},
        {"no separators", 20, 10, [&](int x, int y) { return guide_if(y == 0 || x == 0); }},
        {"no room for the alpha half", 10, 9,
         [&](int x, int y) { return guide_if(y == 0 || (x == 0 && y >= 3)); }},
        {"adjacent separators", 16, 12,
         [&](int x, int y) { return guide_if((y == 0 && x % 4 == 0) || (x == 0 && y != 5)); }},
        {"stripes", 40, 30, [&](int x, int y) { return guide_if((x * 7 + y * 3) % 5 < 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write("gfx.dat",
                      testkit::build_archive(
                          testkit::folder_node(
                              "/", {testkit::file_node(
                                       "bad.png", testkit::rgb_png(c.width, c.height, c.pixel))}))
                          .bytes);
        // Every round rewrites gfx.dat and reads it through a store of its own, so nothing from
        // the previous strip can be reused.
        images::ImageStore store(&core_);
        ASSERT_EQ(store.open_archive(folder_.handheld_path("gfx.dat").c_str()), kit::S_OK);
        play::load_font(&store, &first_, &second_, u"/bad.png");
        for (const BitmapFont* font : {&first_, &second_}) {
            for (const Glyph& g : font->glyphs) {
                // Both surfaces or neither: a glyph with one alone would be half cut.
                EXPECT_EQ(g.colour_surface == nullptr, g.alpha_surface == nullptr);
                if (g.colour_surface != nullptr) {
                    EXPECT_EQ(g.colour_surface->width(), g.alpha_surface->width());
                    EXPECT_EQ(g.colour_surface->height(), g.alpha_surface->height());
                    EXPECT_LE(g.colour_surface->width(), c.width);
                    EXPECT_LE(g.colour_surface->height(), c.height);
                }
            }
        }
        auto dest = destination(24, 24, 0);
        // No pixels are compared, since what these strips should look like is undefined; the calls
        // only have to finish with whatever was cut.
        const char16_t* text = u"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ?!";
        play::draw_text(&store, dest.get(), 1, 1, &first_, text);
        play::draw_text_blended(&store, dest.get(), 1, 1, &second_, text, 120);
        play::text_width(&store, &first_, text);
        // Freed while this round's store is still alive, which leaves both fonts ready for the
        // next strip.
        play::free_font(&store, &first_);
        play::free_font(&store, &second_);
    }
}

// The strips the build makes: every mapped character has a glyph with an advance, both bands
// of font_a measure alike, and the score font carries the digits.
TEST_F(FontTest, TheBuiltStripsHoldEveryMappedCharacter) {
    // Reads the archive in the build's data folder and not one drawn by the test, so a wrong art
    // file fails here.
    ASSERT_EQ(store_.open_archive(
                  testkit::handheld_path(std::string(KORV_VGA_DATA_DIR) + "/gfx.dat").c_str()),
              kit::S_OK);
    BitmapFont score{};
    play::load_font(&store_, &first_, &second_, u"/font_a.png");
    play::load_font(&store_, &score, nullptr, u"/font_score.png");
    // 62 is the number of mapped characters, so the last glyph checked is the space, which must
    // move the pen too.
    for (int g = 0; g < 62; ++g) {
        SCOPED_TRACE(g);
        for (const BitmapFont* font : {&first_, &second_, &score}) {
            ASSERT_NE(font->glyphs[g].colour_surface, nullptr);
            EXPECT_GT(font->glyphs[g].right - font->glyphs[g].left, 0);
        }
        EXPECT_EQ(first_.glyphs[g].colour_surface->height(), 20);
        EXPECT_EQ(second_.glyphs[g].colour_surface->height(), 20);
        // Equal ranges in both bands make any text equally wide in the two fonts, so swapping one
        // for the other does not shift a caption.
        EXPECT_EQ(first_.glyphs[g].left, second_.glyphs[g].left);
        EXPECT_EQ(first_.glyphs[g].right, second_.glyphs[g].right);
    }
    expect_empty_from(first_, 62);
    expect_empty_from(score, 62);
    const char16_t* caption = u"DO YOU WANT TO CONTINUE YOUR";
    EXPECT_EQ(play::text_width(&store_, &first_, caption),
              play::text_width(&store_, &second_, caption));
    EXPECT_LE(play::text_width(&store_, &first_, caption), 350) << "fits its box";

    auto dest = destination(480, 40, 0);
    play::draw_text(&store_, dest.get(), 40, 10, &first_, u"LEVEL : 1");
    play::draw_text_blended(&store_, dest.get(), 300, 10, &score, u"150", 240);
    // Counts pixels that are not black. The exact picture depends on the art, so the test asks
    // only that something was drawn.
    int lit = 0;
    for (std::uint16_t p : pixels_of(dest.get())) {
        lit += p != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    play::free_font(&store_, &score);
}

}  // namespace

// The head-up display: its texts in the game's own fonts, the bar, the pressed buttons and the
// help page.
#include <limits>
#include <string>

#include "images/image_store.h"
#include "platform/test/test_backend.h"
#include "play_fixture.h"
#include "tests/support/handheld_text.h"

namespace play_test {
namespace {

using namespace play;

// Differs from the colours that the bar, button and help pictures below are made of, so a pixel
// still holding it was not drawn by them.
constexpr std::uint16_t BACKGROUND = 0x0841;

class HudTest : public PlayTest {
  protected:
    // Both surfaces start out identical, so a difference found later can only come from drawing.
    HudTest() {
        plat::test::reset();
        surface = make(480, 640, BACKGROUND);
        reference = make(480, 640, BACKGROUND);
    }
    kit::Surface* make(std::int32_t w, std::int32_t h, std::uint16_t colour) {
        return solids.make(w, h, colour);
    }
    // Pixels lie row by row, 480 to a row: (0, 570) is index 273600. The point must lie on the 480
    // x 640 surface, as nothing here checks it.
    std::uint16_t at(std::int32_t x, std::int32_t y) const {
        return surface->pixels()[x + 480 * y];
    }
    // Reads 480 x 640 pixels whatever the size of the surface, so it may only be given one of that
    // size.
    bool untouched(const kit::Surface* s) const {
        for (std::int32_t i = 0; i < 480 * 640; ++i) {
            if (s->pixels()[i] != BACKGROUND) {
                return false;
            }
        }
        return true;
    }
    bool same_pictures() const {
        for (std::int32_t i = 0; i < 480 * 640; ++i) {
            if (surface->pixels()[i] != reference->pixels()[i]) {
                return false;
            }
        }
        return true;
    }

    kit::GraphicsCore core;
    SolidSurfaces solids;
    kit::Surface* surface = nullptr;
    kit::Surface* reference = nullptr;
};

// --- The texts, drawn with the fonts of the game's own gfx.dat and compared with the text
// they should read.

class HudTextTest : public HudTest {
  protected:
    // The loading sits here and not in a constructor because ASSERT_EQ returns from its function,
    // which a constructor does not allow. A failure here also makes Google Test skip the test
    // body.
    void SetUp() override {
        const std::string file = std::string(KORV_VGA_DATA_DIR) + "/gfx.dat";
        ASSERT_EQ(store.open_archive(testkit::handheld_path(file).c_str()), kit::S_OK) << file;
        load_font(&store, &text_font, &highlight_font, u"/font_a.png");
        screen->image_store = &store;
        screen->text_font = &text_font;
        screen->highlight_font = &highlight_font;
    }
    // Google Test calls this even after SetUp has failed, so the fonts may still be in their
    // zeroed state here.
    void TearDown() override {
        free_font(&store, &text_font);
        free_font(&store, &highlight_font);
    }

    // What the reference surface shows of the text at the position.
    void expect_reads(const char16_t* text, const BitmapFont* font, std::int32_t x,
                      std::int32_t y) {
        // The comparison covers the whole surface, so stray pixels count as well as wrong letters.
        // Two blank surfaces would also be equal, which is why the reference must first be shown
        // to hold something.
        draw_text(&store, reference, x, y, font, text);
        EXPECT_FALSE(untouched(reference)) << "the text shows";
        EXPECT_TRUE(same_pictures());
    }

    // Keeps a pointer to the core of the base class, which is built before this member and
    // destroyed after it.
    images::ImageStore store{&core};
    BitmapFont text_font = {};
    BitmapFont highlight_font = {};
};

// One digit in each of the three fields shows that hours, minutes and seconds are all padded with
// a zero.
TEST_F(HudTextTest, TheClockShowsTwoDigitsEach) {
    plat::test::set_local_time(9, 5, 3);
    EXPECT_EQ(screen->draw_clock(surface, 40, 47), 0);
    expect_reads(u"09:05:03", &text_font, 40, 47);
}

TEST_F(HudTextTest, TheClockAtMidnight) {
    plat::test::set_local_time(0, 0, 0);
    screen->draw_clock(surface, 40, 47);
    expect_reads(u"00:00:00", &text_font, 40, 47);
}

TEST_F(HudTextTest, TheClockLateInTheDay) {
    plat::test::set_local_time(23, 59, 58);
    screen->draw_clock(surface, 40, 47);
    expect_reads(u"23:59:58", &text_font, 40, 47);
}

TEST_F(HudTextTest, ScoreAndLevel) {
    screen->score = 12345;
    screen->level = 7;
    screen->draw_score(surface, 150, 47);
    screen->draw_level(surface, 400, 47);
    // The score goes onto the reference by hand, because expect_reads draws one text and then
    // compares whole surfaces, and this surface holds two.
    draw_text(&store, reference, 150, 47, &text_font, u"$ 12345");
    expect_reads(u"LVL 7", &text_font, 400, 47);
}

TEST_F(HudTextTest, TheBestScoreAtItsBestIsPlain) {
    screen->mode = MODE_ENDLESS_SHAPES;
    // Modes with a best score count from 1 and the array from 0, hence the - 1.
    screen->best_score[MODE_ENDLESS_SHAPES - 1] = 500;
    // A score equal to the best is the boundary: 500 against 500 keeps the plain font, and 501 in
    // the next test changes it.
    screen->score = 500;
    screen->draw_best_score(surface, 264, 47);
    expect_reads(u"HI 500", &text_font, 264, 47);
}

TEST_F(HudTextTest, AScorePastTheBestShowsItselfHighlighted) {
    screen->mode = MODE_ENDLESS_SHAPES;
    screen->best_score[MODE_ENDLESS_SHAPES - 1] = 500;
    screen->score = 501;
    screen->draw_best_score(surface, 264, 47);
    expect_reads(u"HI 501", &highlight_font, 264, 47);
    // Draws the same words in the plain font. If both fonts looked alike, the check above would
    // pass whichever one the screen had used.
    kit::Surface* plain = make(480, 640, BACKGROUND);
    draw_text(&store, plain, 264, 47, &text_font, u"HI 501");
    bool differs = false;
    for (std::int32_t i = 0; i < 480 * 640; ++i) {
        differs = differs || plain->pixels()[i] != surface->pixels()[i];
    }
    EXPECT_TRUE(differs) << "the two fonts look different";
}

// Mode 0 has no entry in best_score, as its index would be -1. The text must then show 0, and with
// a score of 0 it stays in the plain font.
TEST_F(HudTextTest, ABestScoreOfNoModeIsZero) {
    screen->mode = 0;
    screen->score = 0;
    screen->draw_best_score(surface, 264, 47);
    expect_reads(u"HI 0", &text_font, 264, 47);
}

// Runs on HudTest, which gives the screen neither a store nor fonts, so the four calls have to get
// by without them.
TEST_F(HudTest, TextsWithoutFontsDrawNothing) {
    screen->draw_clock(surface, 40, 47);
    screen->draw_score(surface, 150, 47);
    screen->draw_best_score(surface, 264, 47);
    screen->draw_level(surface, 400, 47);
    EXPECT_TRUE(untouched(surface));
}

// --- The bar: a picture whose every column has its own colour, and a 4-pixel cap.

class TimeBarTest : public HudTest {
  protected:
    // Each column's colour tells where in the picture a pixel came from. The colours run from
    // 0x8000 to 0x81DF, clear of both the cap and the background.
    TimeBarTest() {
        screen->time_image = make(480, 26, 0);
        for (std::int32_t y = 0; y < 26; ++y) {
            for (std::int32_t x = 0; x < 480; ++x) {
                screen->time_image->pixels()[x + 480 * y] = column_colour(x);
            }
        }
        // The mask has one value throughout, so that the tests can expect the exact colours of the
        // picture on the surface.
        screen->time_alpha = make(480, 26, 0xFFFF);
        screen->time_end_images[0] = make(4, 26, CAP);
        screen->time_end_images[1] = make(4, 26, 0xFFFF);
    }
    static std::uint16_t column_colour(std::int32_t x) {
        return static_cast<std::uint16_t>(0x8000 + x);
    }
    static constexpr std::uint16_t CAP = 0x07E0;
};

TEST_F(TimeBarTest, NoLengthShowsNothing) {
    // The smallest 32-bit value is in the list because negating it or subtracting from it would
    // overflow. The surface is not cleared between rounds, so a pixel drawn in one round fails the
    // later ones too.
    for (const std::int32_t length : {0, -1, -5000, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(screen->draw_time_bar(surface, 0, 570, length), 0);
        EXPECT_TRUE(untouched(surface)) << length;
    }
}

// The bar shows the right end of its picture: with length 240 it starts at source column 480 - 240
// = 240, so surface column 200 holds colour 440. The cap takes the last four columns, 236 to 239.
TEST_F(TimeBarTest, HalfTheLengthShowsTheRightHalfAndTheCap) {
    screen->draw_time_bar(surface, 0, 570, 240);
    EXPECT_EQ(at(0, 570), column_colour(240));
    EXPECT_EQ(at(200, 595), column_colour(440));
    EXPECT_EQ(at(235, 580), column_colour(475));
    for (std::int32_t x = 236; x < 240; ++x) {
        EXPECT_EQ(at(x, 570), CAP) << x;
        EXPECT_EQ(at(x, 595), CAP) << x;
    }
    // The column after the bar and the rows above and below it stay clear: 26 rows from 570 end at
    // 595.
    EXPECT_EQ(at(240, 570), BACKGROUND);
    EXPECT_EQ(at(0, 569), BACKGROUND);
    EXPECT_EQ(at(0, 596), BACKGROUND);
}

TEST_F(TimeBarTest, AShortBarLosesItsCap) {
    // The source starts at 480 - 3 = 477. A cap 4 pixels wide would have to start at 3 - 4 = -1,
    // so it is left out.
    screen->draw_time_bar(surface, 0, 570, 3);
    EXPECT_EQ(at(0, 570), column_colour(477));
    EXPECT_EQ(at(1, 570), column_colour(478));
    for (std::int32_t x = 3; x < 8; ++x) {
        EXPECT_EQ(at(x, 570), BACKGROUND) << "the cap would start left of the screen";
    }
}

TEST_F(TimeBarTest, TheFullBarLeavesTheLastColumnToTheCap) {
    // The source starts at 480 - 480 = 0, so each column left of the cap keeps its own number.
    screen->draw_time_bar(surface, 0, 570, 480);
    EXPECT_EQ(at(0, 570), column_colour(0));
    EXPECT_EQ(at(475, 570), column_colour(475));
    for (std::int32_t x = 476; x < 480; ++x) {
        EXPECT_EQ(at(x, 580), CAP) << x;
    }
    // Without the cap, column 479 stays as it was.
    screen->time_end_images[0] = nullptr;
    // A fresh surface is needed, since the first one already carries the cap in column 479.
    kit::Surface* bare = make(480, 640, BACKGROUND);
    screen->draw_time_bar(bare, 0, 570, 480);
    EXPECT_EQ(bare->pixels()[478 + 480 * 570], column_colour(478));
    EXPECT_EQ(bare->pixels()[479 + 480 * 570], BACKGROUND);
}

TEST_F(TimeBarTest, ALengthAboveTheFullBarIsDrawnFull) {
    // The bar of exactly full length is the model that the longer ones must match pixel for pixel.
    screen->draw_time_bar(reference, 0, 570, 480);
    for (const std::int32_t length : {481, 100000, std::numeric_limits<std::int32_t>::max()}) {
        screen->draw_time_bar(surface, 0, 570, length);
        EXPECT_TRUE(same_pictures()) << length;
    }
}

// --- Buttons and the help page.

class PicturesTest : public HudTest {
  protected:
    PicturesTest() {
        for (std::int32_t i = 0; i < BUTTON_COUNT; ++i) {
            // The colour gives away the button: index 2 gets 0x3000 and index 3 gets 0x4000, the
            // values expected of the hint and exit buttons below.
            screen->button_images[i][0] =
                make(100, 40, static_cast<std::uint16_t>(0x1000 * (i + 1)));
            screen->button_images[i][1] = make(100, 40, 0xFFFF);
        }
        for (std::int32_t i = 0; i < 2; ++i) {
            screen->help_images[i][0] = make(441, 479, HELP[i]);
            screen->help_images[i][1] = make(441, 479, 0xFFFF);
        }
    }
    static constexpr std::uint16_t HELP[2] = {0xA000, 0x0014};
};

TEST_F(PicturesTest, OnlyLitButtonsAreDrawnAtTheirPlaces) {
    // With no button lit the bar must leave the surface alone, so what shows later comes from the
    // two flags set next.
    screen->draw_button_bar(surface);
    EXPECT_TRUE(untouched(surface));
    screen->button_lit[BUTTON_HINT] = 1;
    screen->button_lit[BUTTON_EXIT] = 1;
    screen->draw_button_bar(surface);
    // Opposite corners pin down place and size: a picture of 100 x 40 at (210, 598) ends at (309,
    // 637).
    EXPECT_EQ(at(210, 598), 0x3000);
    EXPECT_EQ(at(309, 637), 0x3000);
    EXPECT_EQ(at(376, 598), 0x4000);
    EXPECT_EQ(at(475, 637), 0x4000);
    EXPECT_EQ(at(4, 598), BACKGROUND);
    EXPECT_EQ(at(107, 598), BACKGROUND);
    // Columns 209 and 310 touch the hint button on either side.
    EXPECT_EQ(at(209, 598), BACKGROUND);
    EXPECT_EQ(at(310, 598), BACKGROUND);
}

TEST_F(PicturesTest, EachPairOfModesHasItsHelpPageCentred) {
    // Indexed by mode: 1 and 2 share page 0, 3 and 4 share page 1, and -1 marks modes 0 and 5,
    // which have no page but still return 0.
    const std::int32_t page_of_mode[] = {-1, 0, 0, 1, 1, -1};
    for (GameMode mode = 0; mode <= 5; ++mode) {
        // A new surface for each mode keeps the page of the mode before from being taken for this
        // one's.
        kit::Surface* dest = make(480, 640, BACKGROUND);
        screen->mode = mode;
        EXPECT_EQ(screen->draw_help_page(dest), 0);
        const std::int32_t page = page_of_mode[mode];
        // 441 x 479 centred on (240, 320), halves rounded down: from (20, 81) to (460, 559).
        const auto pixel = [&](std::int32_t x, std::int32_t y) {
            return dest->pixels()[x + 480 * y];
        };
        const std::uint16_t expected = page < 0 ? BACKGROUND : HELP[page];
        // Two corners inside the page and four points one pixel outside it fix its edges, so a
        // page shifted by one pixel fails.
        EXPECT_EQ(pixel(20, 81), expected) << mode;
        EXPECT_EQ(pixel(460, 559), expected) << mode;
        EXPECT_EQ(pixel(19, 81), BACKGROUND) << mode;
        EXPECT_EQ(pixel(20, 80), BACKGROUND) << mode;
        EXPECT_EQ(pixel(461, 559), BACKGROUND) << mode;
        EXPECT_EQ(pixel(460, 560), BACKGROUND) << mode;
    }
}

}  // namespace
}  // namespace play_test

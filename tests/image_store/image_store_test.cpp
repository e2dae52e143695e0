// The image store: load kinds, frame strips, mirror sets, zoom series, rotated copies and its
// table of surfaces.
#include "images/image_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"

namespace {

using images::FrameSet;
using images::ImageStore;
using testkit::Bytes;
using testkit::file_node;

// A colour that differs at every pixel of a sheet up to 2048 wide and 256 high.
std::uint32_t sheet_rgb(int x, int y) {
    // Red takes the low byte of x, green takes y, and the rest of x goes into the top three bits
    // of blue. For (1020, 60), x is 3 * 256 + 252, which gives red 252, green 60 and blue 96.
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | (x >> 8) << 5);
}

// Packed with red in the top byte and alpha in the lowest. Pixel (2, 1) has red 168, green 104,
// blue 64 and alpha 176. The six alphas of a 3 x 2 image (16, 86, 156, 36, 106, 176) all differ,
// so a misplaced mask pixel shows as well as a misplaced colour.
std::uint32_t corner_rgba(int x, int y) {
    return static_cast<std::uint32_t>((x * 80 + 8) << 24 | (y * 100 + 4) << 16 | 0x4000 |
                                      (x * 70 + y * 20 + 16));
}

// Expects 0xRRGGBB. Red is not masked, so callers holding a value with alpha shift it right by 8
// first.
std::uint16_t rgb565_of(std::uint32_t rgb) {
    return kit::rgb565(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::uint16_t grey565(std::uint32_t a) {
    return kit::rgb565(a, a, a);
}

// Reads through pixel_565, so the same check serves colour and alpha surfaces.
std::uint16_t pixel(const kit::Surface* surface, int x, int y) {
    return surface->pixel_565(y * surface->width() + x);
}

// A colour pixel as an alpha surface keeps it: the grey of its green field, all a mask reads.
std::uint16_t as_mask(std::uint16_t colour) {
    return kit::Surface::level_to_565(kit::Surface::level_of_565(colour));
}

bool all_zero(const kit::Surface* surface) {
    for (int i = 0; i < surface->width() * surface->height(); ++i) {
        if (surface->pixel_565(i) != 0) {
            return false;
        }
    }
    return true;
}

// Writes an archive with one picture for each situation but leaves it unopened, so that a test can
// also look at a store without an archive. Most tests call open() first.
class ImageStoreTest : public ::testing::Test {
  protected:
    ImageStoreTest() {
        folder_.write(
            "gfx.dat",
            testkit::build_archive(
                testkit::folder_node(
                    "/",
                    {file_node("rgba.png", testkit::rgba_png(3, 2, corner_rgba)),
                     file_node("opaque.png", testkit::rgb_png(4, 3, sheet_rgb), true),
                     file_node("sheet.png", testkit::rgb_png(1080, 120, sheet_rgb), true),
                     file_node("narrow.png", testkit::rgb_png(150, 40, sheet_rgb)),
                     file_node("square.png",
                               testkit::rgba_png(100, 100, [](int, int) { return 0xFFFFFFFFu; })),
                     file_node("turn.png", testkit::rgb_png(8, 8, sheet_rgb)),
                     file_node("odd.png", testkit::rgb_png(31, 31, sheet_rgb)),
                     file_node("junk.png", testkit::text_bytes("no picture here"))}))
                .bytes);
    }
    // The module path that a test may set is held outside the fixture, so the test file state is
    // reset after each test.
    ~ImageStoreTest() override { plat::test::reset_files(); }

    void open() {
        // A fatal assertion in a helper leaves just the helper; the calling test would still go on
        // to its next line.
        ASSERT_EQ(store_.open_archive(folder_.handheld_path("gfx.dat").c_str()), kit::S_OK);
    }

    testkit::TempFolder folder_;
    kit::GraphicsCore core_;
    // Declared after core_, whose address it is given, so it is built later and destroyed earlier.
    ImageStore store_{&core_};
};

TEST_F(ImageStoreTest, OpensTheArchiveOrReportsWhyNot) {
    EXPECT_EQ(store_.open_archive(folder_.handheld_path("missing.dat").c_str()),
              kit::ARCHIVE_FILE_NOT_FOUND);
    folder_.write("bad.dat", testkit::text_bytes("GDvF and nothing else"));
    EXPECT_EQ(store_.open_archive(folder_.handheld_path("bad.dat").c_str()),
              kit::ARCHIVE_BAD_MAGIC);
    EXPECT_EQ(store_.open_archive(nullptr), kit::E_INVALIDARG);
    kit::Surface* colour = nullptr;
    // The three failed opens above leave the store without an archive, which a load reports with
    // its own code instead of as a missing picture.
    EXPECT_EQ(store_.load_image(u"/rgba.png", &colour, nullptr, images::LOAD_COLOUR),
              kit::ARCHIVE_NOT_OPEN);
    // A bare file name is looked up in the program's folder, so that folder is pointed at the
    // temporary one before opening "gfx.dat".
    plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes.exe", folder_.path().c_str());
    EXPECT_EQ(store_.open_archive(u"gfx.dat"), kit::S_OK);
    EXPECT_EQ(store_.load_image(u"/rgba.png", &colour, nullptr, images::LOAD_COLOUR), kit::S_OK);
    EXPECT_NE(colour, nullptr);
}

TEST_F(ImageStoreTest, AReleasedImageLeavesItsSlotEmptyAndTheOthersInPlace) {
    open();
    kit::Surface* first = nullptr;
    kit::Surface* second = nullptr;
    kit::Surface* unused = nullptr;
    ASSERT_EQ(store_.load_image(u"/rgba.png", &first, &unused, images::LOAD_COLOUR), kit::S_OK);
    ASSERT_EQ(store_.load_image(u"/rgba.png", &second, &unused, images::LOAD_COLOUR), kit::S_OK);
    kit::Surface foreign(2, 2, false);
    store_.release_image(&foreign);  // not the table's: nothing happens
    store_.release_image(nullptr);
    EXPECT_EQ(store_.surface_at(0), first);
    store_.release_image(first);
    EXPECT_EQ(store_.surface_at(0), nullptr);
    EXPECT_EQ(store_.surface_at(1), second);
    // The count is of slots handed out, not of live images: releasing the first leaves it at 2.
    // The next load therefore takes slot 2 and does not fill the gap at 0, so the indexes of other
    // images stay valid.
    EXPECT_EQ(store_.surface_count(), 2);
    kit::Surface* third = nullptr;
    ASSERT_EQ(store_.load_image(u"/rgba.png", &third, &unused, images::LOAD_COLOUR), kit::S_OK);
    EXPECT_EQ(store_.surface_at(2), third);
    EXPECT_EQ(pixel(second, 1, 1), pixel(third, 1, 1));
}

TEST_F(ImageStoreTest, ImagesLoadAsColourAlphaBothOrNothing) {
    open();
    // Kinds are matched as whole values, not as bits: 3 loads nothing although LOAD_BOTH loads two
    // surfaces. An unknown kind still succeeds, so callers have to look at the pointers and not
    // just at the result.
    const struct {
        std::int32_t kind;
        bool colour, alpha;
    } cases[] = {{images::LOAD_COLOUR, true, false},
                 {images::LOAD_ALPHA, false, true},
                 {images::LOAD_BOTH, true, true},
                 {3, false, false},
                 {0, false, false},
                 {8, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::int32_t before = store_.surface_count();
        kit::Surface* colour = nullptr;
        kit::Surface* alpha = nullptr;
        EXPECT_EQ(store_.load_image(u"/rgba.png", &colour, &alpha, c.kind), kit::S_OK);
        EXPECT_EQ(colour != nullptr, c.colour);
        EXPECT_EQ(alpha != nullptr, c.alpha);
        // The flags add as 0 or 1: one slot for each surface handed out.
        EXPECT_EQ(store_.surface_count(), before + c.colour + c.alpha);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const std::uint32_t v = corner_rgba(x, y);
                if (colour != nullptr) {
                    // The colour is expected exactly as stored, not multiplied by alpha: pixel (0,
                    // 0) keeps red 8 although its alpha is just 16.
                    EXPECT_EQ(pixel(colour, x, y), rgb565_of(v >> 8));
                }
                if (alpha != nullptr) {
                    EXPECT_EQ(pixel(alpha, x, y), grey565(v & 0xFF));
                    EXPECT_TRUE(alpha->holds_alpha());
                }
            }
        }
    }
}

TEST_F(ImageStoreTest, AFailedLoadHandsOutNothing) {
    open();
    // A recognisable address that is compared but not followed. Null would not do, since a load
    // that cleared its outputs would look the same as one that left them alone.
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    const struct {
        const char16_t* path;
        kit::Result expected;
    } cases[] = {{u"/missing.png", kit::ARCHIVE_PATH_NOT_FOUND},
                 {u"/junk.png", kit::IMAGE_UNDECODABLE},
                 {u"/RGBA.png", kit::ARCHIVE_PATH_NOT_FOUND},
                 {u"/\u00fc.png", kit::ARCHIVE_PATH_NOT_FOUND}};
    // The third path shows that names are case-sensitive. The fourth shows that a name outside
    // ASCII is simply not found.
    for (const auto& c : cases) {
        kit::Surface* colour = untouched;
        kit::Surface* alpha = untouched;
        EXPECT_EQ(store_.load_image(c.path, &colour, &alpha, images::LOAD_BOTH), c.expected);
        EXPECT_EQ(colour, untouched);
        EXPECT_EQ(alpha, untouched);
    }
    EXPECT_EQ(store_.surface_count(), 0);
}

// The game draws on without them, so a Linux user learns on standard error which pictures
// gfx.dat could not give: each once, however often it is asked for.
TEST_F(ImageStoreTest, APictureTheArchiveCannotGiveIsSaidOnce) {
    // Clears what earlier tests reported, so the count of two below belongs to this test alone.
    plat::test::reset();
    open();
    for (int round = 0; round < 2; ++round) {
        kit::Surface* colour = nullptr;
        kit::Surface* alpha = nullptr;
        store_.load_image(u"/missing.png", &colour, &alpha, images::LOAD_BOTH);
        store_.load_image(u"/junk.png", &colour, nullptr, images::LOAD_COLOUR);
        // The damaged picture is asked for four times, through two different loaders, and the
        // missing one twice. One line for each picture means the record of what was said is shared
        // between loaders.
        store_.load_mirror_set(u"/junk.png", 4, &colour);
        store_.load_image(u"/rgba.png", &colour, nullptr, images::LOAD_COLOUR);
    }
    const std::string archive = folder_.path() + "/gfx.dat: ";
    ASSERT_EQ(plat::test::diagnostics().size(), 2u);
    for (const auto& [line, text] : {std::pair{0, archive + "holds no picture /missing.png"},
                                     std::pair{1, archive + "holds a damaged picture /junk.png"}}) {
        // Widens the text character by character, which is right for plain ASCII such as these
        // messages.
        EXPECT_EQ(plat::test::diagnostics()[line], std::u16string(text.begin(), text.end()));
    }
}

TEST_F(ImageStoreTest, AnImageWithoutAlphaGivesAMaskThatCopiesEveryPixel) {
    open();
    kit::Surface* colour = nullptr;
    kit::Surface* alpha = nullptr;
    ASSERT_EQ(store_.load_image(u"/opaque.png", &colour, &alpha, images::LOAD_BOTH), kit::S_OK);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(alpha->pixel_565(i), 0xFFFF);
    }
    // Cleared to zero first, so a mask pixel below full strength would leave the result darker
    // than the source. Made outside the store, so this test deletes it.
    kit::Surface* dest = kit::surface_create(&core_, kit::SURFACE_CLEAR, 4, 3);
    const kit::BlitEffects none{};
    ASSERT_EQ(kit::surface_blit_alpha(dest, 0, 0, colour, nullptr, alpha, nullptr, 0, &none),
              kit::S_OK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixel(dest, x, y), rgb565_of(sheet_rgb(x, y)));
        }
    }
    delete dest;
}

TEST_F(ImageStoreTest, AFullTableRefusesMoreSurfaces) {
    open();
    for (int i = 0; i < images::MAX_STORE_SURFACES - 1; ++i) {
        // Once added, a surface belongs to the store. One slot is left free for the load below.
        ASSERT_EQ(store_.add_surface(kit::surface_create(&core_, 1, 1, 1)), kit::S_OK);
    }
    kit::Surface* colour = nullptr;
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    kit::Surface* alpha = untouched;
    // The colour takes the last slot and stays handed out; the alpha finds no room.
    EXPECT_EQ(store_.load_image(u"/rgba.png", &colour, &alpha, images::LOAD_BOTH),
              kit::E_OUTOFMEMORY);
    EXPECT_NE(colour, nullptr);
    EXPECT_EQ(alpha, untouched);
    EXPECT_EQ(store_.surface_count(), images::MAX_STORE_SURFACES);
    kit::Surface* extra = kit::surface_create(&core_, 1, 1, 1);
    // A refused surface stays with the caller, who still has to delete it.
    EXPECT_EQ(store_.add_surface(extra), kit::E_OUTOFMEMORY);
    delete extra;
    FrameSet set{};
    set.frame_count = 2;
    set.frame_width = set.frame_height = 60;
    // A strip reports success even when the table has no room for its frames. The null frame
    // pointer is the sign that nothing was loaded.
    EXPECT_EQ(store_.load_frame_strip(u"/sheet.png", &set), kit::S_OK);
    EXPECT_EQ(set.frames[0].colour, nullptr);
    EXPECT_EQ(store_.surface_count(), images::MAX_STORE_SURFACES);
}

TEST_F(ImageStoreTest, AStripIsCutIntoColourFramesAndTheirMasks) {
    open();
    // The caller sets the count and frame size before the call; the load fills in the frame
    // pointers. The 1080 x 120 sheet is 18 frames of 60 across and two rows of 60 down, colours
    // above and masks below.
    FrameSet set{};
    set.frame_count = 18;
    set.frame_width = 60;
    set.frame_height = 60;
    ASSERT_EQ(store_.load_frame_strip(u"/sheet.png", &set), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 36);  // the sheet itself is not kept
    for (int i = 0; i < 18; ++i) {
        ASSERT_NE(set.frames[i].colour, nullptr);
        ASSERT_NE(set.frames[i].alpha, nullptr);
        EXPECT_EQ(set.frames[i].colour->width(), 60);
        EXPECT_EQ(set.frames[i].alpha->height(), 60);
        EXPECT_FALSE(set.frames[i].colour->holds_alpha());
        EXPECT_TRUE(set.frames[i].alpha->holds_alpha());
    }
    // Frame 17: x 1020 to 1079; colours from y 0 to 59, the mask from y 60 to 119.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(pixel(set.frames[17].colour, x, y), rgb565_of(sheet_rgb(1020 + x, y)));
            // Mask row y comes from sheet row 60 + y, so mask row 0 is the grey of green 60.
            ASSERT_EQ(pixel(set.frames[17].alpha, x, y),
                      as_mask(rgb565_of(sheet_rgb(1020 + x, 60 + y))));
        }
    }
    EXPECT_EQ(pixel(set.frames[0].colour, 5, 7), rgb565_of(sheet_rgb(5, 7)));
}

// Frames are copied whole or not at all. Frame 1 ends at column 119 and fits; frame 2 needs
// columns 120 to 179, so it stays zero although the sheet has columns up to 149. Cleared frames
// are still created and counted, which gives 4 * 2 = 8 surfaces.
TEST_F(ImageStoreTest, FramesBeyondANarrowSheetStayCleared) {
    open();
    FrameSet set{};
    set.frame_count = 4;
    set.frame_width = 60;
    set.frame_height = 20;
    ASSERT_EQ(store_.load_frame_strip(u"/narrow.png", &set), kit::S_OK);  // 150 x 40
    EXPECT_EQ(pixel(set.frames[1].colour, 59, 19), rgb565_of(sheet_rgb(119, 19)));
    EXPECT_EQ(pixel(set.frames[1].alpha, 0, 0), as_mask(rgb565_of(sheet_rgb(60, 20))));
    for (int i = 2; i < 4; ++i) {  // frame 2 would reach x 179
        EXPECT_TRUE(all_zero(set.frames[i].colour));
        EXPECT_TRUE(all_zero(set.frames[i].alpha));
    }
    EXPECT_EQ(store_.surface_count(), 8);
}

TEST_F(ImageStoreTest, StripsThatCannotBeLoadedLeaveTheSetAsItWas) {
    open();
    EXPECT_EQ(store_.load_frame_strip(u"/sheet.png", nullptr), kit::S_OK);
    FrameSet set{};
    set.frame_width = set.frame_height = 60;
    // Just outside the accepted range on either side. Zero is accepted and, as checked below,
    // loads nothing.
    for (std::int32_t count : {65, -1}) {
        set.frame_count = count;
        EXPECT_EQ(store_.load_frame_strip(u"/sheet.png", &set), kit::E_INVALIDARG);
    }
    set.frame_count = 18;
    EXPECT_EQ(store_.load_frame_strip(u"/missing.png", &set), kit::ARCHIVE_PATH_NOT_FOUND);
    EXPECT_EQ(set.frames[0].colour, nullptr);
    set.frame_count = 0;
    EXPECT_EQ(store_.load_frame_strip(u"/sheet.png", &set), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 0);
}

// Copies run clockwise from the top-left corner: as stored, flipped left to right, flipped both
// ways, flipped top to bottom. Beyond the fourth they are plain again. The output array must have
// room for the requested count.
TEST_F(ImageStoreTest, AMirrorSetOfSixGivesTheFourCornersThenPlainCopies) {
    open();
    kit::Surface* colour[6] = {};
    kit::Surface* alpha[6] = {};
    ASSERT_EQ(store_.load_mirror_set(u"/rgba.png", 6, colour), kit::S_OK);
    ASSERT_EQ(store_.load_alpha_mirror_set(u"/rgba.png", 6, alpha), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 12);
    // Where copy i takes its pixel (x, y) from in the 3 x 2 image.
    const auto from = [](int i, int x, int y, int* sx, int* sy) {
        // Copy 2 is in both lists and so is turned half round: its pixel (0, 0) comes from (2, 1),
        // with red 168 and alpha 176.
        const bool left_right = i == 1 || i == 2;
        const bool top_bottom = i == 2 || i == 3;
        *sx = left_right ? 2 - x : x;
        *sy = top_bottom ? 1 - y : y;
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(colour[i]->width(), 3);
        ASSERT_EQ(colour[i]->height(), 2);
        EXPECT_TRUE(alpha[i]->holds_alpha());
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                int sx = 0;
                int sy = 0;
                from(i, x, y, &sx, &sy);
                EXPECT_EQ(pixel(colour[i], x, y), rgb565_of(corner_rgba(sx, sy) >> 8));
                EXPECT_EQ(pixel(alpha[i], x, y), grey565(corner_rgba(sx, sy) & 0xFF));
            }
        }
    }
}

TEST_F(ImageStoreTest, MirrorAndZoomSetsThatCannotBeLoadedHandOutNothing) {
    open();
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    // As many entries as the counts passed below, each holding the marker address so that any
    // write shows.
    kit::Surface* out[4] = {untouched, untouched, untouched, untouched};
    EXPECT_EQ(store_.load_mirror_set(u"/missing.png", 4, out), kit::ARCHIVE_PATH_NOT_FOUND);
    EXPECT_EQ(store_.load_alpha_mirror_set(u"/junk.png", 4, out), kit::IMAGE_UNDECODABLE);
    EXPECT_EQ(store_.load_zoom_series(u"/missing.png", 4, out), kit::ARCHIVE_PATH_NOT_FOUND);
    EXPECT_EQ(out[0], untouched);
    // A count of zero or less succeeds and writes nothing.
    EXPECT_EQ(store_.load_mirror_set(u"/rgba.png", 0, out), kit::S_OK);
    EXPECT_EQ(store_.load_zoom_series(u"/rgba.png", -2, out), kit::S_OK);
    EXPECT_EQ(out[0], untouched);
    EXPECT_EQ(store_.surface_count(), 0);
}

// Copy i is the picture at 3i percent, centred on a canvas that keeps the full 100 x 100. Copy 0
// is therefore blank, and copy 29, the largest, is 87 pixels wide and does not reach the edges.
TEST_F(ImageStoreTest, AZoomSeriesOfThirtyGrowsInStepsOfThreePercent) {
    open();
    kit::Surface* series[30] = {};
    ASSERT_EQ(store_.load_zoom_series(u"/square.png", 30, series), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 30);
    EXPECT_TRUE(all_zero(series[0]));
    for (int i = 1; i < 30; ++i) {
        SCOPED_TRACE(i);
        const kit::Surface* copy = series[i];
        ASSERT_EQ(copy->width(), 100);
        EXPECT_TRUE(copy->holds_alpha());
        // A centred square of 3i x 3i opaque mask pixels.
        const int side = 3 * i;
        // Half of an odd side rounds down: side 3 covers 49 to 51 and side 87 covers 7 to 93.
        const int left = 50 - side / 2;
        int opaque = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= left && x < left + side && y >= left && y < left + side;
                opaque += pixel(copy, x, y) == 0xFFFF;
                // FAIL returns from the test, so one wrong pixel gives one message instead of up
                // to ten thousand.
                if (inside != (pixel(copy, x, y) == 0xFFFF)) {
                    FAIL() << "pixel " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(opaque, side * side);
    }
}

TEST_F(ImageStoreTest, RotozoomSizesRoundDown) {
    open();
    kit::Surface* source = nullptr;
    ASSERT_EQ(store_.load_image(u"/odd.png", &source, nullptr, images::LOAD_COLOUR), kit::S_OK);
    // Each side is 31 * percent / 100 rounded down: 50 percent gives 15.5 and so 15, 90 percent
    // gives 27.9 and so 27.
    const struct {
        std::int32_t percent;
        std::int32_t side;
    } cases[] = {{50, 15}, {100, 31}, {10, 3}, {4, 1}, {90, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        const std::int32_t before = store_.surface_count();
        kit::Surface* out = nullptr;
        // The angle counts hundredths of a degree, so 1200 * 50 is 600 degrees; more than a full
        // turn is accepted. The size depends on the percentage alone and does not grow to hold
        // turned corners.
        ASSERT_EQ(store_.make_rotozoom(source, &out, 1200 * c.percent, c.percent, 0), kit::S_OK);
        EXPECT_EQ(out->width(), c.side);
        EXPECT_EQ(out->height(), c.side);
        EXPECT_FALSE(out->holds_alpha());
        EXPECT_EQ(store_.surface_count(), before + 1);  // the turned step is not kept
    }
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    kit::Surface* out = untouched;
    // 31 * 3 / 100 rounds down to 0, and an empty surface cannot be made, which is reported as
    // lack of memory.
    EXPECT_EQ(store_.make_rotozoom(source, &out, 0, 3, 0), kit::E_OUTOFMEMORY);  // 0 x 0
    EXPECT_EQ(store_.make_rotozoom(nullptr, &out, 0, 50, 0), kit::E_INVALIDARG);
    EXPECT_EQ(out, untouched);
}

TEST_F(ImageStoreTest, AQuarterTurnPutsTheTopRowInTheRightColumn) {
    open();
    kit::Surface* source = nullptr;
    ASSERT_EQ(store_.load_image(u"/turn.png", &source, nullptr, images::LOAD_COLOUR), kit::S_OK);
    kit::Surface* turned = nullptr;
    // 9000 is 90 degrees. At 100 percent nothing is resampled to another size, so each pixel can
    // be compared exactly. The last argument, 1, asks for an alpha surface; 0 gave a colour one
    // above.
    ASSERT_EQ(store_.make_rotozoom(source, &turned, 9000, 100, 1), kit::S_OK);
    ASSERT_EQ(turned->width(), 8);
    EXPECT_TRUE(turned->holds_alpha());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Clockwise: source (x, y) lands at (7 - y, x).
            EXPECT_EQ(pixel(turned, 7 - y, x), pixel(source, x, y)) << x << ", " << y;
        }
    }
}

TEST_F(ImageStoreTest, ReleasingEmptiesTheTable) {
    open();
    kit::Surface* colour = nullptr;
    kit::Surface* alpha = nullptr;
    ASSERT_EQ(store_.load_image(u"/rgba.png", &colour, &alpha, images::LOAD_BOTH), kit::S_OK);
    store_.release_all_images();
    // Unlike release_image, this takes the count back to zero, so slots are reused from the start.
    // Surface pointers obtained earlier must not be used afterwards.
    EXPECT_EQ(store_.surface_count(), 0);
    ASSERT_EQ(store_.load_image(u"/rgba.png", &colour, &alpha, images::LOAD_BOTH), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 2);
}

// A damaged gfx.dat: valid pictures far larger than any of ours, one bit a pixel so that they
// stay small on disk.
Bytes grey_png(int width, int height) {
    testkit::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colour_type = 0;
    picture.bit_depth = 1;
    // Each row is rounded up to whole bytes: 480 pixels take 60, so the 480 x 640 picture has
    // 38400 bytes before compression. The repeated byte also compresses well.
    picture.rows.assign(static_cast<std::size_t>((width + 7) / 8) * height, 0x5A);
    return testkit::encode_png(picture);
}

// Holds one picture too large to accept, one the size of the screen and one small, all in an
// archive opened from the start, so each test begins with an empty table.
class OversizedImageTest : public ::testing::Test {
  protected:
    OversizedImageTest() {
        folder_.write("gfx.dat", testkit::build_archive(
                                     testkit::folder_node(
                                         "/", {file_node("huge.png", grey_png(4096, 4096), true),
                                               file_node("screen.png", grey_png(480, 640)),
                                               file_node("star.png", grey_png(32, 32))}))
                                     .bytes);
        // GoogleTest's fatal assertions return from the function and cannot be used in a
        // constructor, hence EXPECT.
        EXPECT_EQ(store_.open_archive(folder_.handheld_path("gfx.dat").c_str()), kit::S_OK);
    }
    ~OversizedImageTest() override { plat::test::reset_files(); }

    testkit::TempFolder folder_;
    kit::GraphicsCore core_;
    ImageStore store_{&core_};
};

TEST_F(OversizedImageTest, AnImageFarBeyondOursIsMissingInEveryUse) {
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    kit::Surface* colour = untouched;
    kit::Surface* alpha = untouched;
    kit::Surface* copies[30];
    std::fill(std::begin(copies), std::end(copies), untouched);
    FrameSet set{};
    set.frame_count = 15;
    // 15 frames of 128 need 1920 x 256 pixels, well within the sheet, so the refusal comes from
    // the sheet's own size and not from the frames asked for.
    set.frame_width = set.frame_height = 128;
    const std::int32_t kinds[] = {images::LOAD_COLOUR, images::LOAD_ALPHA, images::LOAD_BOTH};
    for (std::int32_t kind : kinds) {
        // 4096 x 4096 is 16777216 pixels. A picture over the limit gives the same result as a
        // damaged one, so callers need no separate case for it.
        EXPECT_EQ(store_.load_image(u"/huge.png", &colour, &alpha, kind), kit::IMAGE_UNDECODABLE);
    }
    EXPECT_EQ(store_.load_frame_strip(u"/huge.png", &set), kit::IMAGE_UNDECODABLE);
    EXPECT_EQ(store_.load_mirror_set(u"/huge.png", 4, copies), kit::IMAGE_UNDECODABLE);
    EXPECT_EQ(store_.load_alpha_mirror_set(u"/huge.png", 4, copies), kit::IMAGE_UNDECODABLE);
    EXPECT_EQ(store_.load_zoom_series(u"/huge.png", 30, copies), kit::IMAGE_UNDECODABLE);
    EXPECT_EQ(colour, untouched);
    EXPECT_EQ(alpha, untouched);
    EXPECT_EQ(set.frames[0].colour, nullptr);
    for (kit::Surface* copy : copies) {
        EXPECT_EQ(copy, untouched);
    }
    EXPECT_EQ(store_.surface_count(), 0);
    // The refused picture must not be charged to the pixel budget either.
    EXPECT_EQ(store_.pixel_count(), 0);
    // The game goes on with the pictures that are fine.
    EXPECT_EQ(store_.load_zoom_series(u"/star.png", 30, copies), kit::S_OK);
    EXPECT_EQ(store_.surface_count(), 30);
}

// The copies made from one image are limited by their pixels together, not one by one. A 480 x 640
// picture has 307200: three copies, 921600, are accepted and four, 1228800, are refused. Thirty
// would be 9216000.
TEST_F(OversizedImageTest, CopiesMadeFromOneImageStayWithinTheLargestImage) {
    kit::Surface* const untouched = reinterpret_cast<kit::Surface*>(&core_);
    kit::Surface* copies[30];
    std::fill(std::begin(copies), std::end(copies), untouched);
    // One 480 x 640 picture is fine; thirty zoomed copies of it, or four mirrored ones, are
    // more than all the game's stars and corners together.
    EXPECT_EQ(store_.load_zoom_series(u"/screen.png", 30, copies), kit::E_OUTOFMEMORY);
    EXPECT_EQ(store_.load_mirror_set(u"/screen.png", 4, copies), kit::E_OUTOFMEMORY);
    EXPECT_EQ(store_.load_alpha_mirror_set(u"/screen.png", 4, copies), kit::E_OUTOFMEMORY);
    // The total is checked before anything is handed out, so a refused set leaves no copies
    // behind.
    EXPECT_EQ(copies[0], untouched);
    FrameSet set{};
    // 64 is an accepted count; the refusal is about size, since the colour frames alone would be
    // 64 * 480 * 480 = 14745600 pixels.
    set.frame_count = 64;
    set.frame_width = set.frame_height = 480;
    EXPECT_EQ(store_.load_frame_strip(u"/screen.png", &set), kit::E_OUTOFMEMORY);
    EXPECT_EQ(set.frames[0].colour, nullptr);
    EXPECT_EQ(store_.surface_count(), 0);
    EXPECT_EQ(store_.load_mirror_set(u"/screen.png", 3, copies), kit::S_OK);
    kit::Surface* screen = nullptr;
    ASSERT_EQ(store_.load_image(u"/screen.png", &screen, nullptr, images::LOAD_COLOUR), kit::S_OK);
    kit::Surface* out = untouched;
    // At 300 percent the result would be 1440 x 1920, or 2764800 pixels. At 100 percent it is as
    // large as the source and fits, whatever the angle.
    EXPECT_EQ(store_.make_rotozoom(screen, &out, 4500, 300, 0), kit::E_OUTOFMEMORY);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(store_.make_rotozoom(screen, &out, 4500, 100, 0), kit::S_OK);
}

TEST_F(OversizedImageTest, TheTableHoldsNoMoreThanItsPixelBudget) {
    kit::Surface* screen = nullptr;
    std::int64_t loaded = 0;
    // Fills the table until a load is refused. The check inside the loop holds after each load, so
    // the budget is not exceeded even for a moment.
    while (store_.load_image(u"/screen.png", &screen, nullptr, images::LOAD_COLOUR) == kit::S_OK) {
        loaded += 480 * 640;
        ASSERT_LE(store_.pixel_count(), images::MAX_STORE_PIXELS);
    }
    // Dividing first rounds down to whole pictures. That the total matches exactly also shows that
    // the pixel budget runs out before the slots do.
    EXPECT_EQ(loaded, images::MAX_STORE_PIXELS / (480 * 640) * (480 * 640));
    EXPECT_EQ(store_.pixel_count(), loaded);
    // Three mirrored copies of the picture no longer fit, though one image may have them; a
    // star still does.
    kit::Surface* copies[3] = {};
    // Less than one picture's worth of budget is left, and three copies need 921600 pixels. The
    // star needs just 32 * 32 = 1024.
    EXPECT_EQ(store_.load_mirror_set(u"/screen.png", 3, copies), kit::E_OUTOFMEMORY);
    EXPECT_EQ(copies[0], nullptr);
    kit::Surface* star = nullptr;
    EXPECT_EQ(store_.load_image(u"/star.png", &star, nullptr, images::LOAD_COLOUR), kit::S_OK);
    kit::Surface* extra = kit::surface_create(&core_, kit::SURFACE_CLEAR, 480, 640);
    // The budget also holds for surfaces made elsewhere and handed in. This one is refused, so the
    // test still owns it.
    EXPECT_EQ(store_.add_surface(extra), kit::E_OUTOFMEMORY);
    delete extra;
    store_.release_all_images();
    // Releasing the images gives back their pixels as well as their slots.
    EXPECT_EQ(store_.pixel_count(), 0);
}

}  // namespace

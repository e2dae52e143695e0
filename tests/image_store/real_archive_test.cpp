// The gfx.dat the build makes for each program, loaded through the store: every entry is
// there, decodes, and has the size its program's layout needs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "images/image_store.h"
#include "kit/archive.h"
#include "tests/support/handheld_text.h"

namespace {

// Selects what check() does with an entry beyond loading it: a Strip is cut into frames, a Zoom or
// Mirror picture goes through its series loaders, and a Font has its guide pixels measured. Image,
// Zoom and Mirror end at the plain size comparison; Strip and Font return before it, because their
// sheets are larger than the numbers in the table.
enum class Use { Image, Strip, Zoom, Mirror, Font };

struct Entry {
    const char* path;
    Use use;
    // Zero where no test reads the number: the font rows have no width here, since the glyph spans
    // decide it, and font_score.png has no height either.
    int vga_width, vga_height;  // the whole image; for strips the size of one frame
    int qvga_width, qvga_height;
    // Fonts use it too: 2 expects two glyph bands of the listed height, 1 expects a single band
    // whose height is taken from the strip itself.
    int frames;  // strips only
};

// Sizes as the art manifest binds them for the 480x640 and the 240x320 program.
const Entry ENTRIES[] = {
    {"/splash.png", Use::Image, 480, 640, 240, 320, 0},
    {"/korvane1.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane2.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane3.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane4.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane5.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane6.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/korvane7.png", Use::Strip, 60, 60, 30, 30, 18},
    {"/crystal.png", Use::Strip, 69, 69, 34, 34, 18},
    {"/korvanes_back.png", Use::Image, 480, 640, 240, 320, 0},
    {"/blend.png", Use::Image, 60, 60, 30, 30, 0},
    {"/lens.png", Use::Strip, 128, 128, 64, 64, 15},
    {"/star_small.png", Use::Zoom, 16, 16, 8, 8, 0},
    {"/star_medium.png", Use::Zoom, 24, 24, 12, 12, 0},
    {"/star_large.png", Use::Zoom, 32, 32, 16, 16, 0},
    {"/light_green.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_white.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_blue.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_red.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_orange.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_violet.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/light_yellow.png", Use::Strip, 60, 60, 30, 30, 5},
    {"/selector.png", Use::Image, 59, 60, 30, 30, 0},
    {"/sp.png", Use::Image, 32, 32, 16, 16, 0},
    {"/sp_alpha.png", Use::Image, 32, 32, 16, 16, 0},
    {"/font_a.png", Use::Font, 0, 20, 0, 10, 2},
    {"/font_score.png", Use::Font, 0, 0, 0, 0, 1},
    {"/game_help.png", Use::Image, 100, 40, 50, 20, 0},
    {"/game_menu.png", Use::Image, 100, 40, 50, 20, 0},
    {"/game_hint.png", Use::Image, 100, 40, 50, 20, 0},
    {"/game_exit.png", Use::Image, 100, 40, 50, 20, 0},
    {"/time.png", Use::Image, 480, 26, 240, 13, 0},
    {"/time_alpha.png", Use::Image, 480, 26, 240, 13, 0},
    {"/time_end.png", Use::Image, 4, 26, 2, 13, 0},
    {"/help_a.png", Use::Image, 440, 480, 220, 240, 0},
    {"/help_b.png", Use::Image, 440, 480, 220, 240, 0},
    {"/msg_box_roh.png", Use::Mirror, 16, 16, 8, 8, 0},
    {"/msg_box_top.png", Use::Image, 1, 16, 1, 8, 0},
    {"/msg_box_left.png", Use::Image, 16, 1, 8, 1, 0},
    {"/msg_box_bottom.png", Use::Image, 1, 16, 1, 8, 0},
    {"/msg_box_right.png", Use::Image, 16, 1, 8, 1, 0},
    {"/msg_box_pixel.png", Use::Image, 1, 1, 1, 1, 0},
    {"/Menu/main_menu.png", Use::Image, 480, 640, 240, 320, 0},
    {"/Menu/main_menu_endlesslines.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/main_menu_actionlines.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/main_menu_endlessshapes.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/main_menu_actionshapes.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/main_menu_options.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/main_menu_exit.png", Use::Image, 250, 50, 125, 25, 0},
    {"/Menu/options.png", Use::Image, 480, 640, 240, 320, 0},
    {"/Menu/options_music_min.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_music_max.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_sound_min.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_sound_max.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_tap1.png", Use::Image, 150, 46, 75, 23, 0},
    {"/Menu/options_tap2.png", Use::Image, 150, 46, 75, 23, 0},
    {"/Menu/options_tap3.png", Use::Image, 150, 46, 75, 23, 0},
    {"/Menu/options_detail_min.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_detail_max.png", Use::Image, 78, 46, 39, 23, 0},
    {"/Menu/options_back.png", Use::Image, 114, 46, 57, 23, 0},
    {"/Menu/options_blend.png", Use::Image, 24, 24, 12, 12, 0},
};

constexpr std::uint16_t GUIDE = 0x07FF;  // the font strips' guide pixels as RGB565
// Spans required in row 0 of a font strip, the same number for both fonts.
constexpr int GLYPHS = 62;

// One test parameter. The vga flag picks which pair of size columns in ENTRIES applies to the
// archive in folder.
struct Program {
    const char* name;
    const char* folder;
    bool vga;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Program; without it a failing parameter is printed as raw bytes.
void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

// Walks the tree depth first and appends full paths in the form ENTRIES uses. The folder's own
// name is not added, so the caller passes it as prefix: "/" at the root, then "/Menu/" for the
// folder inside. An empty folder adds nothing to the list.
void collect_files(const kit::ArchiveNode& folder, const std::string& prefix,
                   std::vector<std::string>* out) {
    for (std::uint32_t i = 0; i < folder.child_count; ++i) {
        const kit::ArchiveNode& child = folder.children[i];
        // Built from pointer and length, so the name needs no terminating zero.
        const std::string name(reinterpret_cast<const char*>(child.name), child.name_length);
        // child_count doubles as the node's kind: this one value marks a file, and any other is a
        // real count to descend into.
        if (child.child_count == kit::ARCHIVE_FILE_NODE) {
            out->push_back(prefix + name);
        } else {
            collect_files(child, prefix + name + "/", out);
        }
    }
}

// Indexes the pixels as rows of exactly width() with no padding. There is no bounds check, so x
// and y must lie inside the strip.
bool guide(const kit::Surface* strip, int x, int y) {
    return strip->pixels()[y * strip->width() + x] == GUIDE;
}

// Counts guide pixels downwards in column 0 from row y, up to the first other pixel or the bottom
// edge. The result is 0 when row y is no guide pixel or lies below the strip.
int guide_run(const kit::Surface* strip, int y) {
    int length = 0;
    // The height test has to come first, as it keeps guide() from reading past the last row.
    while (y + length < strip->height() && guide(strip, 0, y + length)) {
        ++length;
    }
    return length;
}

// Band heights from column 0, the strip's height from them, and one span per glyph in row 0.
void check_font(const kit::Surface* strip, const Entry& entry, bool vga) {
    // The first band starts at row 3. With a height of 20 it covers rows 3 to 22, row 23 has to be
    // a gap, and a second band would start at row 24, which is n + 4.
    const int n = guide_run(strip, 3);
    ASSERT_GT(n, 0);
    EXPECT_FALSE(guide(strip, 0, n + 3));
    const int m = guide_run(strip, n + 4);
    if (entry.frames == 2) {
        const int proposed = vga ? entry.vga_height : entry.qvga_height;
        EXPECT_EQ(n, proposed);
        EXPECT_EQ(m, proposed);
        // For the 20 pixel bands this is 2 * 20 + 2 * 20 + 10 = 90 rows, and 50 for the 10 pixel
        // ones.
        EXPECT_EQ(strip->height(), 2 * n + 2 * m + 10);
    } else {
        EXPECT_EQ(m, 0);
        EXPECT_EQ(strip->height(), 2 * n + 6);
    }
    int spans = 0;
    // Spans are read from column 2 on. One column without the guide colour ends a span, and the
    // next span must start right behind it, so two such columns in a row fail as a span of no
    // width.
    int x = 2;
    while (x < strip->width()) {
        ASSERT_TRUE(guide(strip, x, 0)) << "a span of no width at x " << x;
        while (x < strip->width() && guide(strip, x, 0)) {
            ++x;
        }
        // The inner loop also stops at the right edge, so this tells a span that was closed by its
        // separator from one that was cut off.
        ASSERT_LT(x, strip->width()) << "the last span has no separator";
        ++spans;
        ++x;
    }
    EXPECT_EQ(spans, GLYPHS);
}

class RealArchiveTest : public ::testing::TestWithParam<Program> {
  protected:
    // Runs before each test with a fresh store, so no surface counted in one test comes from
    // another. The fatal assertion keeps the test body from running without an archive.
    void SetUp() override {
        const std::string file = std::string(GetParam().folder) + "/gfx.dat";
        ASSERT_EQ(store_.open_archive(testkit::handheld_path(file).c_str()), kit::S_OK) << file;
    }

    void check(const Entry& entry);

    // Declared before store_, which takes its address: members are built in this order and
    // destroyed in reverse, so the core outlives the store.
    kit::GraphicsCore core_;
    images::ImageStore store_{&core_};
};

// A fatal assertion in here leaves only this function, so the loop in the calling test goes on to
// the next entry. Being a member gives it the shared store_ and the parameter.
void RealArchiveTest::check(const Entry& entry) {
    const bool vga = GetParam().vga;
    const int width = vga ? entry.vga_width : entry.qvga_width;
    const int height = vga ? entry.vga_height : entry.qvga_height;
    const std::u16string path = testkit::wide(entry.path);
    kit::Surface* colour = nullptr;
    kit::Surface* alpha = nullptr;
    // Stops here on failure, because the code below reads through colour.
    ASSERT_EQ(store_.load_image(path.c_str(), &colour, &alpha, images::LOAD_BOTH), kit::S_OK);
    switch (entry.use) {
        case Use::Font:
            check_font(colour, entry, vga);
            return;
        case Use::Strip: {
            // The frames lie side by side and the sheet is twice a frame's height: 18 frames of
            // 60x60 need 1080x120.
            EXPECT_EQ(colour->width(), entry.frames * width);
            EXPECT_EQ(colour->height(), 2 * height);
            images::FrameSet set{};
            // The loader is given the size of a single frame, not that of the sheet measured
            // above.
            set.frame_count = entry.frames;
            set.frame_width = width;
            set.frame_height = height;
            ASSERT_EQ(store_.load_frame_strip(path.c_str(), &set), kit::S_OK);
            // The last frame stands for the set: it is filled only if the cutting got to the end
            // of the strip.
            EXPECT_NE(set.frames[entry.frames - 1].alpha, nullptr);
            return;
        }
        case Use::Zoom: {
            kit::Surface* series[30] = {};
            EXPECT_EQ(store_.load_zoom_series(path.c_str(), 30, series), kit::S_OK);
            break;
        }
        case Use::Mirror: {
            kit::Surface* corners[4] = {};
            EXPECT_EQ(store_.load_mirror_set(path.c_str(), 4, corners), kit::S_OK);
            EXPECT_EQ(store_.load_alpha_mirror_set(path.c_str(), 4, corners), kit::S_OK);
            break;
        }
        case Use::Image:
            break;
    }
    EXPECT_EQ(colour->width(), width);
    EXPECT_EQ(colour->height(), height);
}

TEST_P(RealArchiveTest, EveryEntryLoadsAtItsSize) {
    for (const Entry& entry : ENTRIES) {
        // Adds the path to failures inside check(), whose own messages do not name the entry.
        SCOPED_TRACE(entry.path);
        check(entry);
    }
    // Measured after the loop, so the totals cover what all the entries together left in the
    // store.
    EXPECT_LT(store_.surface_count(), images::MAX_STORE_SURFACES);
    // Every picture as colour and alpha and all that is made from them, about twice what the
    // game itself loads, still leaves room in the table.
    EXPECT_LT(store_.pixel_count(), images::MAX_STORE_PIXELS * 3 / 4) << store_.pixel_count();
}

TEST_P(RealArchiveTest, HoldsExactlyTheGamesEntries) {
    std::vector<std::string> files;
    const kit::ArchiveNode* root = store_.archive()->root();
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(root->name), root->name_length), "/");
    collect_files(*root, "/", &files);
    std::set<std::string> expected;
    for (const Entry& entry : ENTRIES) {
        expected.insert(entry.path);
    }
    // Guards the table itself: a path listed twice would collapse in the set and make it smaller
    // than 61.
    ASSERT_EQ(expected.size(), 61u);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
    // The set comparison hides a path that occurs twice in the archive; comparing the raw list's
    // length reveals it.
    EXPECT_EQ(files.size(), expected.size());
}

TEST_P(RealArchiveTest, TheSparkleSourcesFitTogether) {
    kit::Surface* colour = nullptr;
    kit::Surface* shape = nullptr;
    ASSERT_EQ(store_.load_image(u"/sp.png", &colour, nullptr, images::LOAD_COLOUR), kit::S_OK);
    // The shape is read from the colour surface of its own picture, so no alpha is asked for.
    ASSERT_EQ(store_.load_image(u"/sp_alpha.png", &shape, nullptr, images::LOAD_COLOUR), kit::S_OK);
    EXPECT_EQ(shape->width(), shape->height());
    EXPECT_GE(colour->width(), shape->width());
    EXPECT_GE(colour->height(), shape->height());
    kit::Surface* turned = nullptr;
    EXPECT_EQ(store_.make_rotozoom(shape, &turned, 1200 * 5, 60, 0), kit::S_OK);
    // Integer division rounds down: a shape 32 wide gives 32 * 60 / 100 = 19, one 16 wide gives 9.
    EXPECT_EQ(turned->width(), shape->width() * 60 / 100);
}

// Runs the tests above once per program. The lambda turns the name into part of the test's name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, RealArchiveTest,
                         ::testing::Values(Program{"Korvanes", KORV_VGA_DATA_DIR, true},
                                           Program{"korvanes_ce3", KORV_QVGA_DATA_DIR, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

// Both programs' gfx.dat hold the 61 pictures the game reads, each a non-interlaced PNG of
// the size its program's layout binds.
#include <gtest/gtest.h>

#include "tests/assets/gfx_test_data.h"

namespace assets_test {
namespace {

// Compares both programs' picture archives with one table of expected paths, sizes and colour
// types. The suite is parameterised by a pointer to a program, so the three tests run once for
// each program and fetch its reader through program_archive. The first test finds each picture by
// path, unpacks it and reads its PNG header against the table columns for that program. The second
// looks at the order of the entries, and the third at how they are packed. The tests share no
// changing state and can run in any order.
constexpr int RGB = 2;
// PNG's own colour type numbers, 2 for truecolour and 6 for truecolour with alpha, so they compare
// directly with the header field.
constexpr int RGBA = 6;
constexpr int ANY = 0;  // widths that depend on the lettering

struct Expected {
    const char* path;
    // Sizes in pixels. ANY is meant for the widths alone, since the heights are compared without a
    // way out.
    int vga_w, vga_h, qvga_w, qvga_h;
    int colour_type;  // RGB where the game reads colours only, RGBA where it reads the alpha
};

// Paths must be unique: the test compares the number of rows with the number of files, so a
// repeated row could hide an extra file. The small sizes are not always half the large ones (1242
// by 138 becomes 612 by 68), hence both are written out.
const Expected MANIFEST[] = {
    {"/splash.png", 480, 640, 240, 320, RGB},
    {"/korvane1.png", 1080, 120, 540, 60, RGB},
    {"/korvane2.png", 1080, 120, 540, 60, RGB},
    {"/korvane3.png", 1080, 120, 540, 60, RGB},
    {"/korvane4.png", 1080, 120, 540, 60, RGB},
    {"/korvane5.png", 1080, 120, 540, 60, RGB},
    {"/korvane6.png", 1080, 120, 540, 60, RGB},
    {"/korvane7.png", 1080, 120, 540, 60, RGB},
    {"/crystal.png", 1242, 138, 612, 68, RGB},
    {"/korvanes_back.png", 480, 640, 240, 320, RGB},
    {"/blend.png", 60, 60, 30, 30, RGB},
    {"/lens.png", 1920, 256, 960, 128, RGB},
    {"/star_small.png", 16, 16, 8, 8, RGBA},
    {"/star_medium.png", 24, 24, 12, 12, RGBA},
    {"/star_large.png", 32, 32, 16, 16, RGBA},
    {"/light_green.png", 300, 120, 150, 60, RGB},
    {"/light_white.png", 300, 120, 150, 60, RGB},
    {"/light_blue.png", 300, 120, 150, 60, RGB},
    {"/light_red.png", 300, 120, 150, 60, RGB},
    {"/light_orange.png", 300, 120, 150, 60, RGB},
    {"/light_violet.png", 300, 120, 150, 60, RGB},
    {"/light_yellow.png", 300, 120, 150, 60, RGB},
    {"/selector.png", 59, 60, 30, 30, RGBA},
    {"/sp.png", 32, 32, 16, 16, RGB},
    {"/sp_alpha.png", 32, 32, 16, 16, RGB},
    {"/font_a.png", ANY, 90, ANY, 50, RGB},
    {"/font_score.png", ANY, 42, ANY, 24, RGB},
    {"/game_menu.png", 100, 40, 50, 20, RGBA},
    {"/game_help.png", 100, 40, 50, 20, RGBA},
    {"/game_hint.png", 100, 40, 50, 20, RGBA},
    {"/game_exit.png", 100, 40, 50, 20, RGBA},
    {"/time.png", 480, 26, 240, 13, RGB},
    {"/time_alpha.png", 480, 26, 240, 13, RGBA},
    {"/time_end.png", 4, 26, 2, 13, RGBA},
    {"/help_a.png", 440, 480, 220, 240, RGBA},
    {"/help_b.png", 440, 480, 220, 240, RGBA},
    {"/msg_box_roh.png", 16, 16, 8, 8, RGBA},
    {"/msg_box_top.png", 1, 16, 1, 8, RGBA},
    {"/msg_box_left.png", 16, 1, 8, 1, RGBA},
    {"/msg_box_bottom.png", 1, 16, 1, 8, RGBA},
    {"/msg_box_right.png", 16, 1, 8, 1, RGBA},
    {"/msg_box_pixel.png", 1, 1, 1, 1, RGBA},
    {"/Menu/main_menu.png", 480, 640, 240, 320, RGB},
    {"/Menu/main_menu_endlesslines.png", 250, 50, 125, 25, RGBA},
    {"/Menu/main_menu_actionlines.png", 250, 50, 125, 25, RGBA},
    {"/Menu/main_menu_endlessshapes.png", 250, 50, 125, 25, RGBA},
    {"/Menu/main_menu_actionshapes.png", 250, 50, 125, 25, RGBA},
    {"/Menu/main_menu_options.png", 250, 50, 125, 25, RGBA},
    {"/Menu/main_menu_exit.png", 250, 50, 125, 25, RGBA},
    {"/Menu/options.png", 480, 640, 240, 320, RGB},
    {"/Menu/options_music_min.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_music_max.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_sound_min.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_sound_max.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_tap1.png", 150, 46, 75, 23, RGBA},
    {"/Menu/options_tap2.png", 150, 46, 75, 23, RGBA},
    {"/Menu/options_tap3.png", 150, 46, 75, 23, RGBA},
    {"/Menu/options_detail_min.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_detail_max.png", 78, 46, 39, 23, RGBA},
    {"/Menu/options_back.png", 114, 46, 57, 23, RGBA},
    {"/Menu/options_blend.png", 24, 24, 12, 12, RGB},
};

class GfxArchive : public ::testing::TestWithParam<const Program*> {};

TEST_P(GfxArchive, HoldsEveryPictureAtItsSize) {
    const Program& program = *GetParam();
    const GfxReader* archive = program_archive(program);
    ASSERT_NE(archive, nullptr) << program.archive_path;
    // Equal counts, with every path found below, leave no room for a picture that the table does
    // not list.
    ASSERT_EQ(archive->files().size(), std::size(MANIFEST));
    // Compares addresses, so the parameter has to be the very object that vga_program() returns.
    const bool vga = &program == &vga_program();
    for (const Expected& e : MANIFEST) {
        SCOPED_TRACE(e.path);
        const ArchiveFile* file = archive->find(e.path);
        // A missing or unreadable picture ends the test here, while the later EXPECT checks report
        // every mismatch of a picture and go on to the next.
        ASSERT_NE(file, nullptr);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(archive->content(*file, png));
        PngHeader header;
        ASSERT_TRUE(read_png_header(png, header));
        EXPECT_EQ(header.interlace, 0);
        EXPECT_EQ(header.bit_depth, 8);
        EXPECT_EQ(header.colour_type, e.colour_type);
        // For "/selector.png" this gives 59 in the one program and 30 in the other.
        const int w = vga ? e.vga_w : e.qvga_w;
        if (w != ANY) {
            EXPECT_EQ(static_cast<int>(header.width), w);
        }
        EXPECT_EQ(static_cast<int>(header.height), vga ? e.vga_h : e.qvga_h);
    }
}

TEST_P(GfxArchive, RootHoldsThePlayPicturesThenTheMenuFolder) {
    const GfxReader* archive = program_archive(*GetParam());
    ASSERT_NE(archive, nullptr);
    const std::vector<ArchiveFile>& files = archive->files();
    ASSERT_EQ(files.size(), 61u);
    // Pre-order: the 42 root files come first, then the 19 files of "Menu".
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Searching backwards from position 0 can match at the start alone, so a "/Menu/" deeper
        // in a path would not count.
        const bool in_menu = files[i].path.rfind("/Menu/", 0) == 0;
        // Checks both directions: index 41 must still be a root file and index 42 already a menu
        // file.
        EXPECT_EQ(in_menu, i >= 42) << files[i].path;
    }
}

TEST_P(GfxArchive, StoresSomeEntriesAndDeflatesOthers) {
    const GfxReader* archive = program_archive(*GetParam());
    ASSERT_NE(archive, nullptr);
    // A packed size of 0 marks an entry that is stored as it is; any other value marks a deflated
    // one.
    int packed = 0;
    int stored = 0;
    for (const ArchiveFile& f : archive->files()) {
        (f.packed_size != 0 ? packed : stored) += 1;
        std::vector<std::uint8_t> content;
        EXPECT_TRUE(archive->content(f, content)) << f.path;
    }
    // With both counts above zero, the content calls in the loop have gone through both ways of
    // storing an entry.
    EXPECT_GT(packed, 0);
    EXPECT_GT(stored, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, GfxArchive,
                         ::testing::Values(&vga_program(), &qvga_program()), program_label);

}  // namespace
}  // namespace assets_test

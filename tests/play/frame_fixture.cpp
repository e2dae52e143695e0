/*
 * Puts a play screen into a known state for tests that run whole frames, and can load pictures for
 * it from an archive. The base constructor sizes the back buffer from the layout and sets the test
 * clock first, since the screen's drain tick is then read from that clock. The derived constructor
 * picks the archive folder by screen width and gives the screen its store and fonts before the
 * images load; its destructor frees the fonts while the store still exists.
 */
#include "frame_fixture.h"

#include "images/glow.h"
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/test/test_backend.h"
#include "tests/support/handheld_text.h"

namespace play_test {
namespace {

bool small_screen() {
    return layout::game_layout().screen_width != 480;
}

}  // namespace

FrameTest::FrameTest()
    : back(std::make_unique<kit::Surface>(layout::game_layout().screen_width,
                                          layout::game_layout().screen_height, false)) {
    plat::test::set_tick_ms(100000);
    screen->level_target = 5500;
    screen->level_progress = 0;
    screen->time_capacity = 5000000 / 2;
    screen->time_left = screen->time_capacity / 2;
    screen->drain_tick = plat::tick_count();
    screen->reset_idle_timer();
    // The column comes first, then the row: on a board 8 cells wide, index 9 becomes {1, 1}.
    for (std::int32_t i = 0; i < play::BOARD_CELLS; ++i) {
        screen->removal_order[i] = {i % play::BOARD_SIZE, i / play::BOARD_SIZE};
    }
}

void FrameTest::start_sequence(play::SequenceKind kind) {
    screen->sequence = kind;
    screen->sequence_frame = 0;
    screen->state = play::STATE_BUSY;
}

PictureTest::PictureTest() {
    const std::string folder = small_screen() ? KORV_QVGA_DATA_DIR : KORV_VGA_DATA_DIR;
    const kit::Result opened =
        store.open_archive(testkit::handheld_path(folder + "/gfx.dat").c_str());
    EXPECT_EQ(opened, kit::S_OK) << folder << "/gfx.dat";
    images::create_dodge_table();
    screen->image_store = &store;
    screen->text_font = &fonts[0];
    screen->highlight_font = &fonts[1];
    screen->score_font = &fonts[2];
    screen->load_images();
}

PictureTest::~PictureTest() {
    for (play::BitmapFont& font : fonts) {
        play::free_font(&store, &font);
    }
    images::free_dodge_table();
}

std::string sized_name(const std::string& name) {
    return name + (small_screen() ? "_qvga" : "_vga");
}

}  // namespace play_test

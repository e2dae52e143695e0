// Drawing one cell: where its sprites go, how they are cut at the screen's edge, and the
// animations a draw advances. Plain one-colour pictures stand in for the art.
#include <vector>

#include "frame_fixture.h"
#include "layout/screen_layout.h"

namespace play_test {
namespace {

using namespace play;

// With every bit set it also serves as a mask that lets the picture through in full.
constexpr std::uint16_t WHITE = 0xFFFF;

// The background is colour 0, so a nonzero pixel after a draw comes from a sprite. The tests then
// read single pixels at the edges of a sprite to learn where it went and how it was cut.
class CellDrawingTest : public FrameTest {
  protected:
    CellDrawingTest() : l(layout::game_layout()) {
        screen->background_image = solid(l.screen_width, l.screen_height, 0);
    }

    kit::Surface* solid(std::int32_t w, std::int32_t h, std::uint16_t colour) {
        return solids.make(w, h, colour);
    }

    // Frame i of the set is one colour, i + 1, so a pixel tells which frame was drawn.
    void fill_set(images::FrameSet& set, std::int32_t count, std::int32_t size) {
        set.frame_count = count;
        set.frame_width = set.frame_height = size;
        kit::Surface* mask = solid(size, size, WHITE);
        for (std::int32_t i = 0; i < count; ++i) {
            // The + 1 keeps frame 0 apart from a cleared pixel, which is 0. The frames share one
            // mask.
            set.frames[i] = {solid(size, size, static_cast<std::uint16_t>(i + 1)), mask};
        }
    }

    // Rows follow each other without padding, so the width is also the step from one row to the
    // next.
    std::uint16_t pixel(std::int32_t x, std::int32_t y) {
        return back->pixels()[y * back->width() + x];
    }

    // The screen row where board row y begins. Columns start at the screen's left edge, so x needs
    // no such helper.
    std::int32_t corner_y(std::int32_t y) const { return l.board_top + y * l.cell_size; }

    void clear_back() {
        for (std::int32_t i = 0; i < back->width() * back->height(); ++i) {
            back->pixels()[i] = 0;
        }
    }

    const layout::ScreenLayout& l;
    SolidSurfaces solids;
};

struct ClipCase {
    const char* name;
    std::int32_t x, y, w, h;  // in pieces of the layout: see make()
    // The position after clipping. The rectangle that follows is the part of the picture to draw,
    // in the picture's own pixels, with right and bottom exclusive.
    std::int32_t want_x, want_y;
    kit::Rect want;
};

// A sprite may reach up to, but not into, column W - 1 and row H - 1: at x = W - p that leaves p -
// 1 columns. On the left and top the cut moves into the picture, so x = -6 becomes 0 with left =
// 6. At x = W the right edge comes out as -1, left of the left edge, and there is nothing to draw.
TEST_F(CellDrawingTest, ClipToScreenKeepsOffTheLastColumnAndRow) {
    const std::int32_t W = l.screen_width;
    const std::int32_t H = l.screen_height;
    const std::int32_t p = l.piece_size;
    const ClipCase cases[] = {
        {"column 7",
         7 * l.cell_size,
         l.board_top,
         p,
         p,
         7 * l.cell_size,
         l.board_top,
         {0, 0, p - 1, p}},
        {"bottom right", W - p, H - p, p, p, W - p, H - p, {0, 0, p - 1, p - 1}},
        {"inside", 0, l.board_top, p, p, 0, l.board_top, {0, 0, p, p}},
        {"over the left and top", -6, -7, p, p, 0, 0, {6, 7, p, p}},
        {"right of the screen", W, 0, p, p, W, 0, {0, 0, -1, p}},
    };
    for (const ClipCase& c : cases) {
        std::int32_t x = c.x;
        std::int32_t y = c.y;
        kit::Rect r{};
        screen->clip_to_screen(x, y, c.w, c.h, r);
        EXPECT_EQ(x, c.want_x) << c.name;
        EXPECT_EQ(y, c.want_y) << c.name;
        EXPECT_EQ(r.left, c.want.left) << c.name;
        EXPECT_EQ(r.top, c.want.top) << c.name;
        EXPECT_EQ(r.right, c.want.right) << c.name;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
    }
}

TEST_F(CellDrawingTest, APieceAtTheCornerNeverCoversTheLastColumnOrRow) {
    fill_set(screen->piece_frames[2], 18, l.piece_size);
    set_board({"--------", "--------", "--------", "--------", "--------", "--------", "--------",
               "-------2"});
    clear_back();
    const std::int32_t W = l.screen_width;
    const std::int32_t H = l.screen_height;
    // Pushed down so that the piece would end on the screen's last row.
    screen->draw_cell(back.get(), 7, 7, 0, H - l.piece_size - corner_y(7));
    EXPECT_EQ(pixel(W - l.piece_size, H - l.piece_size), 1);
    // The last pixel the piece may cover. The loops below check the column and the row just beyond
    // it.
    EXPECT_EQ(pixel(W - 2, H - 2), 1);
    for (std::int32_t y = H - l.piece_size; y < H; ++y) {
        EXPECT_EQ(pixel(W - 1, y), 0) << "row " << y;
    }
    for (std::int32_t x = W - l.piece_size; x < W; ++x) {
        EXPECT_EQ(pixel(x, H - 1), 0) << "column " << x;
    }
}

TEST_F(CellDrawingTest, ACrystalInRowZeroIsDrawnFromItsOffsetUncut) {
    fill_set(screen->crystal_frames, 18, l.crystal_size);
    set_board({"*-------"});
    clear_back();
    screen->draw_cell(back.get(), 0, 0, 0, 0);
    // The offset moves the crystal from the cell's corner, both down the screen and across. Its
    // full height has to show, from this row to crystal_size - 1 rows further down.
    const std::int32_t top = l.board_top + l.crystal_offset.y;
    EXPECT_EQ(pixel(0, top), 1);
    EXPECT_EQ(pixel(0, top - 1), 0);
    EXPECT_EQ(pixel(0, top + l.crystal_size - 1), 1);
    EXPECT_EQ(pixel(l.crystal_size + l.crystal_offset.x - 1, top), 1);
    EXPECT_EQ(pixel(l.crystal_size + l.crystal_offset.x, top), 0);
    EXPECT_EQ(cell(0, 0).spin_frame, 1);
}

struct SpinCase {
    const char* name;
    std::int32_t detail;
    char piece;
    std::int32_t picked;
    // The turn counter before the draw; -1 means the piece is not turning. The draw shows this
    // frame first and advances afterwards.
    std::int32_t spin_before;
    std::int32_t frame_drawn;
    std::int32_t spin_after;
};

// A turn has 18 frames, 0 to 17. After 17 a picked piece and a crystal start again at 0, while an
// unpicked piece stops at -1. At detail 1 a picked piece shows frame 0 and its counter is left as
// it is.
const SpinCase SPIN_CASES[] = {
    {"a still piece shows frame 0", 3, '0', 0, -1, 0, -1},
    {"a turning piece advances", 2, '0', 1, 5, 5, 6},
    {"a picked piece turns again", 3, '0', 1, 17, 17, 0},
    {"an unpicked piece ends its turn", 2, '0', 0, 17, 17, -1},
    {"detail 1 keeps a picked piece at frame 0", 1, '0', 1, 1, 0, 1},
    {"a crystal turns at every detail", 1, '*', 0, 17, 17, 0},
};

class SpinTest : public CellDrawingTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, FrameAndTurn) {
    const SpinCase& c = GetParam();
    screen->options.detail_level = c.detail;
    fill_set(screen->piece_frames[0], 18, l.piece_size);
    fill_set(screen->crystal_frames, 18, l.crystal_size);
    // Built by hand because the piece comes from the case; the closing zero makes it a string like
    // the other rows.
    const char row[9] = {'-', '-', c.piece, '-', '-', '-', '-', '-', '\0'};
    set_board({"--------", row});
    cell(2, 1).picked = c.picked;
    cell(2, 1).spin_frame = c.spin_before;
    clear_back();
    screen->draw_cell(back.get(), 2, 1, 0, 0);
    EXPECT_EQ(pixel(2 * l.cell_size + 10, corner_y(1) + 10), c.frame_drawn + 1);
    EXPECT_EQ(cell(2, 1).spin_frame, c.spin_after);
}

INSTANTIATE_TEST_SUITE_P(Spin, SpinTest, ::testing::ValuesIn(SPIN_CASES), case_name<SpinCase>);

TEST_F(CellDrawingTest, TheHintedPieceIsLeftToTheHintUnlessItIsACrystal) {
    fill_set(screen->piece_frames[1], 18, l.piece_size);
    fill_set(screen->crystal_frames, 18, l.crystal_size);
    set_board({"1*------"});
    cell(0, 0).spin_frame = 3;
    screen->hint_glow_frame = 0;
    clear_back();
    screen->hint_x = 0;
    screen->hint_y = 0;
    screen->draw_cell(back.get(), 0, 0, 0, 0);
    // While the glow runs, draw_cell leaves out the hinted piece and does not advance its turn, so
    // the counter stays at 3. A crystal in the same position is drawn as usual.
    EXPECT_EQ(pixel(10, corner_y(0) + 10), 0);
    EXPECT_EQ(cell(0, 0).spin_frame, 3);
    screen->hint_x = 1;
    screen->draw_cell(back.get(), 1, 0, 0, 0);
    EXPECT_EQ(pixel(l.cell_size + 10, corner_y(0) + 10), 1);
}

TEST_F(CellDrawingTest, AnEmptyCellDrawsNotEvenItsSelector) {
    screen->selector_image = solid(l.piece_size - 1, l.piece_size, WHITE);
    screen->selector_alpha = solid(l.piece_size - 1, l.piece_size, WHITE);
    set_board({"..------"});
    cell(0, 0).picked = 1;
    clear_back();
    screen->draw_cell(back.get(), 0, 0, 0, 0);
    EXPECT_EQ(pixel(10, corner_y(0) + 10), 0);
    // Shows that the selector does work in this setup, so the blank first cell is due to its being
    // empty.
    cell(1, 0).kind = 0;  // no frames: only the selector shows
    cell(1, 0).picked = 1;
    screen->draw_cell(back.get(), 1, 0, 0, 0);
    EXPECT_EQ(pixel(l.cell_size + 10, corner_y(0) + 10), WHITE);
}

TEST_F(CellDrawingTest, AGlintOnACrystalDrawsNothingAndEndsAfterThirtyFrames) {
    screen->glint_image = solid(32, 32, WHITE);
    for (kit::Surface*& mask : screen->glint_masks) {
        mask = solid(8, 8, WHITE);
    }
    set_board({"*0------"});
    for (std::int32_t x = 0; x < 2; ++x) {
        cell(x, 0).glint_on = 1;
        cell(x, 0).glint_frame = 0;
    }
    clear_back();
    // A glint lasts 30 draws: after 29 it is still on, and the next one switches it off and puts
    // its frame back to 0. The count runs on a crystal too, although no pixel is written.
    for (int f = 0; f < 29; ++f) {
        screen->draw_glint(back.get(), 0, 0);
    }
    EXPECT_EQ(cell(0, 0).glint_on, 1);
    screen->draw_glint(back.get(), 0, 0);
    EXPECT_EQ(cell(0, 0).glint_on, 0);
    EXPECT_EQ(cell(0, 0).glint_frame, 0);
    for (std::int32_t i = 0; i < back->width() * back->height(); ++i) {
        ASSERT_EQ(back->pixels()[i], 0) << "pixel " << i;
    }
    // A piece's glint is centred on its glint point.
    screen->draw_glint(back.get(), 1, 0);
    // The piece's glint is at frame 0 and so uses the first point. The masks are 8 pixels wide, so
    // a centred glint begins 4 pixels left of the point and 4 above it, and the pixel at 5 to the
    // left stays clear.
    const layout::LayoutPoint g = l.glint_points[0];
    EXPECT_EQ(pixel(l.cell_size + g.x - 4, corner_y(0) + g.y - 4), WHITE);
    EXPECT_EQ(pixel(l.cell_size + g.x - 5, corner_y(0) + g.y - 4), 0);
}

TEST_F(CellDrawingTest, TheBombOverlayLoopsItsFifteenFrames) {
    set_board({"A-------"});
    cell(0, 0).bomb_frame = 0;
    std::vector<std::int32_t> frames;
    // The counter is read after each draw: it goes from 1 to 14, returns to 0 on the fifteenth
    // draw, and the sixteenth shows that the loop goes on.
    for (int f = 0; f < 16; ++f) {
        screen->draw_cell(back.get(), 0, 0, 0, 0);
        frames.push_back(cell(0, 0).bomb_frame);
    }
    EXPECT_EQ(frames,
              (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
}

// The counters and the kind are set far outside what drawing uses, below zero as well as above.
// Both draw calls must get through them, and the bomb counter must come back to 0 instead of
// counting on from 1000.
TEST_F(CellDrawingTest, DamagedCountersDrawNothingOutsideTheirTables) {
    set_board({"A*------"});
    cell(0, 0).bomb_frame = 1000;
    cell(0, 0).spin_frame = -7;
    cell(0, 0).glint_on = 1;
    cell(0, 0).glint_frame = 99;
    cell(1, 0).spin_frame = 400;
    cell(2, 0).kind = 55;
    screen->hint_glow_frame = 12;
    screen->hint_x = 0;
    screen->hint_y = 0;
    screen->draw_board(back.get());
    screen->draw_hint_glow(back.get(), 0, 0);
    EXPECT_EQ(cell(0, 0).bomb_frame, 0);
    EXPECT_EQ(cell(0, 0).glint_frame, 0);  // ended, then restarted by the hint
}

}  // namespace
}  // namespace play_test

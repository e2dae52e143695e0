// Many seeded random boards through matching, removal, settling and refill.
#include <cstring>

#include "play_fixture.h"

namespace play_test {
namespace {

using namespace play;

// Does the piece at (x, y) stand in a match? Told from the rules' own words, independently of
// the game's tables: three of a kind in a line, or in the shapes modes three of the four cells
// of a 2x2 square.
bool reference_match_at(const Board& b, GameMode mode, std::int32_t x, std::int32_t y) {
    const std::int32_t k = cell_at(b, x, y).kind;
    if (k == PIECE_EMPTY) {
        return false;
    }
    auto same = [&](std::int32_t cx, std::int32_t cy) {
        return on_board(cx, cy) && cell_at(b, cx, cy).kind == k;
    };
    std::int32_t across = 1;
    std::int32_t down = 1;
    for (std::int32_t i = 1; same(x - i, y); ++i)
        ++across;
    for (std::int32_t i = 1; same(x + i, y); ++i)
        ++across;
    for (std::int32_t i = 1; same(x, y - i); ++i)
        ++down;
    for (std::int32_t i = 1; same(x, y + i); ++i)
        ++down;
    if (across >= 3 || down >= 3) {
        return true;
    }
    if (!is_shapes_mode(mode)) {
        return false;
    }
    for (std::int32_t sx = x - 1; sx <= x; ++sx) {
        for (std::int32_t sy = y - 1; sy <= y; ++sy) {
            if (!on_board(sx, sy) || !on_board(sx + 1, sy + 1)) {
                continue;
            }
            const std::int32_t count =
                same(sx, sy) + same(sx + 1, sy) + same(sx, sy + 1) + same(sx + 1, sy + 1);
            if (count >= 3) {
                return true;
            }
        }
    }
    return false;
}

// Every swap of two neighbouring pieces, tried on a copy.
bool reference_has_move(const Board& b, GameMode mode) {
    for (const BoardCell& c : b) {
        if (c.kind == PIECE_CRYSTAL) {
            return true;
        }
    }
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            const std::int32_t partners[2][2] = {{x + 1, y}, {x, y + 1}};
            for (const auto& p : partners) {
                if (!on_board(p[0], p[1]) || cell_at(b, x, y).kind == PIECE_EMPTY ||
                    cell_at(b, p[0], p[1]).kind == PIECE_EMPTY) {
                    continue;
                }
                Board copy;
                std::memcpy(copy, b, sizeof(Board));
                std::swap(cell_at(copy, x, y).kind, cell_at(copy, p[0], p[1]).kind);
                if (reference_match_at(copy, mode, x, y) ||
                    reference_match_at(copy, mode, p[0], p[1])) {
                    return true;
                }
            }
        }
    }
    return false;
}

class BoardProperty : public PlayTest {
  protected:
    // A random board; one cell in `hole_odds` is left empty (0: none).
    void fill_at_random(Board& b, std::int32_t hole_odds) {
        draw_board(b, {});
        for (BoardCell& c : b) {
            c.kind = plat::random_next() % COLOUR_COUNT;
            c.bomb = plat::random_next() % 12 == 0 ? 1 : 0;
            if (plat::random_next() % 60 == 0) {
                c.kind = PIECE_CRYSTAL;
                c.bomb = 0;
            }
            if (hole_odds > 0 && plat::random_next() % hole_odds == 0) {
                c.kind = PIECE_EMPTY;
                c.bomb = 0;
            }
        }
    }

    // has_any_move must agree with the reference and leave the board exactly as it was.
    void check_moves(Board& b) {
        Board before;
        std::memcpy(before, b, sizeof(Board));
        const std::int32_t found = screen->has_any_move(b);
        ASSERT_EQ(found == 1, reference_has_move(b, screen->mode)) << board_text(b);
        ASSERT_TRUE(same_board(b, before));
        ++seen[found];
    }

    // The removal sequence's work on the flagged pieces, without the animation.
    void take_off_flagged() {
        for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
            for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
                if (cell(x, y).flagged == 1 && screen->resolve_removed_cell(x, y) == 1) {
                    screen->clear_cell(x, y);
                    screen->retire_match_records();
                }
            }
        }
    }

    void check_records() {
        ASSERT_LE(screen->match_count, MATCH_RECORD_COUNT);
        for (std::int32_t r = 0; r < screen->match_count; ++r) {
            const MatchRecord& record = screen->match_records[r];
            ASSERT_GE(record.length, 1);
            ASSERT_LE(record.length, MATCH_GROUP_CELLS);
            for (std::int32_t k = 0; k < record.length; ++k) {
                ASSERT_TRUE(on_board(record_cell(record, k).x, record_cell(record, k).y));
            }
        }
    }

    // Settles and refills a board with holes: no hole is left, and every hole of a column has
    // become one new piece of that column, which is what the fall relies on.
    void settle_and_refill(Board& b) {
        std::int32_t holes[BOARD_SIZE] = {};
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
                holes[x] += cell_at(b, x, y).kind == PIECE_EMPTY ? 1 : 0;
            }
        }
        screen->settle_columns(b);
        check_moves(b);
        screen->refill_with_move(b);
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            std::int32_t fresh = 0;
            for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
                const BoardCell& c = cell_at(b, x, y);
                EXPECT_NE(c.kind, PIECE_EMPTY) << "column " << x << " row " << y;
                fresh += c.is_new;
                // New pieces only ever come in at the top of a column.
                EXPECT_EQ(c.is_new, y < holes[x] ? 1 : 0) << "column " << x << " row " << y;
            }
            EXPECT_EQ(fresh, holes[x]);
        }
        check_moves(b);
    }

    // One cascade step; false when the board holds no match.
    bool cascade_step() {
        if (screen->find_matches() == 0) {
            return false;
        }
        screen->collect_matches();
        check_records();
        take_off_flagged();
        std::memcpy(screen->shadow_board, screen->board, sizeof(Board));
        settle_and_refill(screen->shadow_board);
        std::memcpy(screen->board, screen->shadow_board, sizeof(Board));
        return true;
    }

    std::int32_t seen[2] = {0, 0};
};

TEST_F(BoardProperty, CascadesNeverLeaveAHoleAndMovesAgreeWithEverySwap) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        for (GameMode mode = MODE_ENDLESS_LINES; mode <= MODE_ACTION_SHAPES; ++mode) {
            plat::random_seed(seed * 4 + static_cast<std::uint32_t>(mode));
            screen->mode = mode;
            fill_at_random(screen->board, 0);
            check_moves(screen->board);
            for (std::int32_t step = 0; step < 20 && cascade_step(); ++step) {
            }
            // Sparse boards: few moves, and plenty of triples of holes to plant in.
            for (std::int32_t hole_odds : {2, 3, 5}) {
                fill_at_random(screen->shadow_board, hole_odds);
                check_moves(screen->shadow_board);
                settle_and_refill(screen->shadow_board);
            }
            if (HasFatalFailure() || HasNonfatalFailure()) {
                FAIL() << "seed " << seed << ", mode " << mode;
            }
        }
    }
    // Both answers must have come up, or the comparison proved little.
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[1], 50);
}

}  // namespace
}  // namespace play_test

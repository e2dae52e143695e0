// One board square and the 8x8 grid of them.
#pragma once

#include <cstdint>

namespace play {

constexpr std::int32_t BOARD_SIZE = 8;
constexpr std::int32_t BOARD_CELLS = BOARD_SIZE * BOARD_SIZE;

// Piece kinds: the seven colours are 0 to 6.
constexpr std::int32_t PIECE_EMPTY = -1;
constexpr std::int32_t PIECE_CRYSTAL = 7;
constexpr std::int32_t COLOUR_COUNT = 7;

// A piece's whole record moves with it: swaps, settling and the fall copy all fifteen fields.
struct BoardCell {
    std::int32_t kind;
    std::int32_t flagged;
    std::int32_t removal_frame;
    std::int32_t is_new;
    std::int32_t bomb;
    std::int32_t bomb_frame;
    std::int32_t glint_on;
    std::int32_t glint_frame;
    std::int32_t detonated;
    std::int32_t blast;
    std::int32_t colour_cleared;
    std::int32_t visited;
    std::int32_t value;
    std::int32_t spin_frame;
    std::int32_t picked;
};

// Cell (x, y) is element x + 8y; x is the column, y the row from the top.
using Board = BoardCell[BOARD_CELLS];

inline bool on_board(std::int32_t x, std::int32_t y) {
    return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE;
}

// Side by side in a row or a column; diagonals are no neighbours.
inline bool are_neighbours(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x2;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y2;
    return dx * dx + dy * dy == 1;
}

inline BoardCell& cell_at(Board& board, std::int32_t x, std::int32_t y) {
    return board[x + BOARD_SIZE * y];
}

inline const BoardCell& cell_at(const Board& board, std::int32_t x, std::int32_t y) {
    return board[x + BOARD_SIZE * y];
}

inline bool is_colour(std::int32_t kind) {
    return kind >= 0 && kind < COLOUR_COUNT;
}

}  // namespace play

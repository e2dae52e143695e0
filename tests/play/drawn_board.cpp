/*
 * Turns rows of characters into boards and boards back into characters. Both drawing functions end
 * in fill, which resets a cell before applying its character, so nothing of the cell's earlier
 * state survives. drawn_text draws a scratch board and reads it back, so that an expected drawing
 * and a real board compare as strings. A malformed drawing is reported as a test failure, yet the
 * board is still filled completely.
 */
#include "drawn_board.h"

#include <gtest/gtest.h>
#include <cstring>

namespace play_test {
namespace {

using play::BOARD_SIZE;
using play::BoardCell;

// Frames rest at -1 because 0 is a frame in use: set_from_char gives it to bombs and crystals.
void fresh_cell(BoardCell& cell) {
    cell = BoardCell{};
    cell.removal_frame = -1;
    cell.bomb_frame = -1;
    cell.glint_frame = -1;
    cell.spin_frame = -1;
    cell.value = 1;
}

void set_from_char(BoardCell& cell, char c, std::int32_t x, std::int32_t y) {
    if (c >= '0' && c <= '6') {
        cell.kind = c - '0';
    } else if (c >= 'A' && c <= 'G') {
        cell.kind = c - 'A';
        cell.bomb = 1;
        cell.bomb_frame = 0;
    } else if (c == '*') {
        cell.kind = play::PIECE_CRYSTAL;
        cell.spin_frame = 0;
    } else if (c == '.') {
        cell.kind = play::PIECE_EMPTY;
    } else {
        // An unknown character fails the test but still leaves background, so the cell is never
        // half set.
        if (c != '-') {
            ADD_FAILURE() << "unknown board character '" << c << "'";
        }
        cell.kind = background_kind(x, y);
    }
}

char char_of(const BoardCell& cell) {
    if (cell.kind == play::PIECE_EMPTY) {
        return '.';
    }
    if (cell.kind == play::PIECE_CRYSTAL) {
        return '*';
    }
    // Shown as '?', which no drawing reads back as, so a comparison with drawn_text fails.
    if (cell.kind < 0 || cell.kind > 6) {
        return '?';
    }
    return static_cast<char>(cell.bomb == 1 ? 'A' + cell.kind : '0' + cell.kind);
}

// The result has eight characters whatever comes in, which fill relies on when it indexes the row.
const char* checked_row(const char* row, std::int32_t y) {
    if (row == nullptr) {
        return "--------";
    }
    if (std::strlen(row) != static_cast<std::size_t>(BOARD_SIZE)) {
        ADD_FAILURE() << "board row " << y << " is not eight characters: \"" << row << "\"";
        return "--------";
    }
    return row;
}

void fill(play::Board& board, const char* const* rows) {
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        const char* row = checked_row(rows[y], y);
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            BoardCell& cell = play::cell_at(board, x, y);
            fresh_cell(cell);
            set_from_char(cell, row[x], x, y);
        }
    }
}

}  // namespace

// Even rows alternate 3 and 4, odd rows 5 and 6; (1, 1) gives 3 + 1 + 2 = 6.
std::int32_t background_kind(std::int32_t x, std::int32_t y) {
    return 3 + x % 2 + 2 * (y % 2);
}

void draw_board(play::Board& board, std::initializer_list<const char*> rows) {
    if (rows.size() > static_cast<std::size_t>(BOARD_SIZE)) {
        ADD_FAILURE() << "a board has eight rows";
    }
    // Rows not given stay null and become background; rows past the eighth are dropped.
    const char* all[BOARD_SIZE] = {};
    std::int32_t y = 0;
    for (const char* row : rows) {
        if (y < BOARD_SIZE) {
            all[y++] = row;
        }
    }
    fill(board, all);
}

void draw_rows(play::Board& board, const char* const (&rows)[BOARD_SIZE]) {
    fill(board, rows);
}

std::string board_text(const play::Board& board) {
    std::string text;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            text += char_of(play::cell_at(board, x, y));
        }
        text += '\n';
    }
    return text;
}

std::string drawn_text(std::initializer_list<const char*> rows) {
    play::Board board;
    draw_board(board, rows);
    return board_text(board);
}

std::string field_text(const play::Board& board, std::int32_t play::BoardCell::*field) {
    std::string text;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < BOARD_SIZE; ++x) {
            text += play::cell_at(board, x, y).*field == 1 ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

std::string mask_text(std::initializer_list<const char*> rows) {
    std::string text;
    for (std::int32_t y = 0; y < BOARD_SIZE; ++y) {
        const char* row = static_cast<std::size_t>(y) < rows.size() ? rows.begin()[y] : "........";
        text += row;
        text += '\n';
    }
    return text;
}

// Compares whole cells, so a differing frame counts even where board_text reads the same.
bool same_board(const play::Board& a, const play::Board& b) {
    return std::memcmp(a, b, sizeof(play::Board)) == 0;
}

}  // namespace play_test

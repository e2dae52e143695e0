// Boards drawn as rows of characters, so that a test shows the position it sets up.
//   '0'-'6'  a piece of that colour        'A'-'G'  a bomb of colour 0-6
//   '*'      a crystal                     '.'      an empty cell
//   '-'      the quiet background: colours 3 to 6 in a 2x2 pattern that holds no match and
//            offers no move, in any mode, so only the drawn pieces take part
// Rows are eight characters; rows left out are background.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "play/board.h"

namespace play_test {

std::int32_t background_kind(std::int32_t x, std::int32_t y);

// Every field is set as on a freshly built board, then the drawn kind and bomb flag.
void draw_board(play::Board& board, std::initializer_list<const char*> rows);
// The same from a table's rows; a null row is background.
void draw_rows(play::Board& board, const char* const (&rows)[play::BOARD_SIZE]);

// The kinds and bombs of a board, one line per row, in the characters above ('-' never).
std::string board_text(const play::Board& board);

// The same drawing read back: what the board should hold.
std::string drawn_text(std::initializer_list<const char*> rows);

// One character per cell: '#' where `field` of the cell is 1, '.' elsewhere.
std::string field_text(const play::Board& board, std::int32_t play::BoardCell::*field);

// Rows of a mask, joined the way field_text writes them.
std::string mask_text(std::initializer_list<const char*> rows);

bool same_board(const play::Board& a, const play::Board& b);

}  // namespace play_test

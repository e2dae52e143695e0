/*
 * Builds the bytes of a settings file that holds a saved game for the first mode, and reads such a
 * file back. first_settings writes the values at the store's offsets and the saved_ functions read
 * them from the same places, so both sides must change together. first_move takes the board from
 * saved_kinds and tries swaps on copies of it until in_line finds a line. Cells lie row by row:
 * column x of row y is at x + 8 * y.
 */
#include "tests/desktop/saved_game.h"

#include <utility>

#include "shell/settings_store.h"

namespace desktop_test {
namespace {

constexpr std::size_t GAME = shell::SAVED_GAMES_OFFSET;  // the first mode's
constexpr std::size_t PROGRESS = GAME + shell::SAVED_PROGRESS_OFFSET;

// No three of a colour in a line; six swaps make one.
const char* const BOARD[8] = {"42244534", "36156215", "14410512", "66334421",
                              "42064565", "06240141", "50464466", "51535356"};

bool colour(std::int32_t kind) {
    return kind >= 0 && kind < 7;
}

// Counts the piece itself and then the equal ones next to it in both directions, first along the
// row and then down the column. In a row 4 4 4 2, asked at the middle 4, n goes from 1 to 2 on the
// left and to 3 on the right.
bool in_line(const std::vector<std::int32_t>& k, int x, int y) {
    const std::int32_t c = k[static_cast<std::size_t>(x + 8 * y)];
    if (!colour(c)) {
        return false;
    }
    for (const auto& d : {std::pair<int, int>{1, 0}, std::pair<int, int>{0, 1}}) {
        int n = 1;
        for (int sign = -1; sign <= 1; sign += 2) {
            int cx = x + sign * d.first;
            int cy = y + sign * d.second;
            while (cx >= 0 && cx < 8 && cy >= 0 && cy < 8 &&
                   k[static_cast<std::size_t>(cx + 8 * cy)] == c) {
                ++n;
                cx += sign * d.first;
                cy += sign * d.second;
            }
        }
        if (n >= 3) {
            return true;
        }
    }
    return false;
}

}  // namespace

Bytes first_settings(std::int32_t tap_mode, std::int32_t resume_mode) {
    // Whatever is not written below stays zero.
    Bytes file(shell::SETTINGS_FILE_SIZE, 0);
    const std::int32_t options[4] = {3, 2, tap_mode, 1};  // sound, music, tap mode, detail
    for (std::size_t i = 0; i < 4; ++i) {
        put_le32(&file, shell::OPTIONS_OFFSET + 4 * i, options[i]);
    }
    put_le32(&file, shell::BEST_SCORES_OFFSET, 500);
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            put_le32(&file, GAME + shell::SAVED_CELL_SIZE * (x + 8 * y), BOARD[y][x] - '0');
        }
    }
    // Level 1 with a target far off, so that no level ends on the way.
    const std::int32_t progress[6] = {1, 0, 1000000, 0, 1000000, 1000000};
    for (std::size_t i = 0; i < 6; ++i) {
        put_le32(&file, PROGRESS + 4 * i, progress[i]);
    }
    for (std::size_t mode = 0; mode < 4; ++mode) {
        put_le32(&file, shell::HELP_SHOWN_OFFSET + 4 * mode, 1);
    }
    put_le32(&file, shell::RESUME_MODE_OFFSET, resume_mode);
    return file;
}

// The second progress value, which first_settings starts at 0.
std::int32_t saved_score(const Bytes& settings) {
    return le32(settings, PROGRESS + 4);
}

// The third of the four options, hence 8 bytes in.
std::int32_t saved_tap_mode(const Bytes& settings) {
    return le32(settings, shell::OPTIONS_OFFSET + 8);
}

std::vector<std::int32_t> saved_kinds(const Bytes& settings) {
    std::vector<std::int32_t> kinds;
    for (std::size_t cell = 0; cell < 64; ++cell) {
        kinds.push_back(le32(settings, GAME + shell::SAVED_CELL_SIZE * cell));
    }
    return kinds;
}

// Tries the right-hand and then the lower neighbour of each cell, so a pair is met once. On the
// board of first_settings the first hit is (6,3)-(7,3): it brings a 1 into column 6 under the 1s
// of rows 1 and 2. With no such swap the result is false and *move is left alone.
bool first_move(const Bytes& settings, Move* move) {
    const std::vector<std::int32_t> kinds = saved_kinds(settings);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            for (const auto& d : {std::pair<int, int>{1, 0}, std::pair<int, int>{0, 1}}) {
                const int x2 = x + d.first;
                const int y2 = y + d.second;
                if (x2 > 7 || y2 > 7) {
                    continue;
                }
                std::vector<std::int32_t> k = kinds;
                std::swap(k[static_cast<std::size_t>(x + 8 * y)],
                          k[static_cast<std::size_t>(x2 + 8 * y2)]);
                // Both pieces must be plain colours, and either of them may be the one that
                // completes the line.
                if (colour(k[static_cast<std::size_t>(x + 8 * y)]) &&
                    colour(k[static_cast<std::size_t>(x2 + 8 * y2)]) &&
                    (in_line(k, x, y) || in_line(k, x2, y2))) {
                    *move = {x, y, x2, y2};
                    return true;
                }
            }
        }
    }
    return false;
}

std::string to_string(const Move& move) {
    return "(" + std::to_string(move.x1) + "," + std::to_string(move.y1) + ")-(" +
           std::to_string(move.x2) + "," + std::to_string(move.y2) + ")";
}

}  // namespace desktop_test

// The whole game, headless over the generated data files, as the play screen sees it: a game
// named in korvanes.cfg comes back at start, takes the frames, and is in the file at the end;
// a file of any bytes starts a playable screen and comes back as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "play/game_screen.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "shell/settings_store.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

namespace test = plat::test;
using namespace play;

constexpr std::int32_t S32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t S32_MIN = std::numeric_limits<std::int32_t>::min();

std::size_t game_offset(std::int32_t mode) {
    return shell::SAVED_GAMES_OFFSET + shell::SAVED_GAME_SIZE * static_cast<std::size_t>(mode - 1);
}
std::size_t cell_offset(std::int32_t mode, std::int32_t x, std::int32_t y) {
    return game_offset(mode) + 8 * static_cast<std::size_t>(x + 8 * y);
}
std::size_t progress_offset(std::int32_t mode, std::int32_t k) {
    return game_offset(mode) + shell::SAVED_PROGRESS_OFFSET + 4 * static_cast<std::size_t>(k);
}
std::size_t best_offset(std::int32_t mode) {
    return shell::BEST_SCORES_OFFSET + 4 * static_cast<std::size_t>(mode - 1);
}

// The game, watching each frame that it hands to the play screen.
class WatchedGame : public shell::GameApp {
  public:
    WatchedGame() : GameApp(shell::game_config(plat::program_instance())) {}

    kit::Result step_frame(kit::Surface* back_buffer, std::uint32_t flags) override {
        const bool to_play = running_ != 0 && !menu_is_active();
        const kit::Result result = GameApp::step_frame(back_buffer, flags);
        if (to_play) {
            ++play_frames;
            const GameScreen& s = *game_screen();
            const std::int32_t bar = layout::game_layout().bar_width;
            divisors_ok = divisors_ok && s.level_target / bar >= 1 && s.time_capacity / bar >= 1;
            for (const BoardCell& cell : s.board) {
                kinds_ok = kinds_ok && cell.kind >= PIECE_EMPTY && cell.kind <= PIECE_CRYSTAL;
            }
            if (on_play_frame) {
                on_play_frame(*this, play_frames);
            }
        }
        return result;
    }

    // The game as the screen held it when it was saved, in the file's order of words.
    void store_saved_progress(std::int32_t mode, const GameProgress& progress) override {
        GameApp::store_saved_progress(mode, progress);
        saved.clear();
        for (const BoardCell& cell : game_screen()->board) {
            saved.push_back(cell.kind);
            saved.push_back(cell.bomb);
        }
        for (auto field : PROGRESS_FIELDS) {
            saved.push_back(progress.*field);
        }
    }

    int play_frames = 0;
    bool divisors_ok = true;
    bool kinds_ok = true;
    std::function<void(WatchedGame&, int)> on_play_frame;
    std::vector<std::int32_t> saved;
};

class PlayRun : public ProgramFolder {
  protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
            std::filesystem::create_symlink(std::string(KORV_VGA_DATA_DIR) + "/" + name,
                                            path_of(name));
        }
    }

    // Runs the game on the settings file until it is closed after 150 frames; the file must
    // have been written again at exit (which only a run that wrote no file before can tell:
    // the file system may hand the freed number out again).
    Bytes run_on(const Bytes& settings, WatchedGame* game, bool saves_during_play = false) {
        write_file(settings_path(), settings);
        const ino_t written_by_test = inode_of(settings_path());
        test::reset();
        test::set_run_limits(400, 120000);
        test::at_flip(150, test::close_request());
        EXPECT_EQ(game->run(), kit::S_OK);
        EXPECT_FALSE(test::run_limit_reached());
        if (!saves_during_play) {
            EXPECT_NE(inode_of(settings_path()), written_by_test);
        }
        return read_file(settings_path());
    }

    static ino_t inode_of(const std::string& path) {
        struct stat info = {};
        stat(path.c_str(), &info);
        return info.st_ino;
    }
};

// Options, a best score, and a mode-2 game at level 2 with a crystal and two bombs.
Bytes saved_game_file() {
    Bytes image(shell::SETTINGS_FILE_SIZE);
    const std::int32_t options[] = {3, 0, 2, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        put_le32(&image, shell::OPTIONS_OFFSET + 4 * k, options[k]);
    }
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const std::int32_t kind = x == 4 && y == 4 ? PIECE_CRYSTAL : (x * 3 + y * 5) % 7;
            put_le32(&image, cell_offset(2, x, y), kind);
            put_le32(&image, cell_offset(2, x, y) + 4, (x == 1 && y == 6) || (x == 7) ? 1 : 0);
        }
    }
    const std::int32_t progress[] = {2, 7000, 12000, 3000, 5000000, 2000000};
    for (std::int32_t k = 0; k < 6; ++k) {
        put_le32(&image, progress_offset(2, k), progress[k]);
    }
    put_le32(&image, best_offset(2), 9000);
    put_le32(&image, shell::RESUME_MODE_OFFSET, 2);
    return image;
}

TEST_F(PlayRun, AGameNamedForResumptionTakesTheFramesAndIsWrittenBack) {
    const Bytes file = saved_game_file();
    WatchedGame game;
    std::vector<std::int32_t> seen;  // state, sequence, message, mode, level, target, best
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> bombs;
    game.on_play_frame = [&](WatchedGame& g, int) {
        const GameScreen& s = *g.game_screen();
        seen = {s.state, s.sequence, s.message, s.mode, s.level, s.level_target, s.best_score[1]};
        kinds.clear();
        bombs.clear();
        for (const BoardCell& cell : s.board) {
            kinds.push_back(cell.kind);
            bombs.push_back(cell.bomb);
        }
    };
    EXPECT_EQ(run_on(file, &game), file) << "the game held, byte for byte";
    EXPECT_GT(game.play_frames, 50);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{STATE_BUSY, SEQ_MESSAGE, MSG_RESUME_OR_MENU,
                                               MODE_ACTION_LINES, 2, 12000, 9000}));
    ASSERT_EQ(kinds.size(), 64u);
    for (std::int32_t i = 0; i < 64; ++i) {
        EXPECT_EQ(kinds[i], le32(file, cell_offset(2, i % 8, i / 8))) << i;
        EXPECT_EQ(bombs[i], le32(file, cell_offset(2, i % 8, i / 8) + 4)) << i;
    }
}

// As the menu button saves: the file holds the game the moment it is saved, and still at exit.
TEST_F(PlayRun, ASavedGameIsInTheFileAtOnce) {
    const Bytes file = saved_game_file();
    WatchedGame game;
    Bytes at_save;
    game.on_play_frame = [&](WatchedGame& g, int frame) {
        if (frame == 10) {
            GameScreen& s = *g.game_screen();
            s.score = 12345;
            play::cell_at(s.board, 0, 0).kind = PIECE_CRYSTAL;
            s.save_game();
            at_save = read_file(settings_path());
        }
    };
    const Bytes after = run_on(file, &game, true);
    Bytes expected = file;
    put_le32(&expected, progress_offset(2, 1), 12345);
    put_le32(&expected, best_offset(2), 12345);
    put_le32(&expected, cell_offset(2, 0, 0), PIECE_CRYSTAL);
    EXPECT_EQ(at_save, expected);
    EXPECT_EQ(after, expected);
}

// Closing the window is how a desktop player quits: the game in play is kept as the exit box's
// YES keeps it, whatever the screen shows, and a lost game keeps only its best score.
TEST_F(PlayRun, ClosingTheWindowKeepsTheGameInPlay) {
    const Bytes file = saved_game_file();  // a mode-2 game, best 9000
    struct Case {
        const char* what;
        std::function<void(GameScreen&)> set;
        bool lost;
    };
    const auto box = [](MessageKind kind) {
        return [kind](GameScreen& s) {
            s.message = kind;
            s.sequence = SEQ_MESSAGE;
            s.state = STATE_BUSY;
        };
    };
    const Case cases[] = {
        {"ready", [](GameScreen&) {}, false},
        {"the help page", [](GameScreen& s) { s.state = STATE_HELP; }, false},
        {"the exit box", box(MSG_CONFIRM_EXIT), false},
        {"pieces on their way",
         [](GameScreen& s) {
             for (std::int32_t x = 0; x < 3; ++x) {
                 play::cell_at(s.board, x, 0).kind = 5;
             }
             ASSERT_NE(s.find_matches(), 0);
             s.collect_matches();
             s.sequence = SEQ_REMOVE;
             s.sequence_frame = 0;
             s.state = STATE_BUSY;
         },
         false},
        {"the game-over box", box(MSG_GAME_OVER), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchedGame game;
        std::int32_t score_at_close = 0;
        game.on_play_frame = [&](WatchedGame& g, int frame) {
            GameScreen& s = *g.game_screen();
            if (frame == 5) {
                s.answer_message_box(MSG_RESUME_OR_MENU, 0);  // continue
                s.score = 12000;                              // above the best
                c.set(s);
                score_at_close = s.score;
                test::post_now(test::close_request());
            }
        };
        const Bytes after = run_on(file, &game, true);
        Bytes expected = file;
        put_le32(&expected, best_offset(2), score_at_close);
        if (c.lost) {
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(game_offset(2)),
                      expected.begin() + static_cast<std::ptrdiff_t>(game_offset(3)), 0);
            put_le32(&expected, shell::RESUME_MODE_OFFSET, 0);
            EXPECT_TRUE(game.saved.empty());
        } else {
            ASSERT_EQ(game.saved.size(), 134u);
            for (std::size_t i = 0; i < game.saved.size(); ++i) {
                put_le32(&expected, game_offset(2) + 4 * i, game.saved[i]);
            }
            for (std::size_t i = 0; i < 128; i += 2) {
                EXPECT_TRUE(game.saved[i] >= 0 && game.saved[i] <= PIECE_CRYSTAL)
                    << "the game is saved at rest, with no hole in its board";
            }
            put_le32(&expected, best_offset(2), std::max(score_at_close, game.saved[129]));
        }
        EXPECT_EQ(after, expected);
    }
}

// A mode named for resumption whose game was discarded (all its cells zero) resumes nothing:
// the menu comes, not a board of one colour that is over at once.
TEST_F(PlayRun, AModeNamedWithoutASavedGameLeavesTheMenu) {
    Bytes file = saved_game_file();
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(game_offset(2)),
              file.begin() + static_cast<std::ptrdiff_t>(game_offset(3)), 0);
    WatchedGame game;
    EXPECT_EQ(run_on(file, &game), file);
    EXPECT_EQ(game.play_frames, 0);
}

struct BadFile {
    const char* name;
    std::function<void(Bytes*)> damage;
};

void fill_random(Bytes* image, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& byte : *image) {
        byte = static_cast<std::uint8_t>(random());
    }
}

// A game of mode m, named for resumption: a board of colours and a progress of six values.
std::function<void(Bytes*)> progress_of(std::int32_t m, std::vector<std::int32_t> values) {
    return [m, values](Bytes* image) {
        for (std::int32_t i = 0; i < 64; ++i) {
            put_le32(image, cell_offset(m, i % 8, i / 8), (i * 3 + i / 8) % 7);
        }
        for (std::int32_t k = 0; k < 6; ++k) {
            put_le32(image, progress_offset(m, k), values[k]);
        }
        put_le32(image, shell::RESUME_MODE_OFFSET, m);
    };
}

const BadFile BAD_FILES[] = {
    {"random bytes, mode 1",
     [](Bytes* f) {
         fill_random(f, 11);
         put_le32(f, shell::RESUME_MODE_OFFSET, 1);
     }},
    {"random bytes, mode 2, and a tail",
     [](Bytes* f) {
         f->resize(f->size() + 29);
         fill_random(f, 12);
         put_le32(f, shell::RESUME_MODE_OFFSET, 2);
     }},
    {"random bytes, mode 3",
     [](Bytes* f) {
         fill_random(f, 13);
         put_le32(f, shell::RESUME_MODE_OFFSET, 3);
     }},
    {"random bytes, mode 4",
     [](Bytes* f) {
         fill_random(f, 14);
         put_le32(f, shell::RESUME_MODE_OFFSET, 4);
     }},
    {"all ones",
     [](Bytes* f) {
         std::fill(f->begin(), f->end(), 0xFF);
         put_le32(f, shell::RESUME_MODE_OFFSET, 4);
     }},
    {"level 0", progress_of(1, {0, 10, 5500, 10, 2500000, 1000})},
    {"negative level", progress_of(2, {-3, 10, 5500, 10, 2500000, 1000})},
    {"target 0", progress_of(1, {1, 10, 0, 10, 2500000, 1000})},
    {"target below the bar", progress_of(3, {1, 10, 479, 10, 5000000, 1000})},
    {"capacity below the bar", progress_of(2, {1, 10, 5500, 10, 1, 1000})},
    {"negative target and capacity", progress_of(4, {2, 10, -500, 10, -481, 1000})},
    {"highest values", progress_of(3, {S32_MAX, S32_MAX, S32_MAX, S32_MAX, S32_MAX, S32_MAX})},
    {"lowest values", progress_of(4, {S32_MIN, S32_MIN, S32_MIN, S32_MIN, S32_MIN, S32_MIN})},
    {"kinds out of range",
     [](Bytes* f) {
         progress_of(1, {1, 0, 5500, 0, 2500000, 1250000})(f);
         for (std::int32_t i = 0; i < 64; ++i) {
             const std::int32_t kinds[] = {99, -7, 8, S32_MIN, S32_MAX, -1, 7, 3};
             put_le32(f, cell_offset(1, i % 8, i / 8), kinds[i % 8]);
             put_le32(f, cell_offset(1, i % 8, i / 8) + 4, i * 977);
         }
     }},
};

// Whatever a file holds, the resumed game gets frames with a bar that can be divided, on a
// board of kinds that exist, and the file comes back as it was: nothing was changed. Only a
// game that the file holds as lost already (its bar run out) ends at the close as a lost game
// does: its best score kept, the game gone.
TEST_F(PlayRun, AnyFileStartsAPlayableGameAndComesBackUnchanged) {
    for (const BadFile& bad : BAD_FILES) {
        SCOPED_TRACE(bad.name);
        Bytes file(shell::SETTINGS_FILE_SIZE);
        bad.damage(&file);
        const std::int32_t mode = le32(file, shell::RESUME_MODE_OFFSET);
        WatchedGame game;
        bool lost = false;
        std::int32_t score = 0;
        game.on_play_frame = [&](WatchedGame& g, int) {
            const GameScreen& s = *g.game_screen();
            lost = s.state == STATE_BUSY && s.sequence == SEQ_MESSAGE && s.message == MSG_GAME_OVER;
            score = s.score;
        };
        const Bytes after = run_on(file, &game);
        Bytes expected = file;
        if (lost) {
            put_le32(&expected, best_offset(mode), std::max(le32(file, best_offset(mode)), score));
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(game_offset(mode)),
                      expected.begin() + static_cast<std::ptrdiff_t>(game_offset(mode + 1)), 0);
            put_le32(&expected, shell::RESUME_MODE_OFFSET, 0);
        }
        EXPECT_EQ(after, expected) << (lost ? "lost at once" : "still in play");
        EXPECT_GT(game.play_frames, 50);
        EXPECT_TRUE(game.divisors_ok);
        EXPECT_TRUE(game.kinds_ok);
    }
}

// A damaged game saved again changes only its own mode's game and best score.
TEST_F(PlayRun, ADamagedGameSavedAgainChangesNothingElse) {
    for (const BadFile& bad : BAD_FILES) {
        SCOPED_TRACE(bad.name);
        Bytes file(shell::SETTINGS_FILE_SIZE);
        bad.damage(&file);
        const std::int32_t mode = le32(file, shell::RESUME_MODE_OFFSET);
        WatchedGame game;
        std::vector<std::int32_t> progress;
        Bytes after;  // as the save left it: a game lost at once is discarded at the close
        game.on_play_frame = [&](WatchedGame& g, int frame) {
            if (frame == 5) {
                const GameScreen& s = *g.game_screen();
                progress = {s.level,          s.score,         s.level_target,
                            s.level_progress, s.time_capacity, s.time_left};
                g.game_screen()->save_game();
                after = read_file(settings_path());
            }
        };
        run_on(file, &game, true);
        ASSERT_EQ(after.size(), file.size());
        for (std::size_t i = 0; i < file.size(); ++i) {
            const bool own = (i >= game_offset(mode) && i < game_offset(mode + 1)) ||
                             (i >= best_offset(mode) && i < best_offset(mode) + 4);
            if (!own) {
                ASSERT_EQ(after[i], file[i]) << "byte " << i;
            }
        }
        ASSERT_EQ(progress.size(), 6u);
        for (std::int32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(le32(after, progress_offset(mode, k)), progress[k]) << k;
        }
        const std::int32_t bar = layout::game_layout().bar_width;
        EXPECT_GE(le32(after, progress_offset(mode, 0)), 1);
        EXPECT_GE(le32(after, progress_offset(mode, 2)), bar);
        EXPECT_GE(le32(after, progress_offset(mode, 4)), bar);
    }
}

}  // namespace
}  // namespace korv_test

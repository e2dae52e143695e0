// The settings bridge of the application: what the screens store and fetch reaches the store
// unchanged, what is applied reaches the play screen, and the file is the one beside the program.
#include <gtest/gtest.h>

#include <memory>

#include "play/game_screen.h"
#include "shell/game_app.h"
#include "shell/settings_store.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

// Value-initialised first, so that every field not set here is zero or empty. The constructor of
// each application under test takes the result.
shell::AppConfig bridge_config() {
    shell::AppConfig config = {};
    config.title = u"Tolva Korvanes";
    config.frame_rate = 23;
    return config;
}

// An application holding only a settings store and a play screen, as after its create hook.
class BridgeApp : public shell::GameApp {
  public:
    // Builds only the two parts the bridge connects, without running the application's start-up.
    // The fetches and stores need settings_, the apply calls need game_screen_.
    BridgeApp() : shell::GameApp(bridge_config()) {
        settings_ = std::make_unique<shell::SettingsStore>();
        game_screen_ = std::make_unique<play::GameScreen>();
    }
    // Does nothing, so the tests make no sound and need no audio.
    void play_effect(std::int32_t) override {}
    // Gives the tests a public way to call the resume step, whose result tells whether a game was
    // handed over.
    bool resume() { return resume_saved_game(); }
    // Returns a reference into the play screen's own board, so a test can prepare a cell and later
    // see what the bridge wrote there.
    play::BoardCell& cell(std::int32_t x, std::int32_t y) {
        return play::cell_at(game_screen_->board, x, y);
    }
};

using Bridge = ProgramFolder;

TEST_F(Bridge, StoredValuesComeBackThroughTheFetches) {
    BridgeApp app;
    // Four different values, so that two options exchanged on the way in or out would show.
    app.store_options(5, 0, 3, 1);
    std::int32_t v[4] = {};
    app.fetch_options(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ((std::vector<std::int32_t>(v, v + 4)), (std::vector<std::int32_t>{5, 0, 3, 1}));

    app.store_best_score(3, 9000);
    EXPECT_EQ(app.fetch_best_score(3), 9000);
    // A score stored for one mode must not appear under another.
    EXPECT_EQ(app.fetch_best_score(2), 0);

    EXPECT_EQ(app.has_saved_board(4), 0);
    // Column and row differ in both cells. Reading back (1,7) would fail if they were exchanged
    // somewhere between storing and fetching.
    app.store_saved_cell(4, 6, 2, 7, 0);
    app.store_saved_cell(4, 1, 7, 3, 1);
    const play::GameProgress progress = {3, 4000, 26000, 1200, 7500000, 3000000};
    app.store_saved_progress(4, progress);
    EXPECT_EQ(app.has_saved_board(4), 1);
    // -9 is neither a piece kind nor a bomb flag, so it shows if the fetch leaves an output
    // unwritten.
    std::int32_t kind = -9;
    std::int32_t bomb = -9;
    app.fetch_saved_cell(4, 1, 7, &kind, &bomb);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(bomb, 1);
    play::GameProgress back = {};
    app.fetch_saved_progress(4, &back);
    EXPECT_EQ(back, progress);
    app.discard_saved_game(4);
    // Discarding has to take away the cells too, since has_saved_board answers by them and not by
    // the progress.
    EXPECT_EQ(app.has_saved_board(4), 0);

    EXPECT_EQ(app.fetch_help_shown(1), 0);
    app.store_help_shown(1);
    EXPECT_EQ(app.fetch_help_shown(1), 1);
    app.store_resume_mode(2);
    EXPECT_EQ(app.fetch_resume_mode(), 2);
}

TEST_F(Bridge, SavedCellOfNoModeIsKindZeroWithoutBomb) {
    BridgeApp app;
    // The nearest values on either side of the valid modes 1 to 4.
    for (std::int32_t mode : {0, 5}) {
        std::int32_t kind = -9;
        std::int32_t bomb = -9;
        app.fetch_saved_cell(mode, 2, 2, &kind, &bomb);
        EXPECT_EQ(kind, 0) << mode;
        EXPECT_EQ(bomb, 0) << mode;
        // No mode counts as already shown. An answer of 0 would make the intro open a help page
        // for it.
        EXPECT_EQ(app.fetch_help_shown(mode), 1) << mode;
    }
}

TEST_F(Bridge, SettingsFileIsTheOneBesideTheProgram) {
    BridgeApp app;
    app.store_best_score(1, 321);
    // 0 means success here; an application without a store gets 1 from the same call.
    EXPECT_EQ(app.save_settings(), 0);
    ASSERT_TRUE(exists(settings_path()));
    // Reads the bytes directly, which fixes the place and the little-endian form of this score. A
    // round trip through the store alone would not notice a changed layout.
    EXPECT_EQ(le32(read_file(settings_path()), 271), 321);

    // A second application with a store of its own, so 321 can only have come from the file.
    BridgeApp later;
    EXPECT_EQ(later.load_settings(), 0);
    EXPECT_EQ(later.fetch_best_score(1), 321);
}

TEST_F(Bridge, AppliedValuesReachThePlayScreen) {
    BridgeApp app;
    play::GameScreen& screen = *app.game_screen();
    app.apply_options(1, 2, 3, 1);
    EXPECT_EQ(screen.options.sound_level, 1);
    EXPECT_EQ(screen.options.music_level, 2);
    EXPECT_EQ(screen.options.tap_mode, 3);
    EXPECT_EQ(screen.options.detail_level, 1);

    // Modes count from 1 and the array from 0, so the score of mode 2 lands in slot 1.
    app.apply_best_score(2, 777);
    // Modes 0 and -1 would index before the array and 5 just past its four entries, so all three
    // have to be refused before anything is written.
    for (std::int32_t mode : {0, 5, -1}) {
        app.apply_best_score(mode, 1);  // no such mode: dropped
    }
    EXPECT_EQ((std::vector<std::int32_t>(screen.best_score, screen.best_score + 4)),
              (std::vector<std::int32_t>{0, 777, 0, 0}));

    // Six different values, so each field of the progress can be traced to the screen member it
    // must reach.
    const play::GameProgress progress = {5, 123, 75000, 40, 12500000, 6000000};
    app.apply_saved_progress(9, progress);  // the mode is not passed on
    EXPECT_EQ(screen.level, 5);
    EXPECT_EQ(screen.score, 123);
    EXPECT_EQ(screen.level_target, 75000);
    EXPECT_EQ(screen.level_progress, 40);
    EXPECT_EQ(screen.time_capacity, 12500000);
    EXPECT_EQ(screen.time_left, 6000000);
}

TEST_F(Bridge, RestoredCellsTakeTheirKindBombAndStartingFrames) {
    // The first numbers are what was saved, the others what the cell must hold afterwards. Kinds
    // from -1 to 7 are accepted, 7 being the crystal. With any other kind the whole record is
    // dropped, its bomb flag included: 42 with a bomb leaves the built piece of kind 4 without
    // one.
    struct Case {
        const char* what;
        std::int32_t kind, bomb;
        std::int32_t expected_kind, expected_bomb, spin_frame, bomb_frame;
    };
    // The built piece: kind 4, no bomb, frames -1.
    const Case cases[] = {
        {"plain piece", 2, 0, 2, 0, -1, -1},
        {"crystal spins from its first frame", 7, 0, 7, 0, 0, -1},
        {"bomb overlay from its first frame", 5, 1, 5, 1, -1, 0},
        {"empty cell", -1, 0, -1, 0, -1, -1},
        {"bomb flag other than 1", 3, 6, 3, 1, -1, 0},
        {"bomb on a crystal", 7, 1, 7, 0, 0, -1},
        {"kind no piece has", 42, 1, 4, 0, -1, -1},
        {"kind below empty", -2, 0, 4, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new application for each case, so that no cell written by an earlier one can hide a
        // miss.
        BridgeApp app;
        play::BoardCell& cell = app.cell(3, 6);
        // Stands for the piece the board builder would have left there; the saved cell is applied
        // on top of it.
        cell = {};
        cell.kind = 4;
        cell.spin_frame = -1;
        cell.bomb_frame = -1;
        cell.removal_frame = -1;
        app.apply_saved_cell(1, 3, 6, c.kind, c.bomb);
        EXPECT_EQ(cell.kind, c.expected_kind);
        // Any flag other than 0 becomes 1 on a plain piece, so 6 is stored as 1. A crystal never
        // takes a bomb, so 7 with 1 ends as 7 with 0.
        EXPECT_EQ(cell.bomb, c.expected_bomb);
        EXPECT_EQ(cell.spin_frame, c.spin_frame);
        EXPECT_EQ(cell.bomb_frame, c.bomb_frame);
        EXPECT_EQ(cell.removal_frame, -1);  // the build's other fields stay
        // The neighbour still has the value of a new screen, so only the named cell was written.
        EXPECT_EQ(app.cell(2, 6).kind, 0);
    }
    BridgeApp app;
    // The board is stored row by row, so (8,0) would be index 8, the cell (0,1), and (0,-1) would
    // lie before the array. Each coordinate needs its own check, and the whole board is searched
    // for a stray write.
    app.apply_saved_cell(1, 8, 0, 3, 0);  // off the board: nothing is written
    app.apply_saved_cell(1, 0, -1, 3, 0);
    for (std::int32_t i = 0; i < 64; ++i) {
        EXPECT_EQ(app.game_screen()->board[i].kind, 0);
    }
}

TEST_F(Bridge, GameNamedForResumptionIsHandedToThePlayScreen) {
    BridgeApp app;
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // The kinds stay within 0 to 6 because a bomb saved on a crystal would be dropped, and
            // the diagonal carries bombs that must all come back.
            app.store_saved_cell(3, x, y, (x + y) % 7, x == y ? 1 : 0);
        }
    }
    const play::GameProgress progress = {2, 5000, 24000, 100, 10000000, 4000000};
    app.store_saved_progress(3, progress);
    app.store_best_score(3, 8800);
    app.store_resume_mode(3);
    // One call has to bring over the cells, the progress and the best score; nothing was applied
    // to the screen before it.
    ASSERT_TRUE(app.resume());
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(app.cell(x, y).kind, (x + y) % 7);
            EXPECT_EQ(app.cell(x, y).bomb, x == y ? 1 : 0);
        }
    }
    // The score of mode 3 sits in slot 2.
    EXPECT_EQ(app.game_screen()->best_score[2], 8800);
    EXPECT_EQ(app.game_screen()->level_target, 24000);
}

TEST_F(Bridge, NoGameIsResumedForAModeOutsideOneToFour) {
    for (std::int32_t mode : {0, 5, 9, -1}) {
        SCOPED_TRACE(mode);
        BridgeApp app;
        app.store_resume_mode(mode);
        // A value no saved game here contains, so it survives only if the refused resume leaves
        // the screen's progress alone.
        app.game_screen()->level = 77;
        EXPECT_FALSE(app.resume());
        EXPECT_EQ(app.game_screen()->level, 77);
        // A new screen's cells have kind 0, so this shows that no board was written either.
        EXPECT_EQ(app.cell(0, 0).kind, 0);
        EXPECT_EQ(app.fetch_resume_mode(), mode);  // kept as read
    }
}

// Its empty record would come back as a board of one colour, over at once.
TEST_F(Bridge, NoGameIsResumedForAModeWhoseGameWasDiscarded) {
    BridgeApp app;
    const play::GameProgress progress = {2, 5000, 24000, 100, 10000000, 4000000};
    app.store_saved_progress(2, progress);  // a progress alone is no saved game
    app.store_resume_mode(2);
    app.game_screen()->level = 77;
    // Resuming asks for a saved board and finds none, because no cell was stored for mode 2;
    // neither the name nor the progress is enough.
    EXPECT_FALSE(app.resume());
    EXPECT_EQ(app.game_screen()->level, 77);
}

TEST_F(Bridge, DiscardingAGameAlsoUnnamesItForTheNextStart) {
    struct Case {
        std::int32_t resume_mode, discarded, expected;
    };
    // Discarding the named game clears the name to 0, and discarding another leaves it: 3 stays 3
    // when 2 goes. The last row shows that 9, being no mode, is ignored by the discard even though
    // it equals the stored name.
    const Case cases[] = {{2, 2, 0}, {3, 2, 3}, {0, 2, 0}, {9, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "resume " << c.resume_mode << ", discard " << c.discarded);
        BridgeApp app;
        // One cell is enough to give mode 2 a game that can be discarded.
        app.store_saved_cell(2, 0, 0, 5, 0);
        app.store_resume_mode(c.resume_mode);
        app.discard_saved_game(c.discarded);
        EXPECT_EQ(app.fetch_resume_mode(), c.expected);
    }
}

TEST(BridgeWithoutStore, AnswersAsForNoModeAndSavesNothing) {
    shell::AppConfig config = bridge_config();
    // Adds neither a store nor a play screen, so every bridge call below meets the missing object.
    class EmptyApp : public shell::GameApp {
      public:
        explicit EmptyApp(const shell::AppConfig& c) : shell::GameApp(c) {}
        void play_effect(std::int32_t) override {}
    } app(config);
    // Storing and applying must pass quietly when there is nothing to write to.
    app.store_best_score(1, 5);
    app.apply_options(1, 1, 1, 1);
    EXPECT_EQ(app.fetch_best_score(1), 0);
    // The same answer as for an invalid mode, so no help page is asked for.
    EXPECT_EQ(app.fetch_help_shown(1), 1);
    EXPECT_EQ(app.has_saved_board(1), 0);
    // 1 reports failure for both calls, since there is no store to fill or to write out.
    EXPECT_EQ(app.load_settings(), 1);
    EXPECT_EQ(app.save_settings(), 1);
}

}  // namespace
}  // namespace korv_test

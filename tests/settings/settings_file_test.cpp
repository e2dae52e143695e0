// The settings store over its file: first start, short and long files, every field's place,
// the answers for modes outside 1 to 4, and saves that fail or are cut short.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "shell/settings_store.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

using play::GameProgress;
using shell::SettingsStore;

using SettingsFile = ProgramFolder;

// Loads the settings and returns the store's result, 0 for success. found starts at -1, a value
// the tests never expect, so a load that forgets to report whether the file existed is noticed by
// a caller that asks.
std::int32_t load(SettingsStore* store, std::int32_t* existed = nullptr) {
    std::int32_t found = -1;
    const std::int32_t result = store->load_from_file(SETTINGS_NAME, &found);
    if (existed != nullptr) {
        *existed = found;
    }
    return result;
}

// The four options lie at offsets 255 to 270, four bytes each, so (offset - 255) / 4 picks the
// default: offset 263 gives index 2 and the value 2. Every other field must be 0.
void expect_defaults(const SettingsStore& store) {
    for (const Field& field : every_field()) {
        const bool option = field.offset >= 255 && field.offset < 271;
        const std::int32_t expected[] = {3, 3, 2, 3};
        EXPECT_EQ(field.get(store), option ? expected[(field.offset - 255) / 4] : 0) << field.name;
    }
}

// The file is written by other programs too: its layout is fixed, whatever the store makes of it.
TEST(SettingsLayout, IsTheFileFormat) {
    struct Expected {
        std::size_t offset, field_size, count;
    };
    // The sections follow one another without gaps: 255 + 4 * 4 = 271, 271 + 4 * 4 = 287, 287 + 4
    // * 536 = 2431, 2431 + 4 * 4 = 2447, and 4 more bytes end the file at 2451. The numbers from
    // 255 on are not aligned to four bytes, so an ordinary struct laid over the file would not
    // match it.
    const Expected expected[shell::SETTINGS_SECTION_COUNT] = {
        {0, 255, 1}, {255, 4, 4}, {271, 4, 4}, {287, 536, 4}, {2431, 4, 4}, {2447, 4, 1},
    };
    for (std::size_t i = 0; i < shell::SETTINGS_SECTION_COUNT; ++i) {
        const shell::SettingsFileSection& section = shell::SETTINGS_FILE_SECTIONS[i];
        EXPECT_EQ(section.offset, expected[i].offset) << section.name;
        EXPECT_EQ(section.field_size, expected[i].field_size) << section.name;
        EXPECT_EQ(section.count, expected[i].count) << section.name;
    }
    // Written as plain numbers, not worked out from the sections, so that a change to the layout
    // cannot pass unnoticed. A saved game is 64 cells of 8 bytes, which make 512, then 24 bytes of
    // progress, together 536.
    EXPECT_EQ(shell::SETTINGS_FILE_SIZE, 2451u);
    EXPECT_EQ(shell::SAVED_CELL_SIZE, 8u);
    EXPECT_EQ(shell::SAVED_PROGRESS_OFFSET, 512u);
}

// A missing file is a normal start and not an error: the load returns 0, reports that no file
// existed and leaves the defaults. Saving them must write the full 2451 bytes even though no
// setting was changed.
TEST_F(SettingsFile, FirstStartGivesDefaultsAndExitWritesTheWholeFile) {
    SettingsStore store;
    std::int32_t existed = -1;
    EXPECT_EQ(load(&store, &existed), 0);
    EXPECT_EQ(existed, 0);
    expect_defaults(store);
    // Loading makes no file; the first save does.
    EXPECT_FALSE(exists(settings_path()));

    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    const Bytes file = read_file(settings_path());
    ASSERT_EQ(file.size(), 2451u);
    for (std::size_t i = 0; i < 255; ++i) {
        ASSERT_EQ(file[i], 0) << "block byte " << i;
    }
    EXPECT_EQ(le32(file, 255), 3);
    EXPECT_EQ(le32(file, 259), 3);
    EXPECT_EQ(le32(file, 263), 2);
    EXPECT_EQ(le32(file, 267), 3);
    for (std::size_t i = 271; i < file.size(); ++i) {
        ASSERT_EQ(file[i], 0) << "byte " << i;
    }
    EXPECT_FALSE(exists(settings_path() + ".tmp"));
}

// Checks the reading side field by field against the raw bytes. The final comparison of whole
// files also covers the first 255 bytes, which no field in the list describes but a save still has
// to preserve.
TEST_F(SettingsFile, EveryFieldIsReadFromItsOffsetAndWrittenBackUnchanged) {
    const Bytes image = patterned_image();
    write_file(settings_path(), image);
    SettingsStore store;
    std::int32_t existed = -1;
    ASSERT_EQ(load(&store, &existed), 0);
    EXPECT_EQ(existed, 1);
    for (const Field& field : every_field()) {
        EXPECT_EQ(field.get(store), le32(image, field.offset))
            << field.name << " at " << field.offset;
    }
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    EXPECT_EQ(read_file(settings_path()), image);
}

// Checks the writing side without relying on the reading side: the fields are set in an empty
// store and then looked up in the saved bytes. Two fields swapped in both load and save would
// survive a round trip, but not this.
TEST_F(SettingsFile, EveryFieldIsWrittenAtItsOffset) {
    SettingsStore store;
    std::vector<std::int32_t> expected;
    std::int32_t value = 0;
    for (const Field& field : every_field()) {
        // Gives -7, 14, -21, 28 and so on. No value repeats, so a field stored in the wrong place
        // is noticed, and the negative ones would expose a lost sign.
        value = value < 0 ? 7 - value : -7 - value;  // distinct, alternating in sign
        // Keeps what put returns and not the value passed in, because a setter may not take one:
        // put_help_shown, for instance, is given only the mode.
        expected.push_back(field.put(&store, value));
    }
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    const Bytes file = read_file(settings_path());
    ASSERT_EQ(file.size(), 2451u);
    for (std::size_t i = 0; i < every_field().size(); ++i) {
        const Field& field = every_field()[i];
        EXPECT_EQ(le32(file, field.offset), expected[i]) << field.name << " at " << field.offset;
    }
    // Setting fields must not spill into the block before them.
    for (std::size_t i = 0; i < 255; ++i) {
        ASSERT_EQ(file[i], 0) << "block byte " << i;
    }

    // A fresh store has only the file to go by, so its values prove the save and not what was left
    // in memory.
    SettingsStore again;
    ASSERT_EQ(load(&again), 0);
    for (std::size_t i = 0; i < every_field().size(); ++i) {
        EXPECT_EQ(every_field()[i].get(again), expected[i]) << every_field()[i].name;
    }
}

// A section is read in units of its field size, and a saved game is one unit of 536 bytes. The 13
// bytes after offset 287 hold complete cells, yet they are too few for the unit, so none of them
// is taken.
TEST_F(SettingsFile, ShortFileGivesTheWholeFieldsItHolds) {
    Bytes image = patterned_image();
    image.resize(300);  // the block, the options and the best scores end at 287
    write_file(settings_path(), image);
    SettingsStore store;
    store.put_resume_mode(3);  // values past the end of the file stay as they were
    store.put_saved_cell(1, 0, 0, 5, 1);
    ASSERT_EQ(load(&store), 0);
    for (const Field& field : every_field()) {
        if (field.offset < 287) {
            EXPECT_EQ(field.get(store), le32(image, field.offset)) << field.name;
        }
    }
    // These values were set before the load and lie beyond what the file holds, so the load must
    // leave them alone.
    EXPECT_EQ(store.get_resume_mode(), 3);
    EXPECT_EQ(store.get_saved_kind(1, 0, 0), 5);
    EXPECT_EQ(store.get_saved_bomb(1, 0, 0), 1);
    // Never set and not taken from the partial game, so it is still 0.
    EXPECT_EQ(store.get_saved_kind(1, 1, 0), 0);
    EXPECT_EQ(store.get_help_shown(1), 0);

    // The block read from the file is written back as it was read.
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    const Bytes file = read_file(settings_path());
    // The save fills the file up to its full length instead of keeping it at 300 bytes.
    ASSERT_EQ(file.size(), 2451u);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 287, file.begin()));
}

// Bytes after offset 2451 do not belong to the settings, but a save must carry them over
// unchanged. Whole files are compared, so a lost, moved or altered tail would show, as would a
// change to any field other than the two set here.
TEST_F(SettingsFile, LongerFileKeepsItsTailAcrossASave) {
    Bytes image = patterned_image();
    for (int i = 0; i < 1000; ++i) {
        image.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    }
    write_file(settings_path(), image);
    SettingsStore store;
    ASSERT_EQ(load(&store), 0);
    store.put_best_score(2, 4321);
    store.put_resume_mode(4);
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);

    Bytes expected = image;
    // The best scores start at 271 with four bytes each, so that of mode 2 is at 275.
    put_le32(&expected, 275, 4321);
    put_le32(&expected, 2447, 4);
    EXPECT_EQ(read_file(settings_path()), expected);
}

// The resume mode is neither limited to 1 to 4 nor replaced by a default, in memory or in the
// file. Whoever reads it has to check the range.
TEST_F(SettingsFile, ResumeModeIsKeptAsGiven) {
    SettingsStore store;
    store.put_resume_mode(9);
    EXPECT_EQ(store.get_resume_mode(), 9);
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    EXPECT_EQ(le32(read_file(settings_path()), 2447), 9);
    SettingsStore again;
    ASSERT_EQ(load(&again), 0);
    EXPECT_EQ(again.get_resume_mode(), 9);
}

// The load does not clamp or reject anything, so the getters can return any 32-bit value. Code
// that uses a kind, an option or a mode as an index must check it first.
TEST_F(SettingsFile, ValuesOutOfRangeStayAsRead) {
    Bytes image(2451);
    const std::int32_t odd_values[] = {99, -1, INT32_MIN, INT32_MAX};  // the four options
    for (std::size_t k = 0; k < 4; ++k) {
        put_le32(&image, 255 + 4 * k, odd_values[k]);
    }
    put_le32(&image, 287, 42);   // a kind no piece has
    put_le32(&image, 291, 7);    // a bomb flag that is neither 0 nor 1
    put_le32(&image, 2431, -5);  // a help flag
    put_le32(&image, 2447, 77);  // no such mode
    write_file(settings_path(), image);
    SettingsStore store;
    ASSERT_EQ(load(&store), 0);
    std::int32_t v[4];
    store.get_options(&v[0], &v[1], &v[2], &v[3]);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k], odd_values[k]);
    }
    EXPECT_EQ(store.get_saved_kind(1, 0, 0), 42);
    EXPECT_EQ(store.get_saved_bomb(1, 0, 0), 7);
    EXPECT_EQ(store.get_help_shown(1), -5);
    EXPECT_EQ(store.get_resume_mode(), 77);
}

// Getters give a fixed answer for such modes and setters do nothing. The range check matters
// because the sections touch: by the file's layout, the best score of a mode 5 would be at 271 + 4
// * 4 = 287, which is the first saved cell of mode 1.
TEST_F(SettingsFile, ModesOutsideOneToFourReadAsNothingAndChangeNothing) {
    SettingsStore store;
    // Fills the fields with a value other than their defaults, so that a stray write or clear
    // would change the saved bytes.
    for (const Field& field : every_field()) {
        field.put(&store, 11);
    }
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    const Bytes before = read_file(settings_path());

    // 0 and 5 are the nearest values outside the range. With INT32_MIN even mode - 1 would
    // overflow, so the check has to come before any arithmetic.
    for (std::int32_t mode : {0, 5, -1, 9, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(mode);
        // Unlike the other getters this one answers 1, so an unknown mode counts as having had its
        // help shown.
        EXPECT_EQ(store.get_help_shown(mode), 1);
        EXPECT_EQ(store.get_best_score(mode), 0);
        EXPECT_EQ(store.get_saved_kind(mode, 3, 4), 0);
        EXPECT_EQ(store.get_saved_bomb(mode, 3, 4), 0);
        EXPECT_EQ(store.any_saved_cell(mode), 0);
        // -7 marks outputs that were not written. A caller has to give the progress a value
        // beforehand, because an invalid mode leaves it untouched.
        GameProgress v = {-7, -7, -7, -7, -7, -7};
        store.get_saved_progress(mode, &v);
        for (auto field : play::PROGRESS_FIELDS) {
            EXPECT_EQ(v.*field, -7);  // outputs not written
        }
        store.put_best_score(mode, 500);
        store.put_saved_cell(mode, 3, 4, 6, 1);
        store.put_saved_progress(mode, {1, 2, 3, 4, 5, 6});
        store.put_help_shown(mode);
        store.clear_saved_game(mode);
    }
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    EXPECT_EQ(read_file(settings_path()), before);
}

// A cell counts as saved when its kind or its bomb flag is not 0. Kind -1, an empty cell,
// therefore counts, while a board of zeros does not, even with a progress stored beside it.
TEST_F(SettingsFile, AnySavedCellLooksOnlyAtTheCells) {
    struct Case {
        const char* what;
        std::int32_t x, y, kind, bomb;
        bool with_progress;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"nothing saved", 0, 0, 0, 0, false, 0},
        {"only a progress", 0, 0, 0, 0, true, 0},
        {"every cell kind 0 without bombs", 7, 7, 0, 0, true, 0},
        {"one bomb flag", 3, 5, 0, 1, false, 1},
        {"an empty cell", 0, 0, -1, 0, false, 1},
        {"a crystal in the last cell", 7, 7, 7, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore store;
        // Only mode 2 is filled, so the check of mode 1 below shows that the modes are kept apart.
        store.put_saved_cell(2, c.x, c.y, c.kind, c.bomb);
        if (c.with_progress) {
            store.put_saved_progress(2, {4, 1000, 2000, 300, 900, 450});
        }
        EXPECT_EQ(store.any_saved_cell(2), c.expected);
        EXPECT_EQ(store.any_saved_cell(1), 0);
        store.clear_saved_game(2);
        EXPECT_EQ(store.any_saved_cell(2), 0);
        // For a valid mode the outputs must be written, so here the -7 has to turn into 0. This
        // also shows that clearing a game removes its progress along with its cells.
        GameProgress v = {-7, -7, -7, -7, -7, -7};
        store.get_saved_progress(2, &v);
        for (auto field : play::PROGRESS_FIELDS) {
            EXPECT_EQ(v.*field, 0);
        }
    }
}

// Carries a full board and its progress through the file into a second store. The six progress
// values all differ, so two fields changing places would be noticed.
TEST_F(SettingsFile, SavedGameComesBackCellForCell) {
    SettingsStore store;
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Kinds run from -1 to 7, and the factor 3 makes them depend on the order of x and y:
            // (2, 3) gives 11 % 9 - 1 = 1, but (3, 2) gives 9 % 9 - 1 = -1. A store that swapped
            // the coordinates between save and load would fail.
            store.put_saved_cell(3, x, y, (x + 3 * y) % 9 - 1, (x * y) % 2);
        }
    }
    store.put_saved_progress(3, {12, 98765, 40000, 1234, 5000, 2500});
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);

    SettingsStore again;
    ASSERT_EQ(load(&again), 0);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(again.get_saved_kind(3, x, y), (x + 3 * y) % 9 - 1) << x << "," << y;
            EXPECT_EQ(again.get_saved_bomb(3, x, y), (x * y) % 2) << x << "," << y;
        }
    }
    GameProgress v = {};
    again.get_saved_progress(3, &v);
    const GameProgress expected = {12, 98765, 40000, 1234, 5000, 2500};
    for (auto field : play::PROGRESS_FIELDS) {
        EXPECT_EQ(v.*field, expected.*field);
    }
}

// A file that is there but cannot be opened differs from a missing one: the load returns 1,
// reports that the file exists and keeps the store's values instead of resetting them.
TEST_F(SettingsFile, FileHeldByAnotherProgramFailsBothWaysAndKeepsEverything) {
    const Bytes image = patterned_image();
    write_file(settings_path(), image);
    plat::File* holder = plat::file_open(u"\\Program Files\\Korvanes\\korvanes.cfg",
                                         plat::FileOpen::ReadWriteExclusive);
    ASSERT_NE(holder, nullptr);

    SettingsStore store;
    store.put_best_score(1, 77);
    std::int32_t existed = -1;
    EXPECT_EQ(load(&store, &existed), 1);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(store.get_best_score(1), 77);  // the values stay as they were
    std::int32_t v[4];
    store.get_options(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(v[2], 2);
    // A save must respect the other program's hold. Replacing the file by a rename would otherwise
    // get around it, since a rename does not ask for the file itself.
    EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
    // Released before the comparison, so that the bytes are read when nobody holds the file.
    plat::file_close(holder);
    EXPECT_EQ(read_file(settings_path()), image);
}

// The save fails before anything reaches the old file, so the settings and the five bytes after
// them stay as they were, and no temporary file is left.
TEST_F(SettingsFile, SaveThatCannotWriteItsNewFileLeavesTheOldOne) {
    Bytes image = patterned_image();
    image.insert(image.end(), {1, 2, 3, 4, 5});
    write_file(settings_path(), image);
    SettingsStore store;
    ASSERT_EQ(load(&store), 0);
    store.put_best_score(4, 1);
    plat::test::refuse_open(u"korvanes.cfg.tmp");  // as in a folder that takes no new file
    EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
    EXPECT_EQ(read_file(settings_path()), image);
    EXPECT_FALSE(exists(settings_path() + ".tmp"));
}

// Stops a save at each stage of the replace and checks three things: which file is in place, what
// a new store loads from it, and whether the next save goes through.
TEST_F(SettingsFile, SaveCutShortAnywhereLeavesTheOldFileOrTheNewOne) {
    Bytes old_image = patterned_image();
    old_image.insert(old_image.end(), 100, 0x5A);
    Bytes new_image = old_image;
    // These five changes are the same ones made through the setters in the loop, written here at
    // their offsets: 271 + 4 * 2 = 279 for mode 3, and 2431 + 4 * 3 = 2443 for mode 4.
    put_le32(&new_image, 255, 1);        // sound level
    put_le32(&new_image, 279, 123456);   // best score of mode 3
    put_le32(&new_image, 287 + 536, 6);  // mode 2, cell (0, 0)
    put_le32(&new_image, 2443, 1);       // help shown, mode 4
    put_le32(&new_image, 2447, 2);       // resume mode 2

    using plat::test::ReplaceStage;
    // bytes matters only for the Write stage, where it says how much is written before the cut.
    struct Cut {
        ReplaceStage stage;
        std::size_t bytes;
        bool new_file_in_place;
    };
    // The new file has 2451 + 100 = 2551 bytes. The cuts fall at its start, after the first block,
    // around the end of the settings and after the last byte. Even with every byte written the old
    // file still stands, because only the rename puts the new one in its place.
    const Cut cuts[] = {
        {ReplaceStage::Create, 0, false},    {ReplaceStage::Write, 0, false},
        {ReplaceStage::Write, 1, false},     {ReplaceStage::Write, 255, false},
        {ReplaceStage::Write, 1000, false},  {ReplaceStage::Write, 2450, false},
        {ReplaceStage::Write, 2451, false},  {ReplaceStage::Write, 2551, false},
        {ReplaceStage::Sync, 0, false},      {ReplaceStage::Rename, 0, false},
        {ReplaceStage::SyncFolder, 0, true},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(cut.stage) << " after "
                                        << cut.bytes << " bytes");
        // The round before ended with the new file, so the old one has to be put back.
        write_file(settings_path(), old_image);
        SettingsStore store;
        ASSERT_EQ(load(&store), 0);
        // Changes the sound level alone; the other three options are passed back with the values
        // they had. The saved cell below likewise keeps its bomb flag.
        store.put_options(1, le32(old_image, 259), le32(old_image, 263), le32(old_image, 267));
        store.put_best_score(3, 123456);
        store.put_saved_cell(2, 0, 0, 6, store.get_saved_bomb(2, 0, 0));
        store.put_help_shown(4);
        store.put_resume_mode(2);

        plat::test::cut_next_replace(cut.stage, cut.bytes);
        // The save reports failure even for the cut after the rename, where the new file is
        // already in place. A result of 1 therefore does not prove that the old file is still
        // there.
        EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
        const Bytes& expected = cut.new_file_in_place ? new_image : old_image;
        EXPECT_EQ(read_file(settings_path()), expected);

        // Stands for the next start of the program: score and resume mode must both come from the
        // same file, old or new.
        SettingsStore after_restart;
        ASSERT_EQ(load(&after_restart), 0);
        EXPECT_EQ(after_restart.get_best_score(3), le32(expected, 279));
        EXPECT_EQ(after_restart.get_resume_mode(), le32(expected, 2447));

        // The next save is not hindered by what the cut left behind.
        ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
        // The store kept its changes through the failed save, so simply saving again delivers them
        // all.
        EXPECT_EQ(read_file(settings_path()), new_image);
        EXPECT_FALSE(exists(settings_path() + ".tmp"));
    }
}

// A file the player may read but not write (installed read-only, say) still gives its games
// and scores; only the saves fail, and the file stays as it was.
TEST_F(SettingsFile, FileThatCannotBeWrittenIsReadAndKeptAsItWas) {
    const Bytes image = patterned_image();
    write_file(settings_path(), image);
    // Applies to the settings file only, not to its folder. On Linux a rename needs write
    // permission for the folder and not for the file it replaces, so the save has to respect the
    // file's own protection explicitly.
    plat::test::refuse_write(u"korvanes.cfg");
    SettingsStore store;
    std::int32_t existed = -1;
    ASSERT_EQ(load(&store, &existed), 0);
    EXPECT_EQ(existed, 1);
    for (const Field& field : every_field()) {
        EXPECT_EQ(field.get(store), le32(image, field.offset)) << field.name;
    }
    store.put_best_score(1, 4);
    EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
    EXPECT_EQ(read_file(settings_path()), image);
    // The refused save leaves no temporary file behind either.
    EXPECT_FALSE(exists(settings_path() + ".tmp"));
}

// Each way a save can fail is said once, on standard error, with the file and the reason.
TEST_F(SettingsFile, AFailedSaveIsSaidOnceWithTheFileAndTheSystemsReason) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int reason;
    };
    // Each case blocks the save in a different place: the existing file, the temporary file, the
    // writing itself, or the target being a folder. The read-only case first creates the file,
    // since there must be one to refuse.
    const Case cases[] = {
        {"a read-only file",
         [this] {
             write_file(settings_path(), Bytes(2451));
             plat::test::refuse_write(u"korvanes.cfg");
         },
         EACCES},
        {"a read-only folder", [] { plat::test::refuse_open(u"korvanes.cfg.tmp"); }, EACCES},
        {"a full disk",
         [] { plat::test::cut_next_replace(plat::test::ReplaceStage::Write, 1000, ENOSPC); },
         ENOSPC},
        {"a folder of that name", [this] { std::filesystem::create_directory(settings_path()); },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all copes with whatever the last case left under this name: a file, a folder or
        // nothing.
        std::filesystem::remove_all(settings_path());
        plat::test::reset();
        plat::test::reset_files();
        // Chosen anew after the resets and before arrange, so that the store finds its file in the
        // test's folder.
        plat::test::set_module_path(u"\\Program Files\\Korvanes\\Korvanes", folder_.c_str());
        c.arrange();
        SettingsStore store;
        EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
        // A cut holds for one replace only, so the disk-full case has used up its own. Arming
        // another makes the second save fail in that case too.
        plat::test::cut_next_replace(plat::test::ReplaceStage::Write, 1000, ENOSPC);
        EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);  // failing again, for any reason
        // The second failure adds no message, even where its reason differs, and the text checked
        // below still gives the first reason.
        ASSERT_EQ(plat::test::diagnostics().size(), 1u);
        const std::string expected =
            settings_path() + ": cannot be written: " + std::strerror(c.reason);
        EXPECT_EQ(plat::test::diagnostics()[0], std::u16string(expected.begin(), expected.end()));
    }
}

// Loading makes no file, not even where a dangling link points; the first save makes it there,
// and the link stays.
TEST_F(SettingsFile, ALinkedFileIsReadAndReplacedWhereItIs) {
    std::filesystem::create_directory(path_of("kept"));
    std::filesystem::create_symlink("kept/korvanes.cfg", settings_path());
    SettingsStore store;
    std::int32_t existed = -1;
    // A link that leads nowhere is treated like a missing file: the load succeeds, reports that
    // nothing existed and creates nothing at either end.
    EXPECT_EQ(load(&store, &existed), 0);
    EXPECT_EQ(existed, 0);
    EXPECT_FALSE(exists(path_of("kept/korvanes.cfg")));
    store.put_best_score(2, 321);
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(settings_path()));
    // Offset 275 is the best score of mode 2. The file was made where the link points, not in
    // place of the link.
    EXPECT_EQ(le32(read_file(path_of("kept/korvanes.cfg")), 275), 321);

    // A file with a tail behind the link: replaced whole, where it is.
    Bytes image = patterned_image();
    image.insert(image.end(), {'t', 'a', 'i', 'l'});
    write_file(path_of("kept/korvanes.cfg"), image);
    SettingsStore again;
    ASSERT_EQ(load(&again), 0);
    again.put_resume_mode(3);
    ASSERT_EQ(again.save_to_file(SETTINGS_NAME), 0);
    // The resume mode is the only expected difference, so the tail must have been carried over
    // through the link as well.
    put_le32(&image, 2447, 3);
    EXPECT_TRUE(std::filesystem::is_symlink(settings_path()));
    EXPECT_EQ(read_file(path_of("kept/korvanes.cfg")), image);
    // The temporary name is checked on both sides of the link, since it could have been made
    // beside either.
    EXPECT_FALSE(exists(path_of("kept/korvanes.cfg.tmp")));
    EXPECT_FALSE(exists(settings_path() + ".tmp"));
}

// When no full path can be formed, the load acts as if the file were missing, and only the save
// reports a failure. No file may be made under a shortened or partial name.
TEST_F(SettingsFile, ProgramPathWithoutAFolderOpensNoFile) {
    struct Case {
        const char* what;
        std::u16string module_path;
    };
    // The second program path is itself within the limit, at MAX_PATH_CHARS - 7 characters. Its
    // folder takes MAX_PATH_CHARS - 8 with the closing backslash, though, so the 12 characters of
    // korvanes.cfg no longer fit.
    const Case cases[] = {
        {"no backslash", u"Korvanes"},
        {"folder and name beyond the path limit",
         u"\\" + std::u16string(plat::MAX_PATH_CHARS - 10, u'k') + u"\\K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::test::set_module_path(c.module_path.c_str(), folder_.c_str());
        SettingsStore store;
        store.put_best_score(1, 50);
        std::int32_t existed = 0;
        EXPECT_EQ(load(&store, &existed), 0);
        EXPECT_EQ(existed, 0);
        // The 50 set before is gone: a load that finds no file resets the store, unlike one that
        // finds the file held by another program.
        EXPECT_EQ(store.get_best_score(1), 0);  // the defaults
        EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 1);
        EXPECT_EQ(store.open_settings_file(SETTINGS_NAME, &existed), nullptr);
    }
    // The real folder was usable in both cases, so its emptiness shows that the save did not fall
    // back to it.
    EXPECT_FALSE(exists(settings_path()));
}

}  // namespace
}  // namespace korv_test

// The whole program, run headless on a settings file another program wrote: at exit the file
// holds the same bytes, whatever values it held and whatever follows them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "shell/entry.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

class WholeRun : public ProgramFolder {
  protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
            std::filesystem::create_symlink(std::string(KORV_VGA_DATA_DIR) + "/" + name,
                                            path_of(name));
        }
    }

    // Runs the program from its entry until the backend closes it after a few seconds, and
    // makes sure that the file was written again at exit.
    Bytes run_on(const Bytes& settings) {
        write_file(settings_path(), settings);
        const ino_t written_by_test = inode_of(settings_path());
        plat::test::reset();
        plat::test::set_run_limits(200, 60000);
        EXPECT_EQ(shell::WinMain(plat::program_instance()), kit::S_OK);
        EXPECT_TRUE(plat::test::run_limit_reached());
        EXPECT_NE(inode_of(settings_path()), written_by_test);
        return read_file(settings_path());
    }

    static ino_t inode_of(const std::string& path) {
        struct stat info = {};
        stat(path.c_str(), &info);
        return info.st_ino;
    }
};

TEST_F(WholeRun, OptionsWithNoGameToResumeComeBackByteForByte) {
    Bytes image = patterned_image();
    const std::int32_t options[] = {2, 5, 3, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        put_le32(&image, shell::settings_offset(shell::SECTION_OPTIONS, k), options[k]);
    }
    put_le32(&image, shell::settings_offset(shell::SECTION_RESUME_MODE), 0);  // no game to resume
    image.insert(image.end(), {'t', 'a', 'i', 'l'});
    EXPECT_EQ(run_on(image), image);
}

TEST_F(WholeRun, GameNamedForResumptionComesBackByteForByte) {
    using shell::settings_offset;
    Bytes image(shell::SETTINGS_FILE_SIZE);
    const std::int32_t options[] = {3, 0, 1, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        put_le32(&image, settings_offset(shell::SECTION_OPTIONS, k), options[k]);
    }
    const std::size_t game = settings_offset(shell::SECTION_SAVED_GAMES, 2 - 1);
    for (std::size_t cell = 0; cell < 64; ++cell) {
        const std::size_t at = game + shell::SAVED_CELL_SIZE * cell;
        put_le32(&image, at, static_cast<std::int32_t>((cell * 5 + cell / 8) % 7));
        put_le32(&image, at + 4, cell == 20 ? 1 : 0);
    }
    const std::int32_t progress[] = {2, 7000, 12000, 3000, 5000000, 2000000};
    for (std::size_t k = 0; k < 6; ++k) {
        put_le32(&image, game + shell::SAVED_PROGRESS_OFFSET + 4 * k, progress[k]);
    }
    put_le32(&image, settings_offset(shell::SECTION_BEST_SCORES, 2 - 1), 9000);
    put_le32(&image, settings_offset(shell::SECTION_RESUME_MODE), 2);
    EXPECT_EQ(run_on(image), image);
}

TEST_F(WholeRun, ValuesNoOptionsPageCouldSetComeBackByteForByte) {
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Bytes image(shell::SETTINGS_FILE_SIZE + 37 * static_cast<std::size_t>(round));
        for (std::uint8_t& byte : image) {
            byte = static_cast<std::uint8_t>(random());
        }
        if (round == 2) {
            // and resume a game of nonsense cells, whose level is still to be played: a game
            // the file held as lost or won already would end at once
            put_le32(&image, shell::settings_offset(shell::SECTION_RESUME_MODE), 1);
            const std::size_t progress =
                shell::settings_offset(shell::SECTION_SAVED_GAMES) + shell::SAVED_PROGRESS_OFFSET;
            put_le32(&image, progress + 4 * 2, 9000);  // level target
            put_le32(&image, progress + 4 * 3, 10);    // level progress
        }
        EXPECT_EQ(run_on(image), image);
    }
}

// The settings are read in the splash's second frame. A quit before it (the window closed, a
// terminate signal, or a deactivation at start and then a close) writes nothing: the store
// still holds only the defaults.
TEST_F(WholeRun, AQuitBeforeTheSettingsAreReadLeavesThemAsTheyWere) {
    namespace test = plat::test;
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"closed in the first frame", [] { test::at_flip(1, test::close_request()); }},
        {"the close box in the first frame", [] { test::at_flip(1, test::system_close()); }},
        {"deactivated at start, closed a while later",
         [] {
             test::at_flip(0, test::activate(false));
             test::at_tick(2000, test::close_request());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = patterned_image();
        put_le32(&image, shell::settings_offset(shell::SECTION_RESUME_MODE), 0);
        write_file(settings_path(), image);
        const ino_t written_by_test = inode_of(settings_path());
        plat::test::reset();
        plat::test::set_run_limits(200, 60000);
        c.script();
        EXPECT_EQ(shell::WinMain(plat::program_instance()), kit::S_OK);
        EXPECT_FALSE(plat::test::run_limit_reached());
        EXPECT_EQ(inode_of(settings_path()), written_by_test) << "the file was written";
        EXPECT_EQ(read_file(settings_path()), image);
    }
}

}  // namespace
}  // namespace korv_test

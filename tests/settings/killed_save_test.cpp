// A save killed at any moment: the settings file is then the old file or the new one, byte for
// byte, and the store loads it. The saves run in a child process that is killed outright.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "shell/settings_store.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

using shell::SettingsStore;

constexpr std::int32_t FIRST_BEST = 1111;
constexpr std::int32_t SECOND_BEST = 2222;

// The two settings the child saves in turn, starting from the file: only the best score of
// mode 1, a saved cell and the resume mode differ, and the bytes after the settings stay.
void apply(SettingsStore* store, bool second) {
    store->put_best_score(1, second ? SECOND_BEST : FIRST_BEST);
    store->put_saved_cell(3, 4, 5, second ? 6 : 2, second ? 1 : 0);
    store->put_resume_mode(second ? 3 : 0);
}

// Saves the two contents in turn forever, telling the parent through the pipe before each.
[[noreturn]] void save_forever(int tell) {
    SettingsStore store;
    std::int32_t existed = 0;
    store.load_from_file(SETTINGS_NAME, &existed);
    for (std::uint32_t i = 0;; ++i) {
        apply(&store, i % 2 == 0);
        if (::write(tell, "s", 1) != 1 || store.save_to_file(SETTINGS_NAME) != 0) {
            ::_exit(3);
        }
    }
}

class KilledSave : public ProgramFolder {
  protected:
    // The file image of the given content, as the child's store writes it.
    Bytes image_of(bool second) {
        write_file(settings_path(), start_);
        SettingsStore store;
        std::int32_t existed = 0;
        EXPECT_EQ(store.load_from_file(SETTINGS_NAME, &existed), 0);
        apply(&store, second);
        EXPECT_EQ(store.save_to_file(SETTINGS_NAME), 0);
        return read_file(settings_path());
    }

    // Starts the child, lets it begin saves times, waits spin steps more and kills it.
    void kill_during_save(int saves, std::uint32_t spin) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_forever(pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        char told = 0;
        for (int i = 0; i < saves; ++i) {
            ASSERT_EQ(::read(pipe_ends[0], &told, 1), 1) << "the child stopped saving";
        }
        volatile std::uint32_t steps = 0;
        while (steps < spin) {
            steps = steps + 1;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipe_ends[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;
    }

    Bytes start_;
};

TEST_F(KilledSave, LeavesTheOldFileOrTheNewOneAndNeverAMix) {
    start_ = patterned_image();
    put_le32(&start_, 2447, 0);
    start_.insert(start_.end(), {'k', 'e', 'p', 't', ' ', 'b', 'y', 't', 'e', 's'});
    const Bytes first = image_of(false);
    const Bytes second = image_of(true);
    ASSERT_NE(first, second);
    ASSERT_EQ(first.size(), start_.size());
    write_file(settings_path(), first);

    int seen_first = 0;
    int seen_second = 0;
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE(round);
        // Kills fall into the first to fourth save and at moments spread through each.
        kill_during_save(1 + round % 4, static_cast<std::uint32_t>(round * 2654435761u % 400000));
        const Bytes now = read_file(settings_path());
        ASSERT_TRUE(now == first || now == second)
            << "a save killed midway left " << now.size() << " bytes that are neither file";
        seen_first += now == first;
        seen_second += now == second;
        SettingsStore store;
        std::int32_t existed = 0;
        ASSERT_EQ(store.load_from_file(SETTINGS_NAME, &existed), 0);
        ASSERT_EQ(existed, 1);
        ASSERT_EQ(store.get_best_score(1), now == second ? SECOND_BEST : FIRST_BEST);
        ASSERT_EQ(store.get_saved_kind(3, 4, 5), now == second ? 6 : 2);
        ASSERT_EQ(store.get_resume_mode(), now == second ? 3 : 0);
    }
    RecordProperty("ended_on_first", seen_first);
    RecordProperty("ended_on_second", seen_second);
    // A save after all those kills still goes through, and leaves nothing beside the file.
    SettingsStore store;
    std::int32_t existed = 0;
    ASSERT_EQ(store.load_from_file(SETTINGS_NAME, &existed), 0);
    ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "korvanes.cfg");
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace korv_test

// The platform's files: paths in the handheld's form, share modes, whole replaces.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/common/file_backend.h"
#include "platform/files.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

using plat::FileOpen;

// Sends each path through linux_path_of and, when it is accepted, back through handheld_path_of.
// The result must equal the original character for character, so the two conversions are inverses
// for these names and a path can cross in both directions without loss.
TEST(HandheldPaths, TurnIntoLinuxPathsAndBack) {
    struct Case {
        const char16_t* handheld;
        const char* linux_path;  // null: refused
    };
    // The surrogate pair of U+1F48E becomes one four-byte UTF-8 sequence, f0 9f 92 8e, while a
    // lone half has no UTF-8 form and is refused. The second Linux literal is split after \xbc
    // because a hex escape takes in every hex digit that follows, and the "be" of "ber" would
    // become part of it.
    const Case cases[] = {
        {u"\\Program Files\\Korvanes\\gfx.dat", "/Program Files/Korvanes/gfx.dat"},
        {u"\\sp\u00e9l\\\u00fcber",
         "/sp\xc3\xa9l/\xc3\xbc"
         "ber"},
        {u"\\g\U0001F48E", "/g\xf0\x9f\x92\x8e"},  // a pair of surrogates
        {u"relative\\name", nullptr},              // the handheld has no current folder
        {u"C:\\name", nullptr},
        {u"\\lone\xD800", nullptr},
    };
    for (const Case& c : cases) {
        char out[64];
        const bool mapped = plat::detail::linux_path_of(c.handheld, out, sizeof out);
        // Stops the test on a mismatch, so out is compared only after a conversion that succeeded
        // as expected.
        ASSERT_EQ(mapped, c.linux_path != nullptr) << (c.linux_path ? c.linux_path : "refused");
        if (mapped) {
            EXPECT_STREQ(out, c.linux_path);
            char16_t back[64];
            ASSERT_TRUE(plat::detail::handheld_path_of(out, back, 64));
            EXPECT_EQ(std::u16string(back), std::u16string(c.handheld));
        }
    }
}

// The reverse conversion is strict: it takes only absolute paths in well-formed UTF-8 without a
// backslash. If the overlong form c0 af were decoded, it would yield a slash that the search for
// separators in the bytes had not seen.
TEST(HandheldPaths, LinuxPathsTheHandheldFormCannotHoldAreRefused) {
    const char* refused[] = {
        "/home/me/back\\slash/Korvanes",  // reads back as two components
        "relative/Korvanes",
        "/bad/\xc3",          // cut sequence
        "/bad/\xc0\xaf",      // overlong slash
        "/bad/\xed\xa0\x80",  // a surrogate written as UTF-8
    };
    for (const char* path : refused) {
        char16_t out[64];
        EXPECT_FALSE(plat::detail::handheld_path_of(path, out, 64)) << path;
    }
}

// One backslash, MAX_PATH_CHARS - 2 letters and the terminator fill a handheld buffer exactly.
// With one more letter the Linux buffer still has room, so only the way back fails, and it fails
// instead of cutting the name short.
TEST(HandheldPaths, LongPathsFitUpToTheLimit) {
    std::u16string path = u"\\" + std::u16string(plat::MAX_PATH_CHARS - 2, u'a');
    char out[plat::detail::MAX_LINUX_PATH_BYTES];
    EXPECT_TRUE(plat::detail::linux_path_of(path.c_str(), out, sizeof out));
    char16_t back[plat::MAX_PATH_CHARS];
    EXPECT_TRUE(plat::detail::handheld_path_of(out, back, plat::MAX_PATH_CHARS));
    path += u'a';
    ASSERT_TRUE(plat::detail::linux_path_of(path.c_str(), out, sizeof out));
    EXPECT_FALSE(plat::detail::handheld_path_of(out, back, plat::MAX_PATH_CHARS));
}

// Runs without the folder fixture and resets the file settings first, so the name must come from
// the running program and not from a path that another test chose.
TEST(ModulePath, IsTheTestProgramInTheHandheldForm) {
    plat::test::reset_files();
    char16_t path[plat::MAX_PATH_CHARS];
    ASSERT_TRUE(plat::module_file_name(path, plat::MAX_PATH_CHARS));
    EXPECT_EQ(path[0], u'\\');
    EXPECT_EQ(std::u16string(path).find(u'/'), std::u16string::npos);
    EXPECT_TRUE(plat::file_exists(path));
    // A buffer too small for the path gives false; a shortened path could name a different file.
    char16_t small[4];
    EXPECT_FALSE(plat::module_file_name(small, 4));
}

using Files = ProgramFolder;

// The same file as path_of("data.bin"), in the handheld's form. The tests below arrange and
// inspect the file through path_of and hand this path to the platform.
constexpr char16_t IN_FOLDER[] = u"\\Program Files\\Korvanes\\data.bin";

// Proves the mapping that the other tests of this fixture rest on: bytes put into the real folder
// are found under the chosen handheld folder.
TEST_F(Files, ChosenModulePathOpensInsideTheRealFolder) {
    char16_t path[plat::MAX_PATH_CHARS];
    ASSERT_TRUE(plat::module_file_name(path, plat::MAX_PATH_CHARS));
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\Korvanes\\Korvanes");
    write_file(path_of("data.bin"), {1, 2, 3});
    EXPECT_TRUE(plat::file_exists(IN_FOLDER));
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(plat::file_read_whole(IN_FOLDER, &data, &size), plat::ReadWholeResult::Ok);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{1, 2, 3}));
    // The caller owns the buffer of a successful whole read and releases it with delete[].
    delete[] data;
}

// program_file_path returns the length without the terminator, or 0 when no full name can be made.
// A name counts as absolute if it starts with a backslash, or with a letter, a colon and a
// backslash; other names are put behind the program's folder.
TEST_F(Files, FullNamesAreAbsoluteOrBesideTheProgram) {
    // The folder with its closing backslash is 24 characters long, so the longest name that fits
    // beside it has MAX_PATH_CHARS - 25 characters.
    const std::u16string folder = u"\\Program Files\\Korvanes\\";
    // The longest names that fit with their terminator, and one more character.
    const std::u16string fits(plat::MAX_PATH_CHARS - 1 - folder.size(), u'x');
    const std::u16string absolute = u"\\" + std::u16string(plat::MAX_PATH_CHARS - 2, u'x');
    const struct {
        std::u16string name;
        std::u16string full;  // empty: no full name
    } cases[] = {
        {u"korvanes.cfg", u"\\Program Files\\Korvanes\\korvanes.cfg"},
        {u"\\elsewhere\\music.dat", u"\\elsewhere\\music.dat"},
        {u"C:\\data\\gfx.dat", u"C:\\data\\gfx.dat"},
        {u"z:\\gfx.dat", u"z:\\gfx.dat"},
        {u"C:gfx.dat", u"\\Program Files\\Korvanes\\C:gfx.dat"},  // a drive needs its backslash
        {u"1:\\gfx.dat", u"\\Program Files\\Korvanes\\1:\\gfx.dat"},
        {fits, folder + fits},
        {fits + u'x', u""},
        {absolute, absolute},
        {absolute + u'x', u""},
    };
    // The text in out is looked at only when a full name is expected; after a result of 0 the test
    // asks nothing of the buffer.
    for (const auto& c : cases) {
        char16_t out[plat::MAX_PATH_CHARS];
        const std::size_t length =
            plat::program_file_path(c.name.c_str(), out, plat::MAX_PATH_CHARS);
        EXPECT_EQ(length, c.full.size());
        if (!c.full.empty()) {
            EXPECT_EQ(std::u16string(out), c.full);
        }
    }
    // A program path with no folder leaves only absolute names.
    plat::test::set_module_path(u"Korvanes", nullptr);
    char16_t out[plat::MAX_PATH_CHARS];
    // There is no folder to put the relative name behind, so the result is 0. The absolute name
    // needs none and comes back whole: a backslash and 12 characters make 13.
    EXPECT_EQ(plat::program_file_path(u"korvanes.cfg", out, plat::MAX_PATH_CHARS), 0u);
    EXPECT_EQ(plat::program_file_path(u"\\korvanes.cfg", out, plat::MAX_PATH_CHARS), 13u);
}

// A missing file and an empty one give different results, so a caller can tell them apart. Neither
// hands out a buffer, so there is nothing to release.
TEST_F(Files, ReadWholeTellsMissingAndEmptyFiles) {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(plat::file_read_whole(IN_FOLDER, &data, &size), plat::ReadWholeResult::NotFound);
    write_file(path_of("data.bin"), {});
    EXPECT_EQ(plat::file_read_whole(IN_FOLDER, &data, &size), plat::ReadWholeResult::Empty);
    EXPECT_EQ(data, nullptr);
}

// Follows one mapping through its life: no mapping for a missing or empty file, then bytes that
// stay readable until file_unmap. An empty file needs its own answer because mmap refuses a length
// of zero.
TEST_F(Files, MapWholeShowsTheBytesUntilUnmappedAndTellsWhatCannotBeMapped) {
    plat::FileMapping* mapping = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(plat::file_map_whole(IN_FOLDER, &mapping, &data, &size),
              plat::ReadWholeResult::NotFound);
    write_file(path_of("data.bin"), {});
    EXPECT_EQ(plat::file_map_whole(IN_FOLDER, &mapping, &data, &size),
              plat::ReadWholeResult::Empty);
    EXPECT_EQ(mapping, nullptr);
    write_file(path_of("data.bin"), {7, 8, 9, 10});
    ASSERT_EQ(plat::file_map_whole(IN_FOLDER, &mapping, &data, &size), plat::ReadWholeResult::Ok);
    // The mapping outlives the descriptor: the file may even be removed meanwhile.
    std::filesystem::remove(path_of("data.bin"));
    // Linux keeps the contents of a removed file for as long as a mapping refers to them, so all
    // four bytes are still there although the name is gone.
    EXPECT_EQ(Bytes(data, data + size), (Bytes{7, 8, 9, 10}));
    plat::file_unmap(mapping);
    // Unmapping null must do nothing, so a caller can clean up without asking whether the mapping
    // succeeded.
    plat::file_unmap(nullptr);
}

// Readers share the file with each other, but an exclusive open needs it alone and then keeps out
// readers and writers alike. All the opens here come from one process, so the refusal has to work
// between two handles of the same program, not only between programs.
TEST_F(Files, ShareModesRefuseWhatTheHolderForbids) {
    write_file(path_of("data.bin"), {9});
    plat::File* reader = plat::file_open(IN_FOLDER, FileOpen::ReadExisting);
    ASSERT_NE(reader, nullptr);
    plat::File* second_reader = plat::file_open(IN_FOLDER, FileOpen::ReadExisting);
    EXPECT_NE(second_reader, nullptr);
    EXPECT_EQ(plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive), nullptr);
    // Both readers have to go before the exclusive open below can succeed.
    plat::file_close(reader);
    plat::file_close(second_reader);

    plat::File* owner = plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(plat::file_open(IN_FOLDER, FileOpen::ReadExisting), nullptr);
    EXPECT_EQ(plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive), nullptr);
    plat::file_close(owner);
    owner = plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive);
    EXPECT_NE(owner, nullptr);  // closing gave the file back
    plat::file_close(owner);
}

// Folders and pipes are refused in both modes. An ordinary open of a pipe for reading waits until
// a writer comes, so an open that did not guard against this would hang the test instead of
// failing it.
TEST_F(Files, OnlyRegularFilesOpen) {
    std::filesystem::create_directory(path_of("folder"));
    ASSERT_EQ(mkfifo(path_of("pipe").c_str(), 0644), 0);
    for (const char16_t* path :
         {u"\\Program Files\\Korvanes\\folder", u"\\Program Files\\Korvanes\\pipe"}) {
        EXPECT_EQ(plat::file_open(path, FileOpen::ReadExisting), nullptr);
        EXPECT_EQ(plat::file_open(path, FileOpen::ReadWriteExclusive), nullptr);
    }
}

// Follows the file position through one handle. From 3, a read of 8 gets the last two bytes, 13
// and 14, and leaves the position at 5; the next read returns 0, which means the end and not an
// error.
TEST_F(Files, ReadsStopAtTheEndAndSeeksMove) {
    write_file(path_of("data.bin"), {10, 11, 12, 13, 14});
    plat::File* file = plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(plat::file_size(file), 5);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(plat::file_seek(file, 3, plat::SeekFrom::Start), 3);
    EXPECT_EQ(plat::file_read(file, buffer, 8), 2);
    EXPECT_EQ(buffer[0], 13);
    EXPECT_EQ(plat::file_read(file, buffer, 8), 0);
    // 5 - 10 would lie before the start, so the seek is refused with -1.
    EXPECT_EQ(plat::file_seek(file, -10, plat::SeekFrom::Current), -1);
    EXPECT_EQ(plat::file_seek(file, -1, plat::SeekFrom::End), 4);
    // The position is 4 after the seek from the end, so this overwrites the last byte, 14, and the
    // file stays five bytes long.
    EXPECT_TRUE(plat::file_write(file, "\x63", 1));
    plat::file_close(file);
    EXPECT_EQ(read_file(path_of("data.bin")), (Bytes{10, 11, 12, 13, 0x63}));
}

// refuse_open takes a bare file name and stops both opens and replaces of it, while file_exists
// still finds the file. Null lifts the refusal, which the last open confirms.
TEST_F(Files, RefusedNameCannotBeOpenedButStillExists) {
    write_file(path_of("data.bin"), {1});
    plat::test::refuse_open(u"data.bin");
    EXPECT_TRUE(plat::file_exists(IN_FOLDER));
    EXPECT_EQ(plat::file_open(IN_FOLDER, FileOpen::ReadExisting), nullptr);
    EXPECT_FALSE(plat::file_replace(IN_FOLDER, "x", 1));
    plat::test::refuse_open(nullptr);
    plat::File* file = plat::file_open(IN_FOLDER, FileOpen::ReadExisting);
    EXPECT_NE(file, nullptr);
    plat::file_close(file);
}

// The old file is far longer than the new content, so any leftover would show. Mode 0600 is
// narrower than what a new file usually gets, so it survives only if the replace carries it over.
TEST_F(Files, ReplaceWritesTheWholeFileKeepingItsPermissions) {
    write_file(path_of("data.bin"), Bytes(5000, 0xEE));
    ASSERT_EQ(chmod(path_of("data.bin").c_str(), 0600), 0);
    // A leftover of this name must not block the replace, nor may its bytes end up in the result.
    write_file(path_of("data.bin.tmp"), {7, 7});  // left by a replace that never finished
    ASSERT_TRUE(plat::file_replace(IN_FOLDER, "new", 3));
    EXPECT_EQ(read_file(path_of("data.bin")), (Bytes{'n', 'e', 'w'}));
    EXPECT_FALSE(exists(path_of("data.bin.tmp")));
    struct stat info;
    ASSERT_EQ(stat(path_of("data.bin").c_str(), &info), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The new content goes to data.bin.tmp first, so a failure there comes before the old file has
// been touched.
TEST_F(Files, ReplaceThatCannotMakeItsNewFileLeavesTheOldOne) {
    write_file(path_of("data.bin"), {1, 2, 3});
    std::filesystem::create_directory(path_of("data.bin.tmp"));  // in the way, not removable
    EXPECT_FALSE(plat::file_replace(IN_FOLDER, "new", 3));
    EXPECT_EQ(read_file(path_of("data.bin")), (Bytes{1, 2, 3}));
    // A replace does not create missing folders.
    EXPECT_FALSE(plat::file_replace(u"\\Program Files\\Korvanes\\missing folder\\x", "a", 1));
}

// The system's reason for each failed open, as the handheld keeps its last error.
TEST_F(Files, AFailedOpenKeepsTheSystemsReason) {
    std::filesystem::create_directory(path_of("folder"));
    write_file(path_of("data.bin"), {1});
    struct Case {
        const char16_t* path;
        FileOpen mode;
        int reason;  // 0: it opens
    };
    // The open that succeeds comes after two failures, so its 0 shows that a success clears the
    // earlier reason. The relative path has no Linux form and is reported as EINVAL.
    const Case cases[] = {
        {u"\\Program Files\\Korvanes\\missing", FileOpen::ReadExisting, ENOENT},
        {u"\\Program Files\\Korvanes\\folder", FileOpen::ReadExclusive, EISDIR},
        {IN_FOLDER, FileOpen::ReadWriteExclusive, 0},
        {u"relative", FileOpen::ReadExisting, EINVAL},
    };
    for (const Case& c : cases) {
        plat::File* file = plat::file_open(c.path, c.mode);
        EXPECT_EQ(file != nullptr, c.reason == 0);
        // Read straight after the open, before another file call could set a different reason.
        EXPECT_EQ(plat::file_last_error(), c.reason);
        // Also called with null for the opens that failed, so file_close has to accept it.
        plat::file_close(file);
    }
    // From here only opens that write are refused. The exclusive open for reading shows that
    // keeping others out does not need write access.
    plat::test::refuse_write(u"data.bin");
    EXPECT_EQ(plat::file_open(IN_FOLDER, FileOpen::ReadWriteExclusive), nullptr);
    EXPECT_EQ(plat::file_last_error(), EACCES);
    plat::File* reader = plat::file_open(IN_FOLDER, FileOpen::ReadExclusive);
    EXPECT_NE(reader, nullptr) << "a file that may not be written still reads";
    plat::file_close(reader);
}

// A missing file stays missing in each of these modes; creating one is left to file_replace.
TEST_F(Files, NoOpenMakesAFile) {
    for (FileOpen mode :
         {FileOpen::ReadExisting, FileOpen::ReadExclusive, FileOpen::ReadWriteExclusive}) {
        EXPECT_EQ(plat::file_open(IN_FOLDER, mode), nullptr);
    }
    EXPECT_FALSE(exists(path_of("data.bin")));
}

// A replace through a link writes the file the link points to, whole, and the link stays.
TEST_F(Files, ReplaceFollowsLinksAndKeepsThem) {
    std::filesystem::create_directories(path_of("a/b"));
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string replaced;  // empty: the replace fails
    };
    // A relative link is resolved from the folder that holds it: a/hop says "b/real", which means
    // a/b/real and not b/real beside data.bin. The loop goes from data.bin to a/x and back again.
    const Case cases[] = {
        {"a relative link",
         [&] { std::filesystem::create_symlink("a/b/real", path_of("data.bin")); }, "a/b/real"},
        {"an absolute link to a link",
         [&] {
             std::filesystem::create_symlink(path_of("a/hop"), path_of("data.bin"));
             std::filesystem::create_symlink("b/real", path_of("a/hop"));
         },
         "a/b/real"},
        {"a dangling link: the file is made where it points",
         [&] { std::filesystem::create_symlink("a/b/new", path_of("data.bin")); }, "a/b/new"},
        {"a loop",
         [&] {
             std::filesystem::create_symlink("a/x", path_of("data.bin"));
             std::filesystem::create_symlink("../data.bin", path_of("a/x"));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case left, since create_symlink throws when the name is taken.
        // remove deletes a link itself, not its target, and ignores names that are absent.
        for (const char* name : {"data.bin", "a/hop", "a/x", "a/b/real", "a/b/new"}) {
            std::filesystem::remove(path_of(name));
        }
        write_file(path_of("a/b/real"), {1, 2, 3});
        c.arrange();
        EXPECT_EQ(plat::file_replace(IN_FOLDER, "new", 3), !c.replaced.empty());
        // A rename straight onto data.bin would have put a plain file in the link's place.
        EXPECT_TRUE(std::filesystem::is_symlink(path_of("data.bin")));
        if (c.replaced.empty()) {
            EXPECT_EQ(plat::file_last_error(), ELOOP);
            EXPECT_EQ(read_file(path_of("a/b/real")), (Bytes{1, 2, 3}));
        } else {
            EXPECT_EQ(read_file(path_of(c.replaced)), (Bytes{'n', 'e', 'w'}));
            // The temporary file belongs beside the real target, where a rename stays within one
            // file system.
            EXPECT_FALSE(exists(path_of(c.replaced + ".tmp")));
        }
    }
}

// The same report given twice yields one message. A reason of 0 adds no system text, and the bare
// name gfx.dat is shown as it was given.
TEST_F(Files, AFileProblemIsSaidOnceWithItsPathOnThisSystem) {
    plat::test::reset();
    plat::report_file_problem(IN_FOLDER, u"cannot be opened", ENOENT);
    plat::report_file_problem(IN_FOLDER, u"cannot be opened", ENOENT);
    plat::report_file_problem(u"gfx.dat", u"is damaged", 0);
    const std::string first = path_of("data.bin") + ": cannot be opened: " + std::strerror(ENOENT);
    ASSERT_EQ(plat::test::diagnostics().size(), 2u);
    // Widens the text byte by byte, which is right only while the folder's path and the system's
    // message are ASCII.
    EXPECT_EQ(plat::test::diagnostics()[0], std::u16string(first.begin(), first.end()));
    EXPECT_EQ(plat::test::diagnostics()[1], u"gfx.dat: is damaged");
}

}  // namespace
}  // namespace korv_test

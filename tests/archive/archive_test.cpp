// The archive reader: layout, lookup, contents, every failure, reopening and closing.
#include "kit/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics.h"
#include "kit/image_decode.h"
#include "platform/test/test_files.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"

namespace {

using testkit::Bytes;
using testkit::file_node;
using testkit::folder_node;
using testkit::text_bytes;
using testkit::TreeNode;

// Names of odd and even lengths, so the pad rule is needed to find the nodes after them.
TreeNode sample_tree() {
    // The root has five children, and last is the final node, so its fields end the directory;
    // tests below build on both facts. The third argument true stores a file packed.
    return folder_node("/",
                       {file_node("a.png", text_bytes("first file")),
                        file_node("bb.png", text_bytes("packed content, packed content"), true),
                        folder_node("Menu", {file_node("options.png", text_bytes("menu page")),
                                             file_node("xy", text_bytes("two"), true)}),
                        folder_node("Empty", {}), file_node("last", text_bytes("the end"))});
}

// Gives each test an archive on a temporary file. open writes bytes and opens the result on the
// same archive_, so calling it again in a test also exercises reopening; read and find then go
// through a fresh entry each time.
class ArchiveTest : public ::testing::Test {
  protected:
    ~ArchiveTest() override { plat::test::reset_files(); }

    kit::Result open(const Bytes& bytes, const std::string& name = "a.dat") {
        folder_.write(name, bytes);
        return kit::archive_open(&archive_, folder_.handheld_path(name).c_str());
    }

    kit::Result read(const char* path, std::string* content) {
        kit::ArchiveEntry entry;
        kit::Result result = entry.open(&archive_, path);
        if (result != kit::S_OK) {
            return result;
        }
        const std::uint8_t* data = nullptr;
        std::size_t length = 0;
        result = entry.read(&data, &length);
        if (result == kit::S_OK) {
            // Copied while entry still exists, and by length, since the contents may hold zero
            // bytes.
            content->assign(reinterpret_cast<const char*>(data), length);
        }
        return result;
    }

    // Success means more than a matching path: the content was read too, so a bad offset or a
    // damaged stream also shows here.
    kit::Result find(const char* path) {
        std::string ignored;
        return read(path, &ignored);
    }

    testkit::TempFolder folder_;
    kit::GraphicsCore core_;
    // Takes the address of core_, so it must be declared after it and is destroyed before it.
    kit::Archive archive_{&core_};
};

TEST_F(ArchiveTest, ReadsEveryFileStoredOrPacked) {
    ASSERT_EQ(open(testkit::build_archive(sample_tree()).bytes), kit::S_OK);
    const struct {
        const char* path;
        const char* content;
        bool packed;
    } files[] = {{"/a.png", "first file", false},
                 {"/bb.png", "packed content, packed content", true},
                 {"/Menu/options.png", "menu page", false},
                 {"/Menu/xy", "two", true},
                 {"/last", "the end", false}};
    // Uses the entry directly rather than read, to check the declared size and the packed flag as
    // well; for a packed file the size is the unpacked length, 30 for bb.png.
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        kit::ArchiveEntry entry;
        ASSERT_EQ(entry.open(&archive_, file.path), kit::S_OK);
        std::uint32_t size = 0;
        bool packed = false;
        ASSERT_EQ(entry.size(&size), kit::S_OK);
        ASSERT_EQ(entry.packed(&packed), kit::S_OK);
        EXPECT_EQ(size, std::string(file.content).size());
        EXPECT_EQ(packed, file.packed);
        for (int pass = 0; pass < 2; ++pass) {  // a second read starts again from the start
            const std::uint8_t* data = nullptr;
            std::size_t length = 0;
            ASSERT_EQ(entry.read(&data, &length), kit::S_OK);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), file.content);
        }
    }
}

TEST_F(ArchiveTest, FindsOnlyWellFormedPathsToFiles) {
    ASSERT_EQ(open(testkit::build_archive(sample_tree()).bytes), kit::S_OK);
    // One character above the longest name that can match, 127, as the test of name lengths shows.
    const std::string long_component(128, 'x');
    const std::string long_path = "/" + long_component;
    const struct {
        const char* path;
        kit::Result expected;
    } cases[] = {
        {"/a.png", kit::S_OK},
        {"/Menu/options.png", kit::S_OK},
        {"a.png", kit::ARCHIVE_PATH_NOT_FOUND},               // no leading slash
        {"", kit::ARCHIVE_PATH_NOT_FOUND},                    // nothing at all
        {"/", kit::ARCHIVE_PATH_NOT_FOUND},                   // the root alone
        {"/Menu/", kit::ARCHIVE_PATH_NOT_FOUND},              // ends in a slash
        {"/menu/options.png", kit::ARCHIVE_PATH_NOT_FOUND},   // case matters
        {"/A.png", kit::ARCHIVE_PATH_NOT_FOUND},              // case matters
        {"/Menu", kit::ARCHIVE_PATH_NOT_FOUND},               // a folder
        {"/a.png/more", kit::ARCHIVE_PATH_NOT_FOUND},         // below a file
        {"/Empty", kit::ARCHIVE_PATH_NOT_FOUND},              // an empty folder
        {"/Empty/a.png", kit::ARCHIVE_PATH_NOT_FOUND},        // inside an empty folder
        {"//a.png", kit::ARCHIVE_PATH_NOT_FOUND},             // an empty component
        {"/Menu//options.png", kit::ARCHIVE_PATH_NOT_FOUND},  // an empty component
        {"/a.pn", kit::ARCHIVE_PATH_NOT_FOUND},               // a prefix of a name
        {"/a.pngx", kit::ARCHIVE_PATH_NOT_FOUND},             // longer than a name
        {long_path.c_str(), kit::ARCHIVE_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(find(c.path), c.expected);
    }
}

TEST_F(ArchiveTest, WidePathsAreLookedUpAsTheirBytes) {
    ASSERT_EQ(open(testkit::build_archive(sample_tree()).bytes), kit::S_OK);
    kit::ArchiveEntry entry;
    EXPECT_EQ(entry.open(&archive_, u"/Menu/options.png"), kit::S_OK);
    EXPECT_EQ(entry.open(&archive_, u"/\u00e4.png"), kit::ARCHIVE_PATH_NOT_FOUND);
    // The cast picks the wide overload, as a bare nullptr would fit the narrow one equally.
    EXPECT_EQ(entry.open(&archive_, static_cast<const char16_t*>(nullptr)), kit::E_INVALIDARG);
    EXPECT_EQ(entry.open(nullptr, u"/a.png"), kit::E_INVALIDARG);
}

TEST_F(ArchiveTest, TheFirstChildOfANameDecidesWhateverItsKind) {
    // Lookup settles on the first child whose name matches and does not go back. The folder dup
    // hides the file dup, so /dup fails; the file twin hides the folder twin, so /twin/inner
    // fails.
    const TreeNode root =
        folder_node("/", {folder_node("dup", {file_node("inner", text_bytes("in the folder"))}),
                          file_node("dup", text_bytes("shadowed file")),
                          file_node("twin", text_bytes("first twin")),
                          folder_node("twin", {file_node("inner", text_bytes("shadowed folder"))}),
                          file_node("twin", text_bytes("second twin"))});
    ASSERT_EQ(open(testkit::build_archive(root).bytes), kit::S_OK);
    std::string content;
    EXPECT_EQ(find("/dup"), kit::ARCHIVE_PATH_NOT_FOUND);
    EXPECT_EQ(read("/dup/inner", &content), kit::S_OK);
    EXPECT_EQ(content, "in the folder");
    EXPECT_EQ(read("/twin", &content), kit::S_OK);
    EXPECT_EQ(content, "first twin");
    EXPECT_EQ(find("/twin/inner"), kit::ARCHIVE_PATH_NOT_FOUND);
}

TEST_F(ArchiveTest, NamesOfAnyLengthParseAndOnlyShortOnesMatch) {
    std::vector<TreeNode> files;
    for (std::size_t length : {0, 1, 2, 126, 127, 128, 200, 255}) {
        // Each file holds the length of its name as text, so reading back 126 proves that the
        // right node matched and not a neighbour made of the same letter.
        files.push_back(file_node(std::string(length, 'n'), text_bytes(std::to_string(length))));
    }
    files.push_back(file_node("after", text_bytes("after")));
    ASSERT_EQ(open(testkit::build_archive(folder_node("/", files)).bytes), kit::S_OK);
    for (std::size_t length : {1, 2, 126, 127}) {
        std::string content;
        EXPECT_EQ(read(("/" + std::string(length, 'n')).c_str(), &content), kit::S_OK);
        EXPECT_EQ(content, std::to_string(length));
    }
    // These names are in the directory and must be parsed past, yet a path component of 128 or
    // more characters finds nothing.
    for (std::size_t length : {128, 200, 255}) {
        EXPECT_EQ(find(("/" + std::string(length, 'n')).c_str()), kit::ARCHIVE_PATH_NOT_FOUND);
    }
    std::string content;
    // Found only if the length byte and pad of each node before it were stepped over correctly.
    EXPECT_EQ(read("/after", &content), kit::S_OK);
    EXPECT_EQ(content, "after");
}

TEST_F(ArchiveTest, DamagedHeadersAndDirectoriesGiveTheirResults) {
    const testkit::BuiltArchive built = testkit::build_archive(sample_tree());
    // A folder node starts with a two-byte child count, so menu + 2 is its name length; 255 there
    // runs the name past the directory's end.
    const std::size_t menu = built.node_at.at("/Menu");
    // Offsets are into the 12-byte header and the root after it: magic at 0, version at 4,
    // directory end at 8, the root's child count at 12. Values are little-endian, so {6, 0} claims
    // six children where the tree has five, and {1, 0, 1, 0} is 0x00010001, which a check of the
    // low half alone would pass.
    const struct {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        kit::Result expected;
    } cases[] = {
        {"magic in lower case", 0, {'g', 'd', 'v', 'f'}, kit::ARCHIVE_BAD_MAGIC},
        {"magic in upper case", 0, {'G', 'D', 'V', 'F'}, kit::ARCHIVE_BAD_MAGIC},
        {"version 2", 4, {2, 0, 0, 0}, kit::ARCHIVE_BAD_VERSION},
        {"version 0", 4, {0, 0, 0, 0}, kit::ARCHIVE_BAD_VERSION},
        {"version in the high half", 4, {1, 0, 1, 0}, kit::ARCHIVE_BAD_VERSION},
        {"directory end at the header", 8, {12, 0, 0, 0}, kit::ARCHIVE_BAD_DIRECTORY},
        {"directory end past the file", 8, {0xFF, 0xFF, 0xFF, 0x7F}, kit::ARCHIVE_BAD_DIRECTORY},
        {"root claims more children", 12, {6, 0}, kit::ARCHIVE_BAD_DIRECTORY},
        {"root claims 65534 children", 12, {0xFE, 0xFF}, kit::ARCHIVE_BAD_DIRECTORY},
        {"folder name crosses the end", menu + 2, {0xFF}, kit::ARCHIVE_BAD_DIRECTORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = built.bytes;
        std::copy(c.bytes.begin(), c.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(open(bytes), c.expected);
        // A refused open leaves nothing behind: lookups report a closed archive rather than a
        // missing path.
        EXPECT_FALSE(archive_.is_open());
        EXPECT_EQ(find("/a.png"), kit::ARCHIVE_NOT_OPEN);
    }
}

TEST_F(ArchiveTest, TheLastFileNodeMayEndExactlyAtTheDirectoryEnd) {
    const testkit::BuiltArchive built = testkit::build_archive(sample_tree());
    Bytes bytes = built.bytes;
    // A file node ends in three 32-bit fields, 12 bytes. This confirms that last really ends the
    // directory, without which the next step would cut something else.
    ASSERT_EQ(built.fields_at.at("/last") + 12, built.directory_end);
    EXPECT_EQ(open(bytes), kit::S_OK);
    // One byte less puts the last byte of the offset field outside.
    testkit::put32(bytes, 8, built.directory_end - 1);
    EXPECT_EQ(open(bytes), kit::ARCHIVE_BAD_DIRECTORY);
}

// The pad byte after a name of even length is never tested against the directory's end, so a
// last node that is an empty folder may end with its name.
TEST_F(ArchiveTest, ThePadOfTheLastNodeMayLiePastTheDirectoryEnd) {
    // Even lengths, 0 included, are the ones that get a pad byte.
    for (const char* name : {"", "ab", "abcd"}) {
        SCOPED_TRACE(name);
        const testkit::BuiltArchive built =
            testkit::build_archive(folder_node("/", {folder_node(name, {})}));
        Bytes bytes = built.bytes;
        // Less 1 leaves out only the pad. Less 2 also leaves out the name's last character, or for
        // the empty name its length byte.
        testkit::put32(bytes, 8, built.directory_end - 1);
        EXPECT_EQ(open(bytes), kit::S_OK);
        testkit::put32(bytes, 8, built.directory_end - 2);
        EXPECT_EQ(open(bytes), kit::ARCHIVE_BAD_DIRECTORY);
    }
}

TEST_F(ArchiveTest, EveryTruncationIsRefusedOrReadsWhatLiesInside) {
    const testkit::BuiltArchive built = testkit::build_archive(sample_tree());
    for (std::size_t length = 0; length < built.bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(built.bytes.begin(),
                        built.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const kit::Result result = open(cut);
        if (length == 0) {
            EXPECT_EQ(result, kit::E_OUTOFMEMORY);  // nothing to map
        } else if (length < 4) {
            // Checks run in the order of the header's fields: one to three bytes fail on the
            // magic, four to seven on the version.
            EXPECT_EQ(result, kit::ARCHIVE_BAD_MAGIC);
        } else if (length < 8) {
            EXPECT_EQ(result, kit::ARCHIVE_BAD_VERSION);
        } else if (length < built.directory_end) {
            // Also covers 8 to 11 bytes, where the directory-end field itself is cut.
            EXPECT_EQ(result, kit::ARCHIVE_BAD_DIRECTORY);
        } else {
            // With the directory whole the open succeeds even if contents are missing; each entry
            // is then judged by itself.
            ASSERT_EQ(result, kit::S_OK);
            for (const auto& [path, fields] : built.fields_at) {
                const std::uint32_t packed = testkit::get32(built.bytes, fields + 4);
                // A packed size of 0 marks a file stored as it is, whose stored length is its
                // plain size.
                const std::uint32_t stored =
                    packed != 0 ? packed : testkit::get32(built.bytes, fields);
                // An entry that ends exactly at the cut still lies inside, hence <= and not <.
                const bool inside = testkit::get32(built.bytes, fields + 8) + stored <= length;
                EXPECT_EQ(find(path.c_str()), inside ? kit::S_OK : kit::ARCHIVE_BAD_DIRECTORY)
                    << path;
            }
        }
    }
}

TEST_F(ArchiveTest, EntriesReachingPastTheFileAreRefused) {
    const testkit::BuiltArchive built = testkit::build_archive(sample_tree());
    const std::size_t stored = built.fields_at.at("/a.png");
    const std::size_t packed = built.fields_at.at("/bb.png");
    const auto file_size = static_cast<std::uint32_t>(built.bytes.size());
    const std::uint32_t keep = 0xDEADBEEF;  // leave the field as the writer made it
    // Range checks must hold at the edges: offset 0xFFFFFFF0 plus size 0x20 wraps to 0x10 in 32
    // bits, which would look inside the file, so a 32-bit sum fails this case.
    const struct {
        const char* what;
        std::size_t fields;
        std::uint32_t size, packed_size, offset;
        const char* path;
    } cases[] = {
        {"offset at the end", stored, keep, keep, file_size, "/a.png"},
        {"offset far past the end", stored, keep, keep, 0xFFFFFFF0u, "/a.png"},
        {"size past the end", stored, file_size, keep, keep, "/a.png"},
        {"offset and size wrap 32 bits", stored, 0x20, keep, 0xFFFFFFF0u, "/a.png"},
        {"stream past the end", packed, keep, file_size, keep, "/bb.png"},
        {"stream offset far past the end", packed, keep, keep, 0xFFFFFFFFu, "/bb.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = built.bytes;
        const std::uint32_t values[3] = {c.size, c.packed_size, c.offset};
        // The order follows the node: size, packed size and offset, four bytes apart.
        for (int i = 0; i < 3; ++i) {
            if (values[i] != keep) {
                testkit::put32(bytes, c.fields + 4 * i, values[i]);
            }
        }
        // Opening checks the directory alone; the range of an entry's contents is checked when the
        // entry is used.
        ASSERT_EQ(open(bytes), kit::S_OK);
        EXPECT_EQ(find(c.path), kit::ARCHIVE_BAD_DIRECTORY);
        EXPECT_EQ(find("/last"), kit::S_OK);  // the rest of the archive stays usable
    }
}

class PackedEntryTest : public ArchiveTest {
  protected:
    // One packed file "/p" holding content; damage() may change the stored stream and fields.
    template <typename Damage>
    kit::Result read_damaged(const std::string& content, Damage damage, std::string* out) {
        // A single packed file keeps the layout simple: its stream is the last thing in the
        // archive, so the final byte of the file belongs to that stream.
        const testkit::BuiltArchive built =
            testkit::build_archive(folder_node("/", {file_node("p", text_bytes(content), true)}));
        Bytes bytes = built.bytes;
        const std::size_t fields = built.fields_at.at("/p");
        // damage gets the bytes, the position of the entry's fields and, from the offset field,
        // where the stream starts.
        damage(bytes, fields, testkit::get32(bytes, fields + 8));
        // EXPECT and not ASSERT: a fatal GoogleTest assertion returns without a value, which this
        // function cannot do.
        EXPECT_EQ(open(bytes), kit::S_OK);
        return read("/p", out);
    }
};

TEST_F(PackedEntryTest, DamagedStreamsFailToInflate) {
    const std::string content(300, 'k');
    // The stream is zlib's: two header bytes, deflate blocks, a checksum. 0x79 names method 9
    // where deflate is 8, flipping bit 0 of the second byte breaks the header's divisibility by
    // 31, and 0x07 asks for block type 3, which does not exist.
    const struct {
        const char* what;
        void (*damage)(Bytes&, std::size_t, std::size_t);
        kit::Result expected;
    } cases[] = {
        {"wrong checksum", [](Bytes& b, std::size_t, std::size_t) { b[b.size() - 1] ^= 0x55; },
         kit::ARCHIVE_INFLATE_FAILED},
        {"bad header check", [](Bytes& b, std::size_t, std::size_t data) { b[data + 1] ^= 0x01; },
         kit::ARCHIVE_INFLATE_FAILED},
        {"not deflate", [](Bytes& b, std::size_t, std::size_t data) { b[data] = 0x79; },
         kit::ARCHIVE_INFLATE_FAILED},
        {"asks for a dictionary",
         // 0x78 0x20 passes the header check and sets the preset-dictionary flag.
         [](Bytes& b, std::size_t, std::size_t data) { b[data + 1] = 0x20; },
         kit::ARCHIVE_INFLATE_FAILED},
        {"invalid block type", [](Bytes& b, std::size_t, std::size_t data) { b[data + 2] = 0x07; },
         kit::ARCHIVE_INFLATE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_EQ(read_damaged(content, c.damage, &out), c.expected);
    }
}

TEST_F(PackedEntryTest, TheDeclaredSizeBoundsWhatIsRead) {
    // Twenty characters. Unlike the damaged streams above, a size that disagrees with the stream
    // is no error: each read succeeds with as many bytes as both allow.
    const std::string content = "0123456789abcdefghij";
    std::string out;
    // A stream that inflates to more than the size gives exactly the size.
    ASSERT_EQ(
        read_damaged(
            content, [](Bytes& b, std::size_t f, std::size_t) { testkit::put32(b, f, 7); }, &out),
        kit::S_OK);
    EXPECT_EQ(out, "0123456");
    // A size beyond what the stream holds gives what it holds.
    ASSERT_EQ(
        read_damaged(
            content,
            [](Bytes& b, std::size_t f, std::size_t) { testkit::put32(b, f, 0xFFFFFFF0u); }, &out),
        kit::S_OK);
    EXPECT_EQ(out, content);
    // A stream cut short gives the bytes it could inflate, a start of the content.
    ASSERT_EQ(read_damaged(
                  content,
                  [](Bytes& b, std::size_t f, std::size_t) {
                      // Shrinks the packed size and leaves the bytes alone. Six bytes are the four
                      // of the checksum and two of deflate data, so the end of the content is
                      // lost.
                      testkit::put32(b, f + 4, testkit::get32(b, f + 4) - 6);
                  },
                  &out),
              kit::S_OK);
    EXPECT_LT(out.size(), content.size());
    EXPECT_EQ(out, content.substr(0, out.size()));
}

TEST_F(PackedEntryTest, NoEntryInflatesBeyondTheLargestImageFile) {
    // Zeros deflate about a thousandfold: a small stream that really fills a size far beyond
    // any picture's.
    const Bytes zeros(kit::MAX_IMAGE_FILE_BYTES + 4096, 0);
    const testkit::BuiltArchive built =
        testkit::build_archive(folder_node("/", {file_node("p", zeros, true)}));
    // One below the cap, the cap itself, one above and 4096 above: the last two both read as
    // exactly the cap, with S_OK and not an error.
    for (const std::uint32_t size :
         {kit::MAX_IMAGE_FILE_BYTES - 1, kit::MAX_IMAGE_FILE_BYTES, kit::MAX_IMAGE_FILE_BYTES + 1,
          static_cast<std::uint32_t>(zeros.size())}) {
        SCOPED_TRACE(size);
        Bytes bytes = built.bytes;
        // Only the declared size changes; the stream still inflates to the full length of zeros.
        testkit::put32(bytes, built.fields_at.at("/p"), size);
        ASSERT_EQ(open(bytes), kit::S_OK);
        std::string out;
        ASSERT_EQ(read("/p", &out), kit::S_OK);
        EXPECT_EQ(out.size(), std::min(size, kit::MAX_IMAGE_FILE_BYTES));
    }
}

TEST_F(ArchiveTest, OpeningAgainReplacesTheFirstArchive) {
    const TreeNode first = folder_node("/", {file_node("one", text_bytes("1"))});
    const TreeNode second = folder_node("/", {file_node("two", text_bytes("2"))});
    ASSERT_EQ(open(testkit::build_archive(first).bytes, "first.dat"), kit::S_OK);
    ASSERT_EQ(open(testkit::build_archive(second).bytes, "second.dat"), kit::S_OK);
    EXPECT_EQ(find("/one"), kit::ARCHIVE_PATH_NOT_FOUND);
    EXPECT_EQ(find("/two"), kit::S_OK);
    // A failed open leaves the archive closed and ready for the next.
    EXPECT_EQ(open(text_bytes("GDvf"), "bad.dat"), kit::ARCHIVE_BAD_VERSION);
    // Four bytes carry the right magic and no version, so the open failed; /two from before it
    // must not be served.
    EXPECT_EQ(find("/two"), kit::ARCHIVE_NOT_OPEN);
    EXPECT_EQ(open(testkit::build_archive(first).bytes, "first.dat"), kit::S_OK);
    EXPECT_EQ(find("/one"), kit::S_OK);
}

TEST_F(ArchiveTest, ClosingWithEntriesOpenClosesAllTheSame) {
    ASSERT_EQ(open(testkit::build_archive(sample_tree()).bytes), kit::S_OK);
    kit::ArchiveEntry stored;
    // On the heap so that it can be destroyed after the archive has closed, while stored stays
    // around to be queried and reused.
    auto packed = std::make_unique<kit::ArchiveEntry>();
    ASSERT_EQ(stored.open(&archive_, "/a.png"), kit::S_OK);
    ASSERT_EQ(packed->open(&archive_, "/bb.png"), kit::S_OK);
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    // Read first, so closing meets an entry that has already inflated its content.
    ASSERT_EQ(packed->read(&data, &length), kit::S_OK);
    EXPECT_EQ(archive_.open_entry_count(), 2);

    // The result reports the open entries; it does not refuse. The archive and both entries are
    // closed all the same.
    EXPECT_EQ(kit::archive_close(&archive_), kit::ARCHIVE_ENTRIES_OPEN);
    EXPECT_FALSE(archive_.is_open());
    std::uint32_t size = 0;
    EXPECT_EQ(stored.read(&data, &length), kit::ENTRY_NOT_OPEN);
    EXPECT_EQ(stored.size(&size), kit::ENTRY_NOT_OPEN);
    EXPECT_EQ(stored.close(), kit::ENTRY_NOT_OPEN);
    packed.reset();
    EXPECT_EQ(kit::archive_close(&archive_), kit::S_OK);

    // Reopened, entries count again; closing them first makes a clean close.
    ASSERT_EQ(open(testkit::build_archive(sample_tree()).bytes), kit::S_OK);
    ASSERT_EQ(stored.open(&archive_, "/last"), kit::S_OK);
    EXPECT_EQ(stored.close(), kit::S_OK);
    EXPECT_EQ(kit::archive_close(&archive_), kit::S_OK);
}

TEST_F(ArchiveTest, AnEntryMayOutliveItsArchive) {
    auto archive = std::make_unique<kit::Archive>(&core_);
    folder_.write("a.dat", testkit::build_archive(sample_tree()).bytes);
    ASSERT_EQ(kit::archive_open(archive.get(), folder_.handheld_path("a.dat").c_str()), kit::S_OK);
    kit::ArchiveEntry entry;
    ASSERT_EQ(entry.open(archive.get(), "/bb.png"), kit::S_OK);
    archive.reset();
    // The archive's destruction closes its entries, so entry's own destructor runs later with
    // nothing left open.
    EXPECT_FALSE(entry.is_open());
}

TEST_F(ArchiveTest, QueriesOfAnEntryNeverOpenedFail) {
    kit::ArchiveEntry entry;
    std::uint32_t size = 0;
    bool packed = false;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    EXPECT_EQ(entry.size(&size), kit::ENTRY_NOT_OPEN);
    EXPECT_EQ(entry.packed(&packed), kit::ENTRY_NOT_OPEN);
    EXPECT_EQ(entry.read(&data, &length), kit::ENTRY_NOT_OPEN);
    EXPECT_EQ(entry.close(), kit::ENTRY_NOT_OPEN);
    // archive_ was not opened in this test, so the result says that and not that the path is
    // missing.
    EXPECT_EQ(entry.open(&archive_, "/a.png"), kit::ARCHIVE_NOT_OPEN);
}

TEST_F(ArchiveTest, FilesThatCannotBeOpenedOrMapped) {
    EXPECT_EQ(kit::archive_open(&archive_, nullptr), kit::E_INVALIDARG);
    EXPECT_EQ(kit::archive_close(nullptr), kit::E_INVALIDARG);
    EXPECT_EQ(kit::archive_open(&archive_, folder_.handheld_path("missing.dat").c_str()),
              kit::ARCHIVE_FILE_NOT_FOUND);
    // The file exists but has no bytes to map, which gives a different result from a missing file.
    EXPECT_EQ(open({}, "empty.dat"), kit::E_OUTOFMEMORY);
    EXPECT_EQ(kit::archive_open(&archive_, folder_.handheld_path("").c_str()),
              kit::ARCHIVE_FILE_NOT_FOUND);  // the folder itself
    EXPECT_EQ(kit::archive_open(&archive_, u"Z:\\no\\such.dat"), kit::ARCHIVE_FILE_NOT_FOUND);
}

TEST_F(ArchiveTest, OtherNamesAreTakenFromTheProgramsFolder) {
    folder_.write("gfx.dat", testkit::build_archive(sample_tree()).bytes);
    // Makes the temporary folder answer for the program's folder, so the bare name gfx.dat leads
    // to the file just written.
    plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes.exe", folder_.path().c_str());
    EXPECT_EQ(kit::archive_open(&archive_, u"gfx.dat"), kit::S_OK);
    EXPECT_EQ(find("/a.png"), kit::S_OK);
    EXPECT_EQ(kit::archive_open(&archive_, u"GFX.DAT"), kit::ARCHIVE_FILE_NOT_FOUND);
    // MAX_PATH_CHARS characters leave no room for a terminator, even before the folder is put in
    // front.
    const std::u16string too_long(plat::MAX_PATH_CHARS, u'x');
    EXPECT_EQ(kit::archive_open(&archive_, too_long.c_str()), kit::ARCHIVE_FILE_NOT_FOUND);
    // A program path with no folder in it.
    plat::test::set_module_path(u"Korvanes.exe", nullptr);
    EXPECT_EQ(kit::archive_open(&archive_, u"gfx.dat"), kit::ARCHIVE_FILE_NOT_FOUND);
}

TEST_F(ArchiveTest, DeepOrHugeDirectoriesAreRefused) {
    // Wraps a file in depth folders. The outermost is renamed to be the root, so the root counts
    // as one level: depth 3 gives /d/d/deep.
    const auto nested = [](int depth) {
        TreeNode node = file_node("deep", text_bytes("bottom"));
        for (int i = 0; i < depth; ++i) {
            node = folder_node("d", {node});
        }
        node.name = "/";
        return node;
    };
    ASSERT_EQ(open(testkit::build_archive(nested(kit::ARCHIVE_MAX_DEPTH)).bytes), kit::S_OK);
    std::string path;
    for (int i = 1; i < kit::ARCHIVE_MAX_DEPTH; ++i) {
        path += "/d";
    }
    EXPECT_EQ(find((path + "/deep").c_str()), kit::S_OK);
    EXPECT_EQ(open(testkit::build_archive(nested(kit::ARCHIVE_MAX_DEPTH + 1)).bytes),
              kit::ARCHIVE_BAD_DIRECTORY);

    // Folders whose counts together exceed the cap, in a directory big enough to hold them.
    std::vector<TreeNode> wide;
    for (int i = 0; i < 3; ++i) {
        // Each folder's 30000 children fit a two-byte count, so it takes the sum, 3 + 3 * 30000 =
        // 90003, to go over.
        wide.push_back(folder_node("w", std::vector<TreeNode>(30000, folder_node("e", {}))));
    }
    EXPECT_EQ(open(testkit::build_archive(folder_node("/", wide)).bytes),
              kit::ARCHIVE_BAD_DIRECTORY);
}

}  // namespace

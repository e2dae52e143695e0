// The art tool's own pieces: its archive writer, checked against the reader written from the
// format, and its output, which must not change from one run to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layouts.h"
#include "tests/assets/gfx_reader.h"
#include "tests/assets/gfx_test_data.h"
#include "tools/assets/gfx/archive_writer.h"
#include "tools/assets/gfx/icon_art.h"
#include "tools/assets/gfx/manifest.h"

namespace assets_test {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

TEST(ArchiveWriter, WritesTheExactLayoutOfATinyArchive) {
    gfx::ArchiveWriter writer;
    ASSERT_TRUE(writer.add_file("/ab", bytes_of("xyz"), false));
    const std::vector<std::uint8_t> expected = {
        'G',  'D',  'v', 'f', 1,   0, 0, 0, 34, 0, 0, 0,  // magic, version, directory end
        1,    0,    1,   '/',                             // the root: one child, name "/", no pad
        0xFF, 0xFF, 2,   'a', 'b', 0,                     // a file, name "ab" and its pad byte
        3,    0,    0,   0,   0,   0, 0, 0, 34, 0, 0, 0,  // size 3, stored, at 34
        'x',  'y',  'z'};
    EXPECT_EQ(writer.bytes(), expected);
}

TEST(ArchiveWriter, FoldersPadsAndPackedEntriesReadBack) {
    gfx::ArchiveWriter writer;
    const std::string big(5000, 'q');
    ASSERT_TRUE(writer.add_file("/odd.png", bytes_of("one"), false));  // 7 bytes: no pad
    ASSERT_TRUE(writer.add_file("/even.png", bytes_of("two"), true));  // 8 bytes: a pad
    ASSERT_TRUE(writer.add_file("/Menu/in.png", bytes_of(big), true));
    ASSERT_TRUE(writer.add_file("/last.png", bytes_of(""), false));
    ASSERT_TRUE(writer.add_file("/Menu/" + std::string(127, 'n'), bytes_of("long"), false));
    GfxReader reader;
    ASSERT_TRUE(reader.parse(writer.bytes()));
    // Pre-order: a folder's children follow it, in the order they were first added.
    const std::vector<std::string> paths = {"/odd.png", "/even.png", "/Menu/in.png",
                                            "/Menu/" + std::string(127, 'n'), "/last.png"};
    ASSERT_EQ(reader.files().size(), paths.size());
    const std::vector<std::string> contents = {"one", "two", big, "long", ""};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const ArchiveFile& f = reader.files()[i];
        EXPECT_EQ(f.path, paths[i]);
        std::vector<std::uint8_t> content;
        ASSERT_TRUE(reader.content(f, content));
        EXPECT_EQ(content, bytes_of(contents[i]));
    }
    EXPECT_NE(reader.files()[1].packed_size, 0u);
    EXPECT_LT(reader.files()[2].packed_size, 5000u);
    EXPECT_EQ(reader.files()[0].packed_size, 0u);
}

TEST(ArchiveWriter, RefusesPathsTheFormatCannotHold) {
    struct Case {
        const char* why;
        std::string path;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no leading slash", "splash.png"},
        {"only the root", "/"},
        {"ends in a slash", "/Menu/"},
        {"empty folder name", "//a.png"},
        {"a name of 128 bytes", "/" + std::string(128, 'x')},
        {"taken already", "/taken.png"},
        {"below a file", "/taken.png/inner.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gfx::ArchiveWriter writer;
        ASSERT_TRUE(writer.add_file("/taken.png", bytes_of("t"), false));
        EXPECT_FALSE(writer.add_file(c.path, bytes_of("x"), false));
        GfxReader reader;
        ASSERT_TRUE(reader.parse(writer.bytes()));
        EXPECT_EQ(reader.files().size(), 1u);
    }
}

// Drawing everything again gives the very bytes the build wrote, and the reader written from
// the format finds in them exactly the pictures the tool encoded.
void expect_same_as_build(const layout::ScreenLayout& layout, double scale,
                          const Program& program) {
    gfx::FontSet fonts;
    ASSERT_TRUE(fonts.ready());
    const gfx::Art art{layout, fonts, scale};
    const std::vector<gfx::Entry> entries = gfx::make_entries(art);
    const std::vector<std::uint8_t> archive = gfx::pack_entries(entries);
    EXPECT_EQ(archive, read_file(program.archive_path));
    GfxReader reader;
    ASSERT_TRUE(reader.parse(archive));
    ASSERT_EQ(reader.files().size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].path);
        const ArchiveFile& f = reader.files()[i];
        EXPECT_EQ(f.path, entries[i].path);
        std::vector<std::uint8_t> content;
        ASSERT_TRUE(reader.content(f, content));
        EXPECT_EQ(content, gfx::encode_png(entries[i].image, entries[i].format));
    }
}

TEST(ArtTool, RedrawsTheBuiltArchiveByteForByte480x640) {
    expect_same_as_build(layout::VGA_LAYOUT, 1.0, vga_program());
}

TEST(ArtTool, RedrawsTheBuiltArchiveByteForByte240x320) {
    expect_same_as_build(layout::QVGA_LAYOUT, 0.5, qvga_program());
}

TEST(ArtTool, IconComesInThreeSizesWithSomethingOnIt) {
    for (const int size : gfx::ICON_SIZES) {
        SCOPED_TRACE(size);
        const gfx::Image icon = gfx::icon_image(size);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        int opaque = 0;
        for (const gfx::Rgba& p : icon.pixels()) {
            opaque += p.a == 255;
        }
        EXPECT_GT(opaque, size * size / 4);
    }
    const std::string source = gfx::icon_source();
    EXPECT_NE(source.find("void register_game_icon()"), std::string::npos);
    EXPECT_NE(source.find("plat::register_icon(101"), std::string::npos);
}

}  // namespace
}  // namespace assets_test

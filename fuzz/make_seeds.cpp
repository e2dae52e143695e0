// Writes each fuzz target's seeds, small inputs cut from the data files this build made:
// a few gfx.dat entries in small archives, single pictures, the sounds of sfx.dat and the
// start of music.dat, and settings files as the game writes them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/archive.h"
#include "kit/graphics.h"
#include "tests/support/archive_builder.h"

namespace {

using testkit::append_le;
using testkit::build_archive;
using testkit::Bytes;
using testkit::file_node;
using testkit::folder_node;
using testkit::put32;
namespace fs = std::filesystem;

// A file that cannot be opened gives empty bytes and no error, so callers notice it by the size or
// when parsing fails.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the target's folder on the way, so seeds can be written in whatever order.
void write_file(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The content of one entry of a built gfx.dat.
Bytes entry_of(kit::Archive* archive, const char* path) {
    kit::ArchiveEntry entry;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    // A missing entry ends the program with status 1, so callers can use the result without a
    // check.
    if (entry.open(archive, path) != kit::S_OK || entry.read(&data, &length) != kit::S_OK) {
        std::fprintf(stderr, "make_seeds: no %s in gfx.dat\n", path);
        std::exit(1);
    }
    // Copied out, because the entry that gave the pointer ends with this function.
    return Bytes(data, data + length);
}

// "/" holding a stored picture, the folder "Menu" with a second one and an empty folder.
Bytes nested_archive(const Bytes& first, const Bytes& second) {
    return build_archive(
               folder_node("/", {file_node("sp_alpha.png", first),
                                 folder_node("Menu", {file_node("options_blend.png", second)}),
                                 folder_node("Empty", {})}))
        .bytes;
}

// Lays out the four header bytes that the image target reads, then the picture. The target adds
// one to each side, so a side of 30 is stored as 29 and the sides that fit a byte are 1 to 256.
Bytes image_seed(std::uint8_t flags, int frames, int frame_width, int frame_height,
                 const Bytes& picture) {
    Bytes seed = {flags, static_cast<std::uint8_t>(frames),
                  static_cast<std::uint8_t>(frame_width - 1),
                  static_cast<std::uint8_t>(frame_height - 1)};
    seed.insert(seed.end(), picture.begin(), picture.end());
    return seed;
}

// Builds an uncompressed 24-bit picture of 5x3 pixels. A row has 15 bytes of colour and is padded
// to 16, since BMP rows fill whole groups of four bytes, so the pixels take 48 bytes and the file
// 102.
Bytes small_bmp() {
    Bytes bmp = {'B', 'M'};
    append_le(bmp, 54 + 16 * 3, 4);
    append_le(bmp, 0, 4);
    append_le(bmp, 54, 4);
    append_le(bmp, 40, 4);
    append_le(bmp, 5, 4);
    append_le(bmp, 3, 4);
    append_le(bmp, 1, 2);
    append_le(bmp, 24, 2);
    // The fields above end at byte 30; the rest of the 54 header bytes stay zero.
    bmp.resize(54, 0);
    for (int i = 0; i < 16 * 3; ++i) {
        // The cast keeps the low byte, so the values wrap: i = 7 gives 259, stored as 3.
        bmp.push_back(static_cast<std::uint8_t>(i * 37));
    }
    return bmp;
}

// Builds a whole settings file of 2451 bytes, whose last field is the four bytes at 2447.
// Unpatterned, it holds the four options and the resume mode and is zero elsewhere.
Bytes settings_file(std::uint32_t resume_mode, bool patterned) {
    Bytes image(2451, 0);
    const std::uint32_t options[4] = {3, 3, 2, 3};
    for (int k = 0; k < 4; ++k) {
        put32(image, 255 + 4 * k, options[k]);
    }
    if (patterned) {
        for (std::size_t i = 0; i < 255; ++i) {
            // Fills the first field with changing bytes, so that a shifted or shortened copy would
            // differ from it.
            image[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        put32(image, 275, 9000);
        // The 536-byte blocks start at 287, so this is the second one, at 823.
        const std::size_t game = 287 + 536;  // mode 2
        for (std::uint32_t cell = 0; cell < 64; ++cell) {
            // A cell takes 8 bytes, two numbers of 4. The first is 0 to 6: cell 20 gets (100 + 2)
            // % 7 = 4, and it alone has 1 as its second number.
            put32(image, game + 8 * cell, (cell * 5 + cell / 8) % 7);
            put32(image, game + 8 * cell + 4, cell == 20 ? 1 : 0);
        }
        const std::uint32_t progress[6] = {2, 7000, 12000, 3000, 5000000, 2000000};
        for (int k = 0; k < 6; ++k) {
            // The 64 cells fill 512 bytes and these six numbers the other 24, which ends the block
            // exactly at 536.
            put32(image, game + 512 + 4 * k, progress[k]);
        }
        put32(image, 2435, 1);
    }
    put32(image, 2447, resume_mode);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_seeds <480x640 folder> <240x320 folder> <seeds>\n");
        return 2;
    }
    const fs::path vga = argv[1];
    const fs::path qvga = argv[2];
    const fs::path seeds = argv[3];
    // Pictures come from the 240x320 folder, while the sounds further down come from the 480x640
    // one.
    const Bytes gfx = read_file(qvga / "gfx.dat");
    auto* copy = new std::uint8_t[gfx.size()];
    std::copy(gfx.begin(), gfx.end(), copy);
    kit::GraphicsCore core;
    kit::Archive archive(&core);
    if (archive.open_bytes(copy, gfx.size()) != kit::S_OK) {
        std::fprintf(stderr, "make_seeds: %s does not open\n", (qvga / "gfx.dat").c_str());
        return 1;
    }
    // These entries are fetched before the first seed is written, so a gfx.dat that lacks one of
    // them leaves no output behind.
    const Bytes corner = entry_of(&archive, "/msg_box_roh.png");
    const Bytes star = entry_of(&archive, "/star_small.png");
    const Bytes pixel = entry_of(&archive, "/msg_box_pixel.png");
    const Bytes sparkle = entry_of(&archive, "/sp_alpha.png");
    const Bytes blend = entry_of(&archive, "/Menu/options_blend.png");
    const Bytes light = entry_of(&archive, "/light_green.png");
    const Bytes selector = entry_of(&archive, "/selector.png");

    // One file is deflated between two stored ones, so the archive seed covers both ways of
    // keeping content.
    write_file(seeds / "archive" / "three_files",
               build_archive(folder_node("/", {file_node("msg_box_roh.png", corner),
                                               file_node("star_small.png", star, true),
                                               file_node("msg_box_pixel.png", pixel)}))
                   .bytes);
    write_file(seeds / "archive" / "folders", nested_archive(sparkle, blend));

    write_file(seeds / "image" / "star", image_seed(0, 0, 1, 1, star));
    write_file(seeds / "image" / "corner", image_seed(1, 4, 4, 4, corner));
    // Flags 0x28 leave bits 0 and 1 clear and give 5 in the upper bits, which the target turns
    // into the angle 6000.
    write_file(seeds / "image" / "sparkle", image_seed(0x28, 0, 1, 1, sparkle));
    write_file(seeds / "image" / "light_strip", image_seed(1, 5, 30, 30, light));
    write_file(seeds / "image" / "selector", image_seed(2, 1, 30, 30, selector));
    // Two frames of 2x1 need 4 columns and 2 rows, so both the colour and the alpha row lie inside
    // the 5x3 picture.
    write_file(seeds / "image" / "bmp", image_seed(0, 2, 2, 1, small_bmp()));

    for (const char* name : {"font_a", "font_score"}) {
        // 3 sets both option bits of the font target: a packed archive and a second font.
        Bytes seed = {3};
        const Bytes strip = entry_of(&archive, (std::string("/") + name + ".png").c_str());
        seed.insert(seed.end(), strip.begin(), strip.end());
        write_file(seeds / "font" / name, seed);
    }

    // The effects at their offsets in sfx.dat, each up to the next; the start of the music.
    const Bytes sfx = read_file(vga / "sfx.dat");
    // The file's size closes the list, so the last effect runs to the end of the file.
    const std::size_t offsets[] = {284, 2764, 10750, 13740, 35478, sfx.size()};
    const char* names[] = {"remove", "blast", "select", "crystal", "click"};
    for (int i = 0; i < 5; ++i) {
        // Skips an effect that the file does not hold whole. With 13000 bytes, the first two are
        // written and the third, which ends at 13740, is left out.
        if (offsets[i + 1] <= sfx.size() && offsets[i] < offsets[i + 1]) {
            write_file(seeds / "sound" / names[i],
                       Bytes(sfx.begin() + offsets[i], sfx.begin() + offsets[i + 1]));
        }
    }
    const Bytes music = read_file(vga / "music.dat");
    // At most 6000 bytes; a shorter file is taken whole.
    write_file(seeds / "sound" / "music_start",
               Bytes(music.begin(), music.begin() + std::min<std::size_t>(music.size(), 6000)));

    for (const char* target : {"settings", "startup"}) {
        write_file(seeds / target / "defaults", settings_file(0, false));
        write_file(seeds / target / "patterned", settings_file(0, true));
        // Mode 2 goes with the block that the pattern fills, so this seed names a game that has
        // saved data.
        write_file(seeds / target / "resume", settings_file(2, true));
        Bytes with_tail = settings_file(0, true);
        // Four bytes beyond the settings, which a save has to keep.
        with_tail.insert(with_tail.end(), {'t', 'a', 'i', 'l'});
        write_file(seeds / target / "tail", with_tail);
        // Cut at 300, inside the field that runs from 287 to 823, so a load meets a field that is
        // not whole.
        write_file(seeds / target / "short", Bytes(with_tail.begin(), with_tail.begin() + 300));
    }
    return 0;
}

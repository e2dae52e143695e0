// The art tool: draws every picture of the game and writes each program's gfx.dat.
//
//   korv_gfx_tool --layout vga|qvga --archive FILE [--png-dir DIR] [--contact-sheet FILE]
//   korv_gfx_tool --icon-source FILE
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/layouts.h"
#include "tools/assets/gfx/contact_sheet.h"
#include "tools/assets/gfx/icon_art.h"
#include "tools/assets/gfx/manifest.h"

namespace {

bool write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // The close stands left of && so that the file is closed even after a short write. Its own
    // result counts too, because buffered bytes may be written out only now.
    return std::fclose(f) == 0 && ok;
}

// Empty bytes count as a failure, since pack_entries returns an empty vector when a picture cannot
// be encoded. No file is opened then, so an older one at that path stays as it was.
bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && write_file(path, bytes.data(), bytes.size());
}

// Every picture as its own PNG, in folders as in the archive.
bool write_pngs(const std::string& dir, const std::vector<gfx::Entry>& entries) {
    for (const gfx::Entry& e : entries) {
        // Entry paths begin with a slash, so joining strings gives "out" + "/Menu/options.png" =
        // "out/Menu/options.png". The / operator of std::filesystem::path would take the second
        // part as absolute on POSIX systems and drop the folder.
        const std::filesystem::path file = dir + e.path;
        std::error_code error;
        // The overload with an error_code does not throw; a folder that could not be made shows up
        // when write_file fails to open the picture.
        std::filesystem::create_directories(file.parent_path(), error);
        if (!write_bytes(file.string(), gfx::encode_png(e.image, e.format))) {
            return false;
        }
    }
    return true;
}

struct Options {
    std::string layout, archive, png_dir, contact_sheet, icon_source;
};

bool parse(int argc, char** argv, Options& o) {
    // Keys and values are taken in pairs, and a key without a value is left to the parity test at
    // the end: with argc 4 the loop reads arguments 1 and 2, then the even argc makes parse return
    // false.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        std::string* target = key == "--layout"          ? &o.layout
                              : key == "--archive"       ? &o.archive
                              : key == "--png-dir"       ? &o.png_dir
                              : key == "--contact-sheet" ? &o.contact_sheet
                              : key == "--icon-source"   ? &o.icon_source
                                                         : nullptr;
        if (target == nullptr) {
            return false;
        }
        *target = argv[i + 1];
    }
    return argc % 2 == 1 && (!o.icon_source.empty() || o.layout == "vga" || o.layout == "qvga");
}

int make_art(const Options& o) {
    gfx::FontSet fonts;
    if (!fonts.ready()) {
        std::fprintf(stderr, "the DejaVu fonts are missing (fonts-dejavu-core)\n");
        return 1;
    }
    const bool vga = o.layout == "vga";
    const gfx::Art art{vga ? layout::VGA_LAYOUT : layout::QVGA_LAYOUT, fonts, vga ? 1.0 : 0.5};
    const std::vector<gfx::Entry> entries = gfx::make_entries(art);
    if (!o.archive.empty() && !write_bytes(o.archive, gfx::pack_entries(entries))) {
        return 1;
    }
    if (!o.png_dir.empty() && !write_pngs(o.png_dir, entries)) {
        return 1;
    }
    if (!o.contact_sheet.empty()) {
        const std::string title = std::string("gfx.dat of the ") + (vga ? "480x640" : "240x320") +
                                  " program: " + std::to_string(entries.size()) + " pictures";
        const gfx::Image sheet = gfx::contact_sheet(art, entries, title);
        if (!write_bytes(o.contact_sheet, gfx::encode_png(sheet, gfx::PngFormat::Rgb))) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --layout vga|qvga --archive FILE [--png-dir DIR] "
                     "[--contact-sheet FILE]\n       %s --icon-source FILE\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (!o.icon_source.empty()) {
        const std::string source = gfx::icon_source();
        if (!write_file(o.icon_source, source.data(), source.size())) {
            return 1;
        }
    }
    // Both modes may share a run: the icon source is written first, and a layout given beside it
    // still gets its art made.
    if (o.layout.empty()) {
        return 0;
    }
    return make_art(o);
}

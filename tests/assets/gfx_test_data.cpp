/*
 * Keeps one parsed archive per path, and the pictures decoded from it, for the whole test run.
 * Both lookups go through the same cache, so the first one to ask for a program reads its file and
 * later ones reuse the result, failures included.
 */
#include "tests/assets/gfx_test_data.h"

#include <map>
#include <memory>

#include "layout/layouts.h"

namespace assets_test {

namespace {

struct Loaded {
    bool ok = false;
    GfxReader reader;
    std::map<std::string, Picture> pictures;
};

Loaded& loaded(const Program& program) {
    static std::map<std::string, std::unique_ptr<Loaded>> cache;
    std::unique_ptr<Loaded>& slot = cache[program.archive_path];
    if (!slot) {
        slot.reset(new Loaded);
        slot->ok = slot->reader.parse(read_file(program.archive_path));
    }
    return *slot;
}

}  // namespace

// Returns the same object on every call; program_label tells the programs apart by its address.
const Program& vga_program() {
    static const Program program{"480x640", &layout::VGA_LAYOUT,
                                 std::string(KORV_VGA_DATA_DIR) + "/gfx.dat"};
    return program;
}

const Program& qvga_program() {
    static const Program program{"240x320", &layout::QVGA_LAYOUT,
                                 std::string(KORV_QVGA_DATA_DIR) + "/gfx.dat"};
    return program;
}

std::string program_label(const ::testing::TestParamInfo<const Program*>& info) {
    return info.param == &vga_program() ? "vga" : "qvga";
}

const GfxReader* program_archive(const Program& program) {
    Loaded& l = loaded(program);
    return l.ok ? &l.reader : nullptr;
}

const Picture& program_picture(const Program& program, const std::string& path) {
    Loaded& l = loaded(program);
    auto it = l.pictures.find(path);
    if (it != l.pictures.end()) {
        return it->second;
    }
    // The slot is made before decoding, so a missing or broken picture is remembered as empty and
    // not tried again. Map nodes stay put, so references handed out earlier survive later
    // insertions.
    Picture& picture = l.pictures[path];
    std::vector<std::uint8_t> png;
    const ArchiveFile* file = l.ok ? l.reader.find(path) : nullptr;
    if (file == nullptr || !l.reader.content(*file, png) || !decode_png(png, picture)) {
        // decode_png may have set the size before it failed, so the half-filled picture is
        // replaced.
        picture = Picture{};
    }
    return picture;
}

std::vector<layout::LayoutPoint> indicator_points(const layout::ScreenLayout& l) {
    // Each group shares one y, so its points form a row in the order of its x values.
    std::vector<layout::LayoutPoint> points;
    for (const std::int32_t x : l.music_indicator_x) {
        points.push_back({x, l.music_indicator_y});
    }
    for (const std::int32_t x : l.sound_indicator_x) {
        points.push_back({x, l.sound_indicator_y});
    }
    for (const std::int32_t x : l.tap_indicator_x) {
        points.push_back({x, l.tap_indicator_y});
    }
    for (const std::int32_t x : l.detail_indicator_x) {
        points.push_back({x, l.detail_indicator_y});
    }
    return points;
}

}  // namespace assets_test

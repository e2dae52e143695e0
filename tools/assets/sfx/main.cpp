// Writes sfx.dat and music.dat into each folder named on the command line.
//   korv_sfx_gen [--images FOLDER] OUTPUT_FOLDER...
// --images also writes every sound as its own .wav file, for listening.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/assets/sfx/adpcm_encoder.h"
#include "tools/assets/sfx/effects.h"
#include "tools/assets/sfx/music.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct EffectSlot {
    const char* name;
    std::uint32_t offset;  // where the game reads the image in sfx.dat
    std::uint32_t room;    // bytes up to the next image; 0 for the last one
    sfx::Signal (*make)();
    double peak_dbfs;
};

// The removal tick plays many times over itself, so it sits lowest.
const EffectSlot EFFECTS[] = {
    {"remove", 284, 2480, sfx::removal_tick, -10.0},
    {"blast", 2764, 7986, sfx::bomb_blast, -6.0},
    {"select", 10750, 2990, sfx::selection_blip, -9.0},
    {"crystal", 13740, 21738, sfx::crystal_sweep, -6.0},
    {"click", 35478, 0, sfx::menu_click, -6.0},
};

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "korv_sfx_gen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The effects' images at their offsets; the bytes around them are never read and stay zero.
bool build_sfx(Bytes* sfx_dat, std::vector<Bytes>* images) {
    for (const EffectSlot& slot : EFFECTS) {
        Bytes image = sfx::encode_adpcm_image(sfx::to_pcm(slot.make(), slot.peak_dbfs));
        if (slot.room != 0 && image.size() > slot.room) {
            std::fprintf(stderr, "korv_sfx_gen: %s needs %zu bytes, its slot holds %u\n", slot.name,
                         image.size(), slot.room);
            return false;
        }
        sfx_dat->resize(slot.offset, 0);
        sfx_dat->insert(sfx_dat->end(), image.begin(), image.end());
        images->push_back(image);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> folders;
    std::filesystem::path images_folder;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--images" && i + 1 < argc) {
            images_folder = argv[++i];
        } else {
            folders.emplace_back(argument);
        }
    }
    if (folders.empty() && images_folder.empty()) {
        std::fprintf(stderr, "usage: korv_sfx_gen [--images FOLDER] OUTPUT_FOLDER...\n");
        return 2;
    }
    Bytes sfx_dat;
    std::vector<Bytes> images;
    if (!build_sfx(&sfx_dat, &images)) {
        return 1;
    }
    Bytes music_dat = sfx::encode_adpcm_image(sfx::to_pcm(sfx::render_music(), -6.0));
    for (const std::filesystem::path& folder : folders) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (!write_file(folder / "sfx.dat", sfx_dat) ||
            !write_file(folder / "music.dat", music_dat)) {
            return 1;
        }
    }
    if (!images_folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(images_folder, ignored);
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (!write_file(images_folder / (std::string(EFFECTS[i].name) + ".wav"), images[i])) {
                return 1;
            }
        }
        if (!write_file(images_folder / "music.wav", music_dat)) {
            return 1;
        }
    }
    return 0;
}

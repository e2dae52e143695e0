// Every picture of gfx.dat for one screen size, and the archive that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"
#include "tools/assets/gfx/png_writer.h"

namespace gfx {

struct Entry {
    std::string path;  // "/korvane1.png", "/Menu/options.png"
    Image image;
    PngFormat format;  // Rgb for pictures read as colours only, Rgba where the alpha is read
};

// The 61 entries in the order the archive lists them.
std::vector<Entry> make_entries(const Art& art);

// The archive's bytes; empty if a picture could not be encoded. Small pictures are deflated,
// large ones stored so that they decode straight from the file.
std::vector<std::uint8_t> pack_entries(const std::vector<Entry>& entries);

// Entries whose encoded size is below this are deflated.
constexpr std::size_t PACK_BELOW = 8192;

}  // namespace gfx

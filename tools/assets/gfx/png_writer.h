// PNG encoding of the pictures, the way the game's decoder reads them: non-interlaced,
// 8 bits a sample, no gamma or time chunks, so the bytes depend on the pixels alone.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/gfx/image.h"

namespace gfx {

enum class PngFormat { Rgb, Rgba };

// Empty on failure.
std::vector<std::uint8_t> encode_png(const Image& image, PngFormat format);

}  // namespace gfx

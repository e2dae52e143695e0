// Uncompressed 24- and 32-bit BMP files.
#include <memory>
#include <new>

#include "kit/image_decode.h"
#include "platform/little_endian.h"

namespace kit {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t INFO_HEADER_SIZE = 40;  // the smallest header with 32-bit sizes
constexpr std::uint32_t UNCOMPRESSED = 0;

struct BmpLayout {
    std::int64_t width;
    std::int64_t height;  // positive; rows run bottom-up unless top_down
    bool top_down;
    std::int64_t pixel_size;  // bytes per pixel
    std::int64_t stride;      // bytes per row in the file, padded to 4
    std::int64_t offset;      // first pixel row in the file
};

bool read_layout(const std::uint8_t* data, std::size_t size, BmpLayout* layout) {
    if (size < FILE_HEADER_SIZE + INFO_HEADER_SIZE ||
        plat::read_le32(data + FILE_HEADER_SIZE) < INFO_HEADER_SIZE) {
        return false;
    }
    const std::int64_t declared_height = plat::read_le_s32(data + 22);
    const std::uint32_t bits = plat::read_le16(data + 28);
    if (plat::read_le16(data + 26) != 1 || (bits != 24 && bits != 32) ||
        plat::read_le32(data + 30) != UNCOMPRESSED) {
        return false;
    }
    layout->width = plat::read_le_s32(data + 18);
    layout->top_down = declared_height < 0;
    layout->height = layout->top_down ? -declared_height : declared_height;
    layout->pixel_size = bits / 8;
    layout->stride = (layout->width * bits + 31) / 32 * 4;
    layout->offset = plat::read_le32(data + 10);
    if (!image_size_allowed(layout->width, layout->height)) {
        return false;
    }
    // The last row may lack its padding; every pixel must still be in the file.
    const std::int64_t end =
        layout->offset + layout->stride * (layout->height - 1) + layout->width * layout->pixel_size;
    return end <= static_cast<std::int64_t>(size);
}

}  // namespace

Result decode_bmp_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows) {
    BmpLayout layout{};
    if (!read_layout(data, size, &layout)) {
        return IMAGE_UNDECODABLE;
    }
    const std::unique_ptr<std::uint8_t[]> line(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(layout.width) * 4]);
    if (line == nullptr || !rows->begin(static_cast<std::int32_t>(layout.width),
                                        static_cast<std::int32_t>(layout.height))) {
        return E_OUTOFMEMORY;
    }
    for (std::int64_t y = 0; y < layout.height; ++y) {
        const std::int64_t file_row = layout.top_down ? y : layout.height - 1 - y;
        const std::uint8_t* source = data + layout.offset + file_row * layout.stride;
        std::uint8_t* target = line.get();
        for (std::int64_t x = 0; x < layout.width; ++x, source += layout.pixel_size) {
            // Stored blue, green, red; a 32-bit pixel's fourth byte is reserved.
            *target++ = source[2];
            *target++ = source[1];
            *target++ = source[0];
            *target++ = 0xFF;
        }
        rows->row(static_cast<std::int32_t>(y), line.get());
    }
    return S_OK;
}

}  // namespace kit

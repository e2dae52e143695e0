// Choosing the decoder by content, and filling surfaces from decoded rows.
#include "kit/image_decode.h"

#include <png.h>

#include <cstring>
#include <new>

#include "kit/surface.h"

namespace kit {

namespace {

constexpr std::size_t PNG_SIGNATURE_SIZE = 8;
constexpr std::size_t BMP_SMALLEST = 14;  // "more than 13 bytes"

// Rows gathered into one whole RGBA image.
class WholeImage final : public ImageRows {
  public:
    explicit WholeImage(DecodedImage* out) : out_(out) {}
    bool begin(std::int32_t width, std::int32_t height) override {
        // Both decoders check image_size_allowed before they call begin, so this is at most
        // 983,040 pixels * 4 = 3,932,160 bytes. A failed allocation returns false, which they
        // report as E_OUTOFMEMORY.
        out_->storage.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) *
                                                            static_cast<std::size_t>(height) * 4]);
        if (out_->storage == nullptr) {
            return false;
        }
        out_->rgba = out_->storage.get();
        out_->width = width;
        out_->height = height;
        return true;
    }
    void row(std::int32_t y, const std::uint8_t* rgba) override {
        const std::size_t bytes = static_cast<std::size_t>(out_->width) * 4;
        std::memcpy(out_->rgba + static_cast<std::size_t>(y) * bytes, rgba, bytes);
    }

  private:
    DecodedImage* out_;
};

}  // namespace

Result decode_image_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows) {
    if (data == nullptr) {
        return IMAGE_UNDECODABLE;
    }
    // The length test must come first, because png_sig_cmp reads eight bytes from data.
    if (size >= PNG_SIGNATURE_SIZE && png_sig_cmp(data, 0, PNG_SIGNATURE_SIZE) == 0) {
        return decode_png_rows(data, size, rows);
    }
    if (size >= BMP_SMALLEST && data[0] == 'B' && data[1] == 'M') {
        return decode_bmp_rows(data, size, rows);
    }
    // The handheld would hand other formats to its own image library; we have none.
    return IMAGE_UNDECODABLE;
}

Result decode_image(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    *out = DecodedImage{};
    WholeImage whole(out);
    const Result result = decode_image_rows(data, size, &whole);
    if (result != S_OK) {
        // A decoder can fail after begin, with some rows already copied; dropping the storage
        // keeps a half-filled picture from the caller.
        release_decoded_image(out);
    }
    return result;
}

void release_decoded_image(DecodedImage* image) {
    *image = DecodedImage{};
}

bool image_size_allowed(std::int64_t width, std::int64_t height) {
    // The side limits are tested before the product, which keeps it far from overflowing. 3840 x
    // 256 just passes; 3840 x 257 has legal sides but too many pixels.
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

void colour_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out) {
    for (std::int32_t x = 0; x < width; ++x, rgba += 4) {
        // Red 255, green 128, blue 8 become 31, 32 and 1, packed as 0xFC01.
        out[x] = rgb565(rgba[0], rgba[1], rgba[2]);
    }
}

void alpha_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out) {
    for (std::int32_t x = 0; x < width; ++x, rgba += 4) {
        // Alpha 200 becomes 25, 50, 25. Green keeps six bits, so level_of_565 gets 200 back from
        // it; alpha 203 also comes back as 200.
        out[x] = rgb565(rgba[3], rgba[3], rgba[3]);
    }
}

}  // namespace kit

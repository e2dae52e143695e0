// Choosing the decoder, filling surfaces, and making surfaces from an archive image.
#include "kit/image_decode.h"

#include <png.h>

#include <cstring>
#include <new>

#include "kit/archive.h"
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
        out_->rgba = new (std::nothrow)
            std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4];
        if (out_->rgba == nullptr) {
            return false;
        }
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

// Rows turned straight into a colour surface, an alpha surface or both, so that the decoded
// picture is never held whole beside them. The surfaces are the caller's to keep or delete.
class SurfaceRows final : public ImageRows {
  public:
    SurfaceRows(GraphicsCore* core, bool wants_colour, bool wants_alpha)
        : core_(core), want_colour_(wants_colour), want_alpha_(wants_alpha) {}
    bool begin(std::int32_t width, std::int32_t height) override {
        width_ = width;
        if (want_colour_) {
            colour = surface_create(core_, SURFACE_CLEAR, width, height);
            if (colour == nullptr) {
                return false;
            }
        }
        if (want_alpha_) {
            alpha = surface_create(core_, SURFACE_CLEAR | SURFACE_ALPHA, width, height);
            // With a colour surface the decoding goes on: the colour is still handed out.
            return alpha != nullptr || colour != nullptr;
        }
        return true;
    }
    void row(std::int32_t y, const std::uint8_t* rgba) override {
        if (colour != nullptr) {
            colour_row(rgba, width_, colour->pixels() + y * width_);
        }
        if (alpha != nullptr) {
            alpha_row(rgba, width_, alpha->pixels() + y * width_);
        }
    }
    void discard() {
        delete colour;
        delete alpha;
        colour = nullptr;
        alpha = nullptr;
    }

    Surface* colour = nullptr;
    Surface* alpha = nullptr;

  private:
    GraphicsCore* core_;
    bool want_colour_;
    bool want_alpha_;
    std::int32_t width_ = 0;
};

Result decode_entry(Archive* archive, const char* path, ImageRows* rows) {
    ArchiveEntry entry;
    Result result = entry.open(archive, path);
    if (result != S_OK) {
        return result;
    }
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    result = entry.read(&data, &length);
    if (result == S_OK) {
        result = decode_image_rows(data, length, rows);
    }
    entry.close();
    return result;
}

}  // namespace

Result decode_image_rows(const std::uint8_t* data, std::size_t size, ImageRows* rows) {
    if (data == nullptr) {
        return IMAGE_UNDECODABLE;
    }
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
    *out = DecodedImage{0, 0, nullptr};
    WholeImage whole(out);
    const Result result = decode_image_rows(data, size, &whole);
    if (result != S_OK) {
        release_decoded_image(out);
    }
    return result;
}

void release_decoded_image(DecodedImage* image) {
    delete[] image->rgba;
    *image = DecodedImage{0, 0, nullptr};
}

bool image_size_allowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height <= MAX_IMAGE_PIXELS;
}

void colour_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out) {
    for (std::int32_t x = 0; x < width; ++x, rgba += 4) {
        out[x] = rgb565(rgba[0], rgba[1], rgba[2]);
    }
}

void alpha_row(const std::uint8_t* rgba, std::int32_t width, std::uint16_t* out) {
    for (std::int32_t x = 0; x < width; ++x, rgba += 4) {
        out[x] = rgb565(rgba[3], rgba[3], rgba[3]);
    }
}

Result surface_create_from_archive(GraphicsCore* core, std::uint32_t flags, Archive* archive,
                                   const char* path, Surface** out) {
    if (archive == nullptr || path == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    const bool alpha = (flags & SURFACE_ALPHA) != 0;
    SurfaceRows rows(core, !alpha, alpha);
    const Result result = decode_entry(archive, path, &rows);
    if (result != S_OK) {
        rows.discard();
        return result;
    }
    *out = alpha ? rows.alpha : rows.colour;
    return S_OK;
}

Result surface_create_pair_from_archive(GraphicsCore* core, Archive* archive, const char* path,
                                        Surface** colour, Surface** alpha) {
    if (archive == nullptr || path == nullptr || colour == nullptr || alpha == nullptr) {
        return E_INVALIDARG;
    }
    SurfaceRows rows(core, true, true);
    const Result result = decode_entry(archive, path, &rows);
    if (result != S_OK) {
        rows.discard();
        return result;
    }
    *colour = rows.colour;
    if (rows.alpha == nullptr) {
        return E_OUTOFMEMORY;
    }
    *alpha = rows.alpha;
    return S_OK;
}

}  // namespace kit

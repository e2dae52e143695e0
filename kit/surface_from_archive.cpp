// Making surfaces from an image file in the archive: read the entry, decode it, fill the
// surfaces row by row as the decoder hands the rows over.
#include <cstdint>
#include <memory>

#include "kit/archive.h"
#include "kit/image_decode.h"
#include "kit/surface.h"

namespace kit {

namespace {

// Rows turned straight into a colour surface, an alpha surface or both, so that the decoded
// picture is never held whole beside them. The surfaces go with it unless they are handed out.
class SurfaceRows final : public ImageRows {
  public:
    SurfaceRows(GraphicsCore* core, bool wants_colour, bool wants_alpha)
        : core_(core), want_colour_(wants_colour), want_alpha_(wants_alpha) {}
    bool begin(std::int32_t width, std::int32_t height) override {
        width_ = width;
        if (want_colour_) {
            colour.reset(surface_create(core_, SURFACE_CLEAR, width, height));
            if (colour == nullptr) {
                return false;
            }
        }
        if (want_alpha_) {
            alpha.reset(surface_create(core_, SURFACE_CLEAR | SURFACE_ALPHA, width, height));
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
            std::uint8_t* levels = alpha->levels() + static_cast<std::int64_t>(y) * width_;
            for (std::int32_t x = 0; x < width_; ++x) {
                levels[x] = static_cast<std::uint8_t>((rgba[4 * x + 3] >> 2) << 2);
            }
        }
    }

    std::unique_ptr<Surface> colour;
    std::unique_ptr<Surface> alpha;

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

Result surface_create_from_archive(GraphicsCore* core, std::uint32_t flags, Archive* archive,
                                   const char* path, Surface** out) {
    if (archive == nullptr || path == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    const bool alpha = (flags & SURFACE_ALPHA) != 0;
    SurfaceRows rows(core, !alpha, alpha);
    const Result result = decode_entry(archive, path, &rows);
    if (result != S_OK) {
        return result;
    }
    *out = alpha ? rows.alpha.release() : rows.colour.release();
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
        return result;
    }
    *colour = rows.colour.release();
    if (rows.alpha == nullptr) {
        return E_OUTOFMEMORY;
    }
    *alpha = rows.alpha.release();
    return S_OK;
}

}  // namespace kit

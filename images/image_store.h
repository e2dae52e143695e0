// The one owner of the game's pictures: opens gfx.dat and turns archive paths into surfaces.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/archive.h"
#include "kit/graphics.h"
#include "kit/image_decode.h"
#include "kit/surface.h"
#include "platform/types.h"

namespace images {

// Kinds of ImageStore::load_image.
constexpr std::int32_t LOAD_COLOUR = 1;
constexpr std::int32_t LOAD_ALPHA = 2;
constexpr std::int32_t LOAD_BOTH = 4;

constexpr std::int32_t MAX_STORE_SURFACES = 1024;
constexpr std::int32_t MAX_FRAMES = 64;
// The surfaces made from one image (its frames, mirrored or zoomed copies, one rotated copy)
// together stay within the size of the largest image the kit decodes: ours need far less, and a
// damaged gfx.dat cannot multiply one picture into hundreds of megabytes.
constexpr std::int64_t MAX_DERIVED_PIXELS = kit::MAX_IMAGE_PIXELS;
// All that the table holds, in pixels (two bytes each, one in an alpha surface). The 480x640
// program's own pictures take about 4.3 million once loaded; this leaves room for them almost four
// times over, and keeps a damaged archive from taking the game far beyond what its real data needs.
constexpr std::int64_t MAX_STORE_PIXELS = 16 * 1024 * 1024;

// An animation cut from a sheet: colour frames in the top row, their grey masks below.
// The caller sets frame_count, frame_width and frame_height before loading; the surfaces belong
// to the store.
struct FrameSet {
    struct Frame {
        kit::Surface* colour;
        kit::Surface* alpha;
    };
    Frame frames[MAX_FRAMES];
    std::int32_t frame_count;
    std::int32_t frame_width;
    std::int32_t frame_height;
};

class ImageStore {
  public:
    explicit ImageStore(kit::GraphicsCore* core);
    // Deletes every surface, then the archive, which closes with it.
    virtual ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // Opens the archive (kept for the store's life); E_OUTOFMEMORY if it cannot be made.
    virtual kit::Result open_archive(const char16_t* name);
    virtual void release_all_images();
    // Deletes one surface of the table that nothing will draw again (the splash once its
    // phase is over); its slot stays empty. A surface the table does not hold is left alone.
    void release_image(kit::Surface* surface);
    // Takes ownership. When the table is full, or the surface would take it beyond
    // MAX_STORE_PIXELS, the surface is refused (E_OUTOFMEMORY) and stays the caller's.
    virtual kit::Result add_surface(kit::Surface* surface);

    // A failed load hands nothing out and leaves the references as they were; a kind other
    // than the three loads nothing.
    virtual kit::Result load_image(const char16_t* path, kit::Surface** colour,
                                   kit::Surface** alpha, std::int32_t kind);
    // Frames that do not lie inside the sheet stay cleared. A frame count outside 0 to 64 is
    // refused with E_INVALIDARG. Sets, series and copies beyond MAX_DERIVED_PIXELS, or beyond
    // the room left in the table, are refused whole with E_OUTOFMEMORY and hand out nothing.
    virtual kit::Result load_frame_strip(const char16_t* path, FrameSet* set);
    // n copies of one image: as is, mirrored left-right, both ways, top-bottom, then as is.
    virtual kit::Result load_mirror_set(const char16_t* path, std::int32_t count,
                                        kit::Surface** out);
    virtual kit::Result load_alpha_mirror_set(const char16_t* path, std::int32_t count,
                                              kit::Surface** out);
    // n alpha copies zoomed to 0, 100/n, 2*100/n ... percent about their centres.
    virtual kit::Result load_zoom_series(const char16_t* path, std::int32_t count,
                                         kit::Surface** out);
    // The source turned (clockwise for a positive angle, in 1/100 degree) within its own size,
    // then zoomed to percent of that size, rounded down.
    virtual kit::Result make_rotozoom(kit::Surface* source, kit::Surface** out, std::int32_t angle,
                                      std::int32_t percent, std::int32_t alpha);

    kit::GraphicsCore* core() { return core_; }
    kit::Archive* archive() { return archive_.get(); }
    std::int32_t surface_count() const { return surface_count_; }
    std::int64_t pixel_count() const { return pixel_count_; }
    // Slot i of the table; null outside it or when empty.
    const kit::Surface* surface_at(std::int32_t i) const {
        return i >= 0 && i < surface_count_ ? surfaces_[i].get() : nullptr;
    }

  private:
    kit::Result archive_path(const char16_t* path, char* bytes, std::size_t capacity);
    // Says on standard error which picture the archive could not give, and why; returns result.
    kit::Result tell_if_missing(const char16_t* path, kit::Result result) const;
    kit::Result load_from_archive(const char16_t* path, std::uint32_t flags,
                                  std::unique_ptr<kit::Surface>* out);
    kit::Result load_both(const char16_t* path, kit::Surface** colour, kit::Surface** alpha);
    kit::Result load_mirrors(const char16_t* path, std::int32_t count, kit::Surface** out,
                             std::uint32_t flags);
    void cut_frames(kit::Surface* sheet, FrameSet* set, std::int32_t row, std::uint32_t flags);
    // Gives the surface to the table and hands it out through *kept; a surface the table refuses
    // is freed, and the refusal returned.
    kit::Result keep(std::unique_ptr<kit::Surface> surface, kit::Surface** kept);
    // A new surface of the given size, owned by the table; null when it cannot be made or kept.
    kit::Surface* make_owned(std::uint32_t flags, std::int32_t width, std::int32_t height);
    // True when count surfaces of width x height may be made from one image and kept.
    bool derived_fit(std::int64_t count, std::int64_t width, std::int64_t height) const;

    kit::GraphicsCore* core_;
    std::unique_ptr<kit::Surface> surfaces_[MAX_STORE_SURFACES];
    std::int32_t surface_count_;
    std::int64_t pixel_count_;
    std::unique_ptr<kit::Archive> archive_;
    char16_t archive_file_[plat::MAX_PATH_CHARS] = {};  // the one open_archive opened, to name it
};

}  // namespace images

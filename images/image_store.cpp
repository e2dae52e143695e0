// Loading images, frame strips, mirrored corners, zoom series and rotated copies.
#include "images/image_store.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/files.h"
#include "platform/wide_string.h"

namespace images {

namespace {

// Decodes pictures from an archive into surfaces and derives others from them: cut frames,
// mirrored copies, zoomed copies and turned ones. The surfaces handed out belong to the store's
// table, so callers hold plain pointers that die with release_image or release_all_images. A load
// turns its path into bytes, decodes the picture and passes the surface through keep or make_owned
// to add_surface, which enters it in the table and counts its pixels. Sheets and pictures that
// only serve as sources are temporary and go when the call returns. Until open_archive has run,
// archive_path answers a path with ARCHIVE_NOT_OPEN.
constexpr std::uint32_t COLOUR_FLAGS = kit::SURFACE_CLEAR;
constexpr std::uint32_t ALPHA_FLAGS = kit::SURFACE_CLEAR | kit::SURFACE_ALPHA;

// Flags of each mirror copy: the message box's corners clockwise from the top-left.
constexpr std::uint32_t MIRROR_FLAGS[4] = {
    kit::BLIT_STRETCH, kit::BLIT_MIRROR_LEFT_RIGHT,
    kit::BLIT_MIRROR_LEFT_RIGHT | kit::BLIT_MIRROR_TOP_BOTTOM, kit::BLIT_MIRROR_TOP_BOTTOM};

// Words 2 and 3 carry the angle and the zoom, the rest stay zero. A negative angle keeps its bit
// pattern through the unsigned cast.
kit::BlitEffects effects_with(std::int32_t angle, std::int32_t zoom) {
    kit::BlitEffects effects{};
    effects.words[2] = static_cast<std::uint32_t>(angle);
    effects.words[3] = static_cast<std::uint32_t>(zoom);
    return effects;
}

}  // namespace

ImageStore::ImageStore(kit::GraphicsCore* core)
    : core_(core), surfaces_(), surface_count_(0), pixel_count_(0), archive_(nullptr) {}

ImageStore::~ImageStore() {
    // Named, not dispatched: a destructor reaches only its own class's version anyway.
    ImageStore::release_all_images();
}

// archive_file_ is kept only to name the archive in problem reports: the resolved path if there is
// one, else the name as given, else empty. It is set before opening, so it names the latest
// archive asked for even when opening fails.
kit::Result ImageStore::open_archive(const char16_t* name) {
    if (name == nullptr || (!kit::archive_file_path(name, archive_file_, plat::MAX_PATH_CHARS) &&
                            !plat::wide_copy(archive_file_, plat::MAX_PATH_CHARS, name))) {
        archive_file_[0] = 0;
    }
    // The Archive object is made once and reused, so a second call opens the new name on the same
    // object.
    if (archive_ == nullptr) {
        archive_.reset(new (std::nothrow) kit::Archive(core_));
        if (archive_ == nullptr) {
            return kit::E_OUTOFMEMORY;
        }
    }
    return kit::archive_open(archive_.get(), name);
}

// A pointer that is not in the table is left alone and changes no count. It is compared before it
// is read, so its size is taken only from a surface the store owns.
void ImageStore::release_image(kit::Surface* surface) {
    if (surface == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < surface_count_; ++i) {
        if (surfaces_[i].get() == surface) {
            // The size must be read before the reset below destroys the surface, and must match
            // what add_surface counted.
            pixel_count_ -= std::int64_t{surface->width()} * surface->height();
            surfaces_[i].reset();  // the slot stays empty: later surfaces keep their places
            return;
        }
    }
}

// Every pointer handed out earlier is dead after this. Unlike release_image it also sets
// surface_count_ back to 0, so the slots are filled from the start again.
void ImageStore::release_all_images() {
    for (std::unique_ptr<kit::Surface>& surface : surfaces_) {
        surface.reset();
    }
    surface_count_ = 0;
    pixel_count_ = 0;
}

// Ownership passes to the table only on S_OK; on failure the caller still has to free the surface,
// which keep does.
kit::Result ImageStore::add_surface(kit::Surface* surface) {
    if (surface == nullptr) {
        return kit::E_INVALIDARG;
    }
    const std::int64_t pixels = std::int64_t{surface->width()} * surface->height();
    // A slot emptied by release_image still counts here, since surface_count_ does not go down,
    // but its pixels have been given back. Reaching MAX_STORE_PIXELS exactly is allowed.
    if (surface_count_ >= MAX_STORE_SURFACES || pixel_count_ + pixels > MAX_STORE_PIXELS) {
        return kit::E_OUTOFMEMORY;
    }
    surfaces_[surface_count_++].reset(surface);
    pixel_count_ += pixels;
    return kit::S_OK;
}

// Tests a whole set before its first surface is made, so a set that is too large fails early
// instead of halfway. For example, 8 copies of 64 x 64 ask for 32768 pixels. Nothing is reserved
// and slots are not looked at: add_surface still checks each surface.
bool ImageStore::derived_fit(std::int64_t count, std::int64_t width, std::int64_t height) const {
    // Nothing is made of a zero count or size: the creates fail one by one as they always do.
    if (count <= 0 || width <= 0 || height <= 0) {
        return true;
    }
    // The sides are bounded first, so that the product below is formed only from sizes a surface
    // may have.
    if (width > kit::MAX_IMAGE_SIDE || height > kit::MAX_IMAGE_SIDE) {
        return false;
    }
    const std::int64_t pixels = count * width * height;
    return pixels <= MAX_DERIVED_PIXELS && pixel_count_ + pixels <= MAX_STORE_PIXELS;
}

// Takes the surface by value, so a refused one is destroyed on return and *kept is left as it was.
kit::Result ImageStore::keep(std::unique_ptr<kit::Surface> surface, kit::Surface** kept) {
    const kit::Result result = add_surface(surface.get());
    // The table already owns the surface here; release() gives up this second ownership, or it
    // would be deleted twice.
    if (result == kit::S_OK) {
        *kept = surface.release();
    }
    return result;
}

// Gives null both when the surface cannot be created and when the table refuses it, so callers
// treat null as out of memory.
kit::Surface* ImageStore::make_owned(std::uint32_t flags, std::int32_t width, std::int32_t height) {
    std::unique_ptr<kit::Surface> surface(kit::surface_create(core_, flags, width, height));
    kit::Surface* kept = nullptr;
    if (surface != nullptr) {
        keep(std::move(surface), &kept);
    }
    return kept;
}

// The archive path's bytes, or why the archive cannot be asked for it.
kit::Result ImageStore::archive_path(const char16_t* path, char* bytes, std::size_t capacity) {
    if (path == nullptr) {
        return kit::E_INVALIDARG;
    }
    if (archive_ == nullptr) {
        return kit::ARCHIVE_NOT_OPEN;
    }
    std::size_t length = 0;
    if (!kit::archive_path_bytes(path, bytes, capacity, &length)) {
        // A path that has no byte form cannot name an entry in an open archive, hence not found;
        // with a closed archive, that is the reason given instead.
        return archive_->is_open() ? kit::ARCHIVE_PATH_NOT_FOUND : kit::ARCHIVE_NOT_OPEN;
    }
    return kit::S_OK;
}

// The game draws on without a picture the archive cannot give; a Linux user learns which, once,
// on standard error.
kit::Result ImageStore::tell_if_missing(const char16_t* path, kit::Result result) const {
    // A path the game never asks for, or an archive never opened, is no fault of the data.
    if (result == kit::S_OK || result == kit::E_INVALIDARG || result == kit::ARCHIVE_NOT_OPEN) {
        return result;
    }
    // It starts zeroed because wide_append adds after the text already there. The extra 64
    // characters take the phrase, at most 34 long, before the path.
    char16_t problem[kit::ARCHIVE_MAX_PATH + 64] = {};
    plat::wide_append(problem, sizeof problem / sizeof problem[0],
                      result == kit::ARCHIVE_PATH_NOT_FOUND ? u"holds no picture "
                      : result == kit::E_OUTOFMEMORY        ? u"has no room in memory for picture "
                                                            : u"holds a damaged picture ");
    plat::wide_append(problem, sizeof problem / sizeof problem[0], path);
    plat::report_file_problem(archive_file_, problem, 0);
    return result;
}

// A surface decoded from the archive, for the table or for a while; *out holds it on success.
kit::Result ImageStore::load_from_archive(const char16_t* path, std::uint32_t flags,
                                          std::unique_ptr<kit::Surface>* out) {
    char bytes[kit::ARCHIVE_MAX_PATH];
    kit::Surface* surface = nullptr;
    kit::Result result = archive_path(path, bytes, sizeof bytes);
    if (result == kit::S_OK) {
        result = kit::surface_create_from_archive(core_, flags, archive_.get(), bytes, &surface);
    }
    // The surface gets its owner before the result is looked at, and whatever *out held before is
    // dropped even on failure.
    out->reset(surface);
    return tell_if_missing(path, result);
}

// Both surfaces from one decoding of the image; the table gets the colour first, as two loads
// would add them. A failed alpha leaves the colour loaded and handed out.
kit::Result ImageStore::load_both(const char16_t* path, kit::Surface** colour,
                                  kit::Surface** alpha) {
    char bytes[kit::ARCHIVE_MAX_PATH];
    kit::Result result = archive_path(path, bytes, sizeof bytes);
    kit::Surface* colours = nullptr;
    kit::Surface* alphas = nullptr;
    if (result == kit::S_OK) {
        result = tell_if_missing(path, kit::surface_create_pair_from_archive(
                                           core_, archive_.get(), bytes, &colours, &alphas));
    }
    // Both get owners at once, so that each early return below frees what was not put in the
    // table.
    std::unique_ptr<kit::Surface> colour_surface(colours);
    std::unique_ptr<kit::Surface> alpha_surface(alphas);
    if (colour_surface == nullptr) {
        return result;
    }
    const kit::Result kept = keep(std::move(colour_surface), colour);
    if (kept != kit::S_OK) {
        return kept;
    }
    // Without an alpha surface, result still holds the decoder's answer, so the caller learns of
    // the failure although *colour is set. If the table refuses the alpha, the colour likewise
    // stays.
    return alpha_surface == nullptr ? result : keep(std::move(alpha_surface), alpha);
}

kit::Result ImageStore::load_image(const char16_t* path, kit::Surface** colour,
                                   kit::Surface** alpha, std::int32_t kind) {
    // An unknown kind counts as success and leaves both outputs untouched.
    if (kind != LOAD_COLOUR && kind != LOAD_ALPHA && kind != LOAD_BOTH) {
        return kit::S_OK;
    }
    // Only the pointers that the kind fills must be given: a colour load accepts a null alpha and
    // the reverse. This is checked before any decoding.
    kit::Surface** first = kind == LOAD_ALPHA ? alpha : colour;
    if (first == nullptr || (kind == LOAD_BOTH && alpha == nullptr)) {
        return kit::E_INVALIDARG;
    }
    if (kind == LOAD_BOTH) {
        return load_both(path, colour, alpha);
    }
    std::unique_ptr<kit::Surface> surface;
    const kit::Result result = load_from_archive(
        path, kind == LOAD_ALPHA ? kit::ARCHIVE_ALPHA : kit::ARCHIVE_COLOUR, &surface);
    return result != kit::S_OK ? result : keep(std::move(surface), first);
}

// A null set is a success with nothing done. The caller fills in the frame count and size
// beforehand; they are not taken from the sheet.
kit::Result ImageStore::load_frame_strip(const char16_t* path, FrameSet* set) {
    if (set == nullptr) {
        return kit::S_OK;
    }
    if (set->frame_count < 0 || set->frame_count > MAX_FRAMES) {
        return kit::E_INVALIDARG;
    }
    // Twice the count, because each frame has a colour and a mask surface: 10 frames of 32 x 32
    // need 20480 pixels.
    if (!derived_fit(2 * std::int64_t{set->frame_count}, set->frame_width, set->frame_height)) {
        return kit::E_OUTOFMEMORY;
    }
    std::unique_ptr<kit::Surface> sheet;
    const kit::Result result = load_from_archive(path, kit::ARCHIVE_COLOUR, &sheet);
    if (result != kit::S_OK) {
        return result;
    }
    // All colour frames enter the table before the first mask. A frame that could not be made is a
    // null in the set and does not change the S_OK below.
    cut_frames(sheet.get(), set, 0, COLOUR_FLAGS);
    cut_frames(sheet.get(), set, 1, ALPHA_FLAGS);
    return kit::S_OK;
}

// Row 0 of the sheet holds the colour frames, row 1 their masks. A frame outside the sheet is
// refused by the blit and stays all zero.
void ImageStore::cut_frames(kit::Surface* sheet, FrameSet* set, std::int32_t row,
                            std::uint32_t flags) {
    const std::int32_t width = set->frame_width;
    const std::int32_t height = set->frame_height;
    for (std::int32_t i = 0; i < set->frame_count; ++i) {
        kit::Surface* frame = make_owned(flags, width, height);
        if (row == 0) {
            set->frames[i].colour = frame;
        } else {
            set->frames[i].alpha = frame;
        }
        const std::int64_t left = static_cast<std::int64_t>(i) * width;
        const std::int64_t top = static_cast<std::int64_t>(row) * height;
        // The edges are worked out in 64 bits and must fit the 32-bit Rect. With 32 x 24 frames,
        // frame 3 of row 1 is cut from (96, 24) to (128, 48).
        if (frame == nullptr || left + width > INT32_MAX || top + height > INT32_MAX) {
            continue;
        }
        const kit::Rect area{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                             static_cast<std::int32_t>(left + width),
                             static_cast<std::int32_t>(top + height)};
        kit::surface_blit_unscaled(frame, 0, 0, sheet, &area);
    }
}

kit::Result ImageStore::load_mirror_set(const char16_t* path, std::int32_t count,
                                        kit::Surface** out) {
    return load_mirrors(path, count, out, COLOUR_FLAGS);
}

kit::Result ImageStore::load_alpha_mirror_set(const char16_t* path, std::int32_t count,
                                              kit::Surface** out) {
    return load_mirrors(path, count, out, ALPHA_FLAGS);
}

// The picture is decoded once and each copy is blitted from it. The flags also choose which part
// is decoded: ALPHA_FLAGS takes the alpha, other flags the colour.
kit::Result ImageStore::load_mirrors(const char16_t* path, std::int32_t count, kit::Surface** out,
                                     std::uint32_t flags) {
    if (count > 0 && out == nullptr) {
        return kit::E_INVALIDARG;
    }
    std::unique_ptr<kit::Surface> image;
    kit::Result result = load_from_archive(
        path, flags == ALPHA_FLAGS ? kit::ARCHIVE_ALPHA : kit::ARCHIVE_COLOUR, &image);
    if (result != kit::S_OK) {
        return result;
    }
    if (!derived_fit(count, image->width(), image->height())) {
        return kit::E_OUTOFMEMORY;
    }
    const kit::BlitEffects none{};
    for (std::int32_t i = 0; i < count; ++i) {
        kit::Surface* copy = make_owned(flags, image->width(), image->height());
        // The slot is written even when the copy is null, and the loop goes on to the next one.
        out[i] = copy;
        result = copy != nullptr ? kit::S_OK : kit::E_OUTOFMEMORY;
        if (copy != nullptr) {
            // Copies from the fifth on are plain: copy 2 is mirrored both ways, copy 5 not at all.
            const std::uint32_t mirror = i < 4 ? MIRROR_FLAGS[i] : kit::BLIT_STRETCH;
            kit::surface_blit_transformed(copy, nullptr, image.get(), nullptr, mirror, &none);
        }
    }
    return result;
}

kit::Result ImageStore::load_zoom_series(const char16_t* path, std::int32_t count,
                                         kit::Surface** out) {
    if (count > 0 && out == nullptr) {
        return kit::E_INVALIDARG;
    }
    std::unique_ptr<kit::Surface> image;
    kit::Result result = load_from_archive(path, kit::ARCHIVE_ALPHA, &image);
    if (result != kit::S_OK) {
        return result;
    }
    if (!derived_fit(count, image->width(), image->height())) {
        return kit::E_OUTOFMEMORY;
    }
    // Whole-number division, guarded against a zero count: 8 copies get step 12 and zooms 0, 12,
    // up to 84. The last copy stays below 100, and more than 100 copies give step 0, so each has
    // zoom 0.
    const std::int32_t step = count > 0 ? 100 / count : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        kit::Surface* copy = make_owned(ALPHA_FLAGS, image->width(), image->height());
        out[i] = copy;
        result = copy != nullptr ? kit::S_OK : kit::E_OUTOFMEMORY;
        // Copy 0 has zoom 0, which draws nothing: a mask that hides everything.
        const kit::BlitEffects zoom = effects_with(0, i * step);
        if (copy != nullptr) {
            kit::surface_blit_transformed(copy, nullptr, image.get(), nullptr, kit::BLIT_ZOOM,
                                          &zoom);
        }
    }
    return result;
}

// Works in two passes, turning into a temporary surface of the source's size and then zooming that
// into the final one. Only the zoomed surface enters the table, and *out is written only on
// success.
kit::Result ImageStore::make_rotozoom(kit::Surface* source, kit::Surface** out, std::int32_t angle,
                                      std::int32_t percent, std::int32_t alpha) {
    if (source == nullptr || out == nullptr) {
        return kit::E_INVALIDARG;
    }
    const std::uint32_t flags = alpha != 0 ? ALPHA_FLAGS : COLOUR_FLAGS;
    // The size is rounded down: 64 at 150 percent gives 96, while 3 at 33 percent gives 0 and is
    // refused below. That test is needed because derived_fit lets zero sizes through.
    const std::int64_t width = static_cast<std::int64_t>(source->width()) * percent * 100 / 10000;
    const std::int64_t height = static_cast<std::int64_t>(source->height()) * percent * 100 / 10000;
    // Checked before the turned copy is made, so a refused copy costs nothing.
    if (width <= 0 || height <= 0 || !derived_fit(1, width, height)) {
        return kit::E_OUTOFMEMORY;
    }
    const std::unique_ptr<kit::Surface> turned(
        kit::surface_create(core_, flags, source->width(), source->height()));
    if (turned == nullptr) {
        return kit::E_OUTOFMEMORY;
    }
    const kit::BlitEffects turn = effects_with(angle, 0);
    kit::surface_blit_transformed(turned.get(), nullptr, source, nullptr, kit::BLIT_ROTATE, &turn);
    std::unique_ptr<kit::Surface> zoomed(kit::surface_create(
        core_, flags, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    if (zoomed == nullptr) {
        return kit::E_OUTOFMEMORY;
    }
    const kit::BlitEffects zoom = effects_with(0, percent);
    kit::surface_blit_transformed(zoomed.get(), nullptr, turned.get(), nullptr, kit::BLIT_ZOOM,
                                  &zoom);
    return keep(std::move(zoomed), out) == kit::S_OK ? kit::S_OK : kit::E_OUTOFMEMORY;
}

}  // namespace images

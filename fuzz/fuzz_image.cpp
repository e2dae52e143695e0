// One image in gfx.dat, used in every way the image store uses images: each load kind, a frame
// strip, both mirror sets, a zoom series and rotated copies. Each result must match what the
// decoded picture says.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "images/image_store.h"
#include "kit/graphics.h"
#include "kit/image_decode.h"
#include "kit/surface.h"

namespace {

using korv_fuzz::check;

// The picture's own bytes start after these four.
constexpr std::size_t HEADER = 4;  // flags, frame count, frame width, frame height

// Pixels are numbered row by row, so with a width of 10 the pixel (3, 2) is number 23. The product
// is taken in 64 bits.
std::uint16_t at(const kit::Surface* surface, std::int32_t x, std::int32_t y) {
    return surface->pixel_565(std::int64_t{y} * surface->width() + x);
}

// A 565 pixel as a surface of that kind keeps it: an alpha surface holds its green alone.
std::uint16_t as_held_by(const kit::Surface* surface, std::uint16_t pixel) {
    // Going to a level and back gives the value an alpha surface can return, so a colour pixel can
    // be compared with its alpha copy.
    return surface->holds_alpha() ? kit::Surface::level_to_565(kit::Surface::level_of_565(pixel))
                                  : pixel;
}

bool all_zero(const kit::Surface* surface) {
    const std::int64_t count = std::int64_t{surface->width()} * surface->height();
    for (std::int64_t i = 0; i < count; ++i) {
        if (surface->pixel_565(i) != 0) {
            return false;
        }
    }
    return true;
}

// The decoder gives four bytes a pixel, red, green and blue first. The offset is computed as
// size_t so that a large picture does not overflow 32 bits.
std::uint16_t colour_of(const kit::DecodedImage& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.rgba + 4 * (static_cast<std::size_t>(y) * image.width + x);
    return kit::rgb565(p[0], p[1], p[2]);
}

std::uint16_t alpha_of(const kit::DecodedImage& image, std::int32_t x, std::int32_t y) {
    // The fourth byte of the pixel is its alpha; the same value in the three channels makes the
    // grey that an alpha surface is compared with.
    const std::uint8_t a = image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x) + 3];
    return kit::rgb565(a, a, a);
}

// Loads the picture once per kind and compares the outcome with the direct decode. The surfaces of
// LOAD_BOTH go back to the caller, which uses them as the reference for the later checks; after a
// failed decode both are null.
void check_loads(images::ImageStore* store, const kit::DecodedImage& image, kit::Result decoded,
                 kit::Surface** colour, kit::Surface** alpha) {
    const std::int32_t kinds[] = {images::LOAD_COLOUR, images::LOAD_ALPHA, images::LOAD_BOTH};
    for (std::int32_t kind : kinds) {
        kit::Surface* c = nullptr;
        kit::Surface* a = nullptr;
        // Both pointers are passed whatever the kind, so a load that fills the one it was not
        // asked for is noticed.
        const kit::Result result = store->load_image(u"/i.png", &c, &a, kind);
        check(result == decoded, "every load kind decodes as the decoder does");
        check((c != nullptr) == (result == kit::S_OK && kind != images::LOAD_ALPHA) &&
                  (a != nullptr) == (result == kit::S_OK && kind != images::LOAD_COLOUR),
              "a load hands out what its kind names, and nothing when it fails");
        if (kind == images::LOAD_BOTH) {
            *colour = c;
            *alpha = a;
        }
    }
    // Without a picture there are no surfaces to compare, and the lines below would read through
    // null pointers.
    if (decoded != kit::S_OK) {
        return;
    }
    const kit::Surface* c = *colour;
    const kit::Surface* a = *alpha;
    check(c->width() == image.width && c->height() == image.height && a->width() == image.width &&
              a->height() == image.height && a->holds_alpha() && !c->holds_alpha(),
          "surfaces have the image's size");
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            check(at(c, x, y) == colour_of(image, x, y), "colour pixels drop their low bits");
            check(at(a, x, y) == alpha_of(image, x, y), "alpha pixels are the alpha as grey");
        }
    }
}

// Works out from the frame sizes, the store's pixel count and the decode result what the load must
// return, in that order. The sheet is null when the decode failed, so it is not touched until that
// case has returned.
void check_strip(images::ImageStore* store, const kit::Surface* sheet, kit::Result decoded,
                 const images::FrameSet& asked) {
    images::FrameSet set = asked;
    // Taken before the load, as the load itself may raise the count that the bound is checked
    // against.
    const std::int64_t before = store->pixel_count();
    const kit::Result result = store->load_frame_strip(u"/i.png", &set);
    // The frame sizes are the caller's, so a strip beyond the bounds is refused before its
    // sheet is read.
    const std::int64_t frame_pixels = std::int64_t{set.frame_width} * set.frame_height;
    // Twice, because a frame has a colour and an alpha surface: 5 frames of 30x30 want 2 * 5 * 900
    // = 9000 pixels.
    const std::int64_t wanted = 2 * set.frame_count * frame_pixels;
    if (wanted > images::MAX_DERIVED_PIXELS || before + wanted > images::MAX_STORE_PIXELS) {
        check(result == kit::E_OUTOFMEMORY && set.frames[0].colour == nullptr,
              "a strip beyond the bounds is refused whole");
        return;
    }
    if (decoded != kit::S_OK) {
        check(result == decoded && set.frames[0].colour == nullptr, "no sheet, no frames");
        return;
    }
    check(result == kit::S_OK, "a strip within the bounds loads");
    for (std::int32_t i = 0; i < set.frame_count; ++i) {
        // The sheet is read as two rows of frames, colour in the upper and alpha in the lower one,
        // so row also gives the frame's top edge.
        for (std::int32_t row = 0; row < 2; ++row) {
            const kit::Surface* frame = row == 0 ? set.frames[i].colour : set.frames[i].alpha;
            check(frame != nullptr && frame->width() == set.frame_width &&
                      frame->height() == set.frame_height,
                  "every frame is made at the frame size");
            const std::int64_t left = std::int64_t{i} * set.frame_width;
            const std::int64_t top = std::int64_t{row} * set.frame_height;
            // A frame that sticks out even partly must be left clear as a whole. In a sheet 64
            // wide with frames 30 wide, frames 0 and 1 fit, but frame 2 would end at 90.
            if (left + set.frame_width > sheet->width() ||
                top + set.frame_height > sheet->height()) {
                check(all_zero(frame), "a frame outside the sheet stays cleared");
                continue;
            }
            for (std::int32_t y = 0; y < set.frame_height; ++y) {
                for (std::int32_t x = 0; x < set.frame_width; ++x) {
                    check(at(frame, x, y) ==
                              as_held_by(frame, at(sheet, static_cast<std::int32_t>(left + x),
                                                   static_cast<std::int32_t>(top + y))),
                          "a frame is its rectangle of the sheet");
                }
            }
        }
    }
}

// Covers the colour and the alpha loader with one set of rules; image is the surface already
// loaded for that kind. Here the decode result comes before the bounds, unlike for a strip,
// because the size of the copies is the image's own and is unknown without it.
void check_mirrors(images::ImageStore* store, const kit::Surface* image, kit::Result decoded,
                   bool alpha) {
    kit::Surface* copies[6] = {};
    const std::int64_t before = store->pixel_count();
    const kit::Result result = alpha ? store->load_alpha_mirror_set(u"/i.png", 6, copies)
                                     : store->load_mirror_set(u"/i.png", 6, copies);
    if (decoded != kit::S_OK) {
        check(result == decoded && copies[0] == nullptr, "no image, no mirrors");
        return;
    }
    // Six copies at full size, so a 100x50 image wants 30000 pixels.
    const std::int64_t wanted = 6 * std::int64_t{image->width()} * image->height();
    if (wanted > images::MAX_DERIVED_PIXELS || before + wanted > images::MAX_STORE_PIXELS) {
        check(result == kit::E_OUTOFMEMORY && copies[0] == nullptr,
              "a mirror set beyond the bounds is refused whole");
        return;
    }
    check(result == kit::S_OK, "a mirror set within the bounds loads");
    const std::int32_t w = image->width();
    const std::int32_t h = image->height();
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint16_t pixel = at(image, x, y);
            // In a 5x3 image the pixel (1, 0) must be at (1, 0) in copy 0, (3, 0) in copy 1, (3,
            // 2) in copy 2 and (1, 2) in copy 3; copies 4 and 5 keep it in place.
            check(at(copies[0], x, y) == pixel && at(copies[1], w - 1 - x, y) == pixel &&
                      at(copies[2], w - 1 - x, h - 1 - y) == pixel &&
                      at(copies[3], x, h - 1 - y) == pixel && at(copies[4], x, y) == pixel &&
                      at(copies[5], x, y) == pixel,
                  "the corners are mirrored clockwise from the top-left, then plain copies");
        }
    }
}

void check_zoom(images::ImageStore* store, const kit::Surface* alpha, kit::Result decoded) {
    kit::Surface* copies[30] = {};
    const std::int64_t before = store->pixel_count();
    const kit::Result result = store->load_zoom_series(u"/i.png", 30, copies);
    if (decoded != kit::S_OK) {
        check(result == decoded && copies[0] == nullptr, "no image, no zoom series");
        return;
    }
    // The copies keep the image's full size whatever their zoom, so the cost is 30 times its area.
    const std::int64_t wanted = 30 * std::int64_t{alpha->width()} * alpha->height();
    if (wanted > images::MAX_DERIVED_PIXELS || before + wanted > images::MAX_STORE_PIXELS) {
        check(result == kit::E_OUTOFMEMORY && copies[0] == nullptr,
              "a zoom series beyond the bounds is refused whole");
        return;
    }
    check(result == kit::S_OK && all_zero(copies[0]), "copy 0 of a zoom series draws nothing");
    for (kit::Surface* copy : copies) {
        check(copy->width() == alpha->width() && copy->height() == alpha->height() &&
                  copy->holds_alpha(),
              "every zoomed copy has the image's size");
    }
}

// Makes four copies of one source and predicts from the sizes alone whether each succeeds. The top
// five bits of flags choose the angle and bit 1 is passed on as the last argument.
void check_rotozoom(images::ImageStore* store, kit::Surface* source, std::uint8_t flags) {
    // The five bits give 0 to 31, so angles run from 0 to 37200 in steps of 1200; flags 0x28 gives
    // 5 and so 6000.
    const std::int32_t angle = 1200 * (flags >> 3);
    const std::int32_t percents[] = {10, 60, 100, 150};
    for (std::int32_t percent : percents) {
        kit::Surface* out = nullptr;
        // The division drops the fraction: 5 pixels at 150 percent become 7, and 9 pixels at 10
        // percent become 0, which must be refused.
        const std::int64_t w = std::int64_t{source->width()} * percent / 100;
        const std::int64_t h = std::int64_t{source->height()} * percent / 100;
        // Read again for each percent, so whatever the earlier copies added to the store is
        // counted.
        const std::int64_t before = store->pixel_count();
        const kit::Result result = store->make_rotozoom(source, &out, angle, percent, flags & 2);
        // The check below compares both ways, so a refusal within these limits is as wrong as a
        // copy beyond them.
        const bool fits = w > 0 && h > 0 && w * h <= images::MAX_DERIVED_PIXELS &&
                          w <= kit::MAX_IMAGE_SIDE && h <= kit::MAX_IMAGE_SIDE &&
                          before + w * h <= images::MAX_STORE_PIXELS;
        check((result == kit::S_OK) == fits, "a rotated copy is made exactly when it fits");
        if (result == kit::S_OK) {
            check(out->width() == w && out->height() == h, "a rotated copy is percent of the size");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HEADER) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const korv_fuzz::Bytes content(data + HEADER, data + size);
    const korv_fuzz::Bytes archive =
        korv_fuzz::one_file_archive("i.png", content, (flags & 1) != 0);
    korv_fuzz::write_program_file("gfx.dat", archive.data(), archive.size());

    kit::DecodedImage image{};
    // Decodes the same bytes without archive or store; this result and picture are what the
    // store's loads are held against.
    const kit::Result decoded = kit::decode_image(content.data(), content.size(), &image);
    check(
        decoded == kit::S_OK || decoded == kit::IMAGE_UNDECODABLE || decoded == kit::E_OUTOFMEMORY,
        "decoding gives a picture or says why not");
    if (decoded == kit::S_OK) {
        check(kit::image_size_allowed(image.width, image.height), "decoded images are bounded");
    }

    kit::GraphicsCore core;
    {
        // The inner block ends the store's life before the core it points to goes away, while the
        // decoded picture stays valid for the comparisons.
        images::ImageStore store(&core);
        check(store.open_archive(u"gfx.dat") == kit::S_OK, "the archive made here opens");
        kit::Surface* colour = nullptr;
        kit::Surface* alpha = nullptr;
        check_loads(&store, image, decoded, &colour, &alpha);
        images::FrameSet set{};
        // The modulo lets the count run from 0 to MAX_FRAMES inclusive, so an empty strip and a
        // full one both occur.
        set.frame_count = data[1] % (images::MAX_FRAMES + 1);
        // One is added so that a side is 1 to 256 and not 0.
        set.frame_width = 1 + data[2];
        set.frame_height = 1 + data[3];
        check_strip(&store, colour, decoded, set);
        check_mirrors(&store, colour, decoded, false);
        check_mirrors(&store, alpha, decoded, true);
        check_zoom(&store, alpha, decoded);
        // A failed decode leaves no surface, and the rotation check reads its source's size
        // straight away.
        if (colour != nullptr) {
            check_rotozoom(&store, colour, flags);
        }
        check(store.pixel_count() <= images::MAX_STORE_PIXELS, "the table stays in its budget");
    }
    // Runs after a failed decode as well, with the image that started zeroed.
    kit::release_decoded_image(&image);
    return 0;
}

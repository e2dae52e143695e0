// The board as the alpha-blit figures draw it: 64 piece frames at their cells, drawn by the kit,
// by the plainest loop with the kit's pixels, and by pixman on the same pixels.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_common.h"
#include "tests/kit/blit_alpha_reference.h"

namespace bench {

constexpr std::int32_t SCREEN_W = 480;
constexpr std::int32_t SCREEN_H = 640;
// Eight pieces of 60 fill the 480 pixels of a row exactly. The piece strips are loaded with 60 x
// 60 frames, so the two sizes must change together.
constexpr std::int32_t PIECE = 60;
constexpr std::int32_t CELLS = 64;
// Out of 256: it is applied as a multiplication and a shift by 8, so 160 keeps 62.5% of the alpha.
constexpr std::uint32_t OPACITY = 160;

// Pieces takes the masks from the loaded frames; the other two use one flat mask for all cells.
enum class Masks { Pieces, Half, Opaque };

// The top bits are repeated at the bottom so that the range fills up: 31 gives 248 | 7 = 255, and
// 16 gives 128 | 4 = 132. A bare shift would stop at 248.
inline std::uint32_t expand5(std::uint32_t v) {
    return (v << 3) | (v >> 2);
}
// The same for six bits: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
inline std::uint32_t expand6(std::uint32_t v) {
    return (v << 2) | (v >> 4);
}

// One sprite as every subject sees it: the kit's colour and mask surfaces, and pixman images
// of the same pixels (565 with an a8 mask, and premultiplied 8888).
struct Sprite {
    // Borrowed: the colour belongs to the picture store, and the mask to the store or to the
    // board's flat mask.
    kit::Surface* colour = nullptr;
    kit::Surface* mask = nullptr;
    std::vector<std::uint16_t> mask_565;  // the mask as 16-bit pixels, for the plainest loop
    std::vector<std::uint8_t> a8;
    std::vector<std::uint32_t> premultiplied;
    // The three images point into the colour surface, a8 and premultiplied. Moving a Sprite keeps
    // the vectors' buffers in place, so the pointers hold; a copy would still point at the first
    // one's buffers.
    pixman_image_t* source_565 = nullptr;
    pixman_image_t* mask_a8 = nullptr;
    pixman_image_t* source_8888 = nullptr;
};

struct Cell {
    std::int32_t x, y;
    Sprite* sprite;
};

// The board: 64 cells, each a piece frame; the masks are the pieces' own, or all half alpha,
// or all opaque.
class Board {
  public:
    // Needs board_pictures().ok, because the frames of all cells are read here. The opacity choice
    // must be known before the sprites are made, since it is worked into pixman's masks.
    Board(Masks masks, bool use_opacity) : use_opacity_(use_opacity) {
        BoardPictures& pictures = board_pictures();
        screen_.reset(kit::surface_create(nullptr, kit::SURFACE_CLEAR, SCREEN_W, SCREEN_H));
        if (pictures.ok) {
            kit::surface_blit_unscaled(screen_.get(), 0, 0, pictures.background, nullptr);
        }
        // Wraps the memory of screen_, so pixman and the kit draw on the same pixels.
        screen_image_ = pixman_image_create_bits(
            PIXMAN_r5g6b5, SCREEN_W, SCREEN_H, reinterpret_cast<std::uint32_t*>(screen_->pixels()),
            SCREEN_W * 2);
        if (masks != Masks::Pieces) {
            // The level sits in the green bits of a 565 pixel: 32 << 5 = 1024 becomes alpha 128 in
            // make_sprite, and 63 << 5 = 2016 becomes 252, which is then raised to 255.
            const std::uint16_t level = masks == Masks::Half ? (32 << 5) : (63 << 5);
            flat_mask_.reset(kit::surface_create(nullptr, kit::SURFACE_CLEAR, PIECE, PIECE));
            for (std::int32_t i = 0; i < PIECE * PIECE; ++i) {
                flat_mask_->pixels()[i] = level;
            }
        }
        // The cells keep pointers into this vector. Without the reserve, growth would move the
        // sprites and leave those pointers dangling.
        sprites_.reserve(CELLS);
        for (std::int32_t c = 0; c < CELLS; ++c) {
            const std::int32_t cx = c % 8;
            const std::int32_t cy = c / 8;
            const images::FrameSet& set = pictures.pieces.kinds[(cx + 3 * cy) % 7];
            const images::FrameSet::Frame& frame = set.frames[(cx * 8 + cy) % 18];
            sprites_.push_back(
                make_sprite(frame.colour, flat_mask_ ? flat_mask_.get() : frame.alpha));
            cells_.push_back({cx * PIECE, 80 + cy * PIECE, &sprites_.back()});
        }
    }

    // This body runs before the members are destroyed, so the pixman images are released while the
    // pixels they refer to still exist.
    ~Board() {
        for (Sprite& s : sprites_) {
            pixman_image_unref(s.source_565);
            pixman_image_unref(s.mask_a8);
            pixman_image_unref(s.source_8888);
        }
        pixman_image_unref(screen_image_);
    }

    // The opacity word is filled in either way; the flag decides whether the blit is asked to
    // apply it.
    void kit() {
        kit::BlitEffects effects = {};
        effects.words[0] = OPACITY;
        const std::uint32_t flags = use_opacity_ ? kit::BLIT_ALPHA_OPACITY : 0;
        for (const Cell& c : cells_) {
            kit::surface_blit_alpha(screen_.get(), c.x, c.y, c.sprite->colour, nullptr,
                                    c.sprite->mask, nullptr, flags, &effects);
        }
    }

    void plain() {
        for (const Cell& c : cells_) {
            // The target is a plain offset: cell (60, 80) starts at pixel 80 * 480 + 60 = 38,460.
            // Strides count pixels here, not bytes as for pixman.
            kit_reference::alpha_rows(screen_->pixels() + c.y * SCREEN_W + c.x, SCREEN_W,
                                      c.sprite->colour->pixels(), PIECE, c.sprite->mask_565.data(),
                                      PIECE, PIECE, PIECE, use_opacity_, OPACITY);
        }
    }

    // There is no opacity argument, because make_sprite has already multiplied it into the a8
    // mask.
    void pixman_a8() {
        for (const Cell& c : cells_) {
            pixman_image_composite32(PIXMAN_OP_OVER, c.sprite->source_565, c.sprite->mask_a8,
                                     screen_image_, 0, 0, 0, 0, c.x, c.y, PIECE, PIECE);
        }
    }

    // Alpha and opacity are already in the source pixels, so no mask is passed and one picture is
    // read instead of two.
    void pixman_premultiplied() {
        for (const Cell& c : cells_) {
            pixman_image_composite32(PIXMAN_OP_OVER, c.sprite->source_8888, nullptr, screen_image_,
                                     0, 0, 0, 0, c.x, c.y, PIECE, PIECE);
        }
    }

    std::int64_t pixels() const { return std::int64_t{CELLS} * PIECE * PIECE; }
    const std::uint16_t* screen() const { return screen_->pixels(); }

  private:
    // Converts one frame for all subjects, reading 3,600 pixels in a row. Both surfaces must
    // therefore be 60 x 60 with no padding between rows.
    Sprite make_sprite(kit::Surface* colour, kit::Surface* mask) {
        Sprite s;
        s.colour = colour;
        s.mask = mask;
        s.a8.resize(PIECE * PIECE);
        s.mask_565.resize(PIECE * PIECE);
        s.premultiplied.resize(PIECE * PIECE);
        for (std::int32_t i = 0; i < PIECE * PIECE; ++i) {
            const std::uint16_t m = mask->pixel_565(i);
            s.mask_565[i] = m;
            // Green's six bits times 4 give 0 to 252, so a level of 32 becomes 128.
            std::uint32_t a = m == 0 ? 0 : ((m >> 5) & 63) << 2;
            if (use_opacity_) {
                // 128 * 160 >> 8 = 80. The highest alpha falls from 252 to 157, so the rounding up
                // below has no effect with opacity on.
                a = (a * OPACITY) >> 8;
            }
            // Six bits reach no further than 252, which would leave solid pixels slightly
            // see-through. Levels 61 to 63, that is 244 and up, count as fully opaque.
            a = a >= 244 ? 255 : a;
            s.a8[i] = static_cast<std::uint8_t>(a);
            const std::uint16_t p = colour->pixels()[i];
            // Pixman's OVER expects colours already multiplied by alpha: a red of 132 at alpha 128
            // is stored as 132 * 128 / 255 = 66.
            const std::uint32_t r = expand5(p >> 11) * a / 255;
            const std::uint32_t g = expand6((p >> 5) & 63) * a / 255;
            const std::uint32_t b = expand5(p & 31) * a / 255;
            s.premultiplied[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        // The strides are in bytes, 120, 60 and 240 for the three formats, and all are multiples
        // of 4 as pixman requires.
        s.source_565 =
            pixman_image_create_bits(PIXMAN_r5g6b5, PIECE, PIECE,
                                     reinterpret_cast<std::uint32_t*>(colour->pixels()), PIECE * 2);
        s.mask_a8 = pixman_image_create_bits(PIXMAN_a8, PIECE, PIECE,
                                             reinterpret_cast<std::uint32_t*>(s.a8.data()), PIECE);
        s.source_8888 = pixman_image_create_bits(PIXMAN_a8r8g8b8, PIECE, PIECE,
                                                 s.premultiplied.data(), PIECE * 4);
        return s;
    }

    bool use_opacity_;
    std::unique_ptr<kit::Surface> screen_;
    // Empty for Masks::Pieces, which is how the constructor knows to take a frame's own mask.
    std::unique_ptr<kit::Surface> flat_mask_;
    pixman_image_t* screen_image_ = nullptr;
    std::vector<Sprite> sprites_;
    std::vector<Cell> cells_;
};

}  // namespace bench

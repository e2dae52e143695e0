// The alpha-mask blit: the mask's green channel says how far each pixel moves to the source.
//
// Everything that is the same for a whole blit (the opacity, where the rows start) is settled
// once; a row is then taken eight pixels at a time where the compiler has vector types: a group
// whose mask is all zero is skipped, a group that is all opaque is copied, and any other group is
// blended in vector lanes. The pixels are exactly those of the one-pixel rule.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/blit_area.h"
#include "kit/surface.h"

namespace kit {
namespace {

// From this level on a pixel is copied rather than blended.
constexpr std::uint32_t OPAQUE_LEVEL = 244;
// Opacities above this give the same pixels as this one: 4 x 65536 / 256 is already opaque.
constexpr std::uint32_t OPACITY_LIMIT = 65536;

// The three 565 fields spread out, green in the high half, each with room above it for a
// product by 0..32: red and blue and green never carry into each other.
constexpr std::uint32_t SPREAD_FIELDS = 0x07E0F81F;

inline std::uint32_t spread(std::uint32_t pixel) {
    return (pixel | (pixel << 16)) & SPREAD_FIELDS;
}

// Moves each 565 field of the destination k/32 of the way toward the source, rounding down:
// (s * k + d * (32 - k)) >> 5 per field, in two multiplies.
inline std::uint16_t blend(std::uint32_t source, std::uint32_t dest, std::uint32_t k) {
    const std::uint32_t mixed =
        ((spread(source) * k + spread(dest) * (32 - k)) >> 5) & SPREAD_FIELDS;
    return static_cast<std::uint16_t>(mixed | (mixed >> 16));
}

// Alpha 0..252 of a mask pixel (a 565 pixel, or an alpha surface's level), scaled by the
// opacity (at most OPACITY_LIMIT) when asked. A level of 0 moves nothing, just as a 565 mask
// pixel of 0 leaves the destination alone.
inline std::uint32_t level_of(std::uint16_t mask) {
    return ((mask >> 5) & 0x3F) << 2;
}
inline std::uint32_t level_of(std::uint8_t level) {
    return level;
}

template <bool UseOpacity, typename MaskPixel>
inline std::uint32_t mask_alpha(MaskPixel mask, std::uint32_t opacity) {
    const std::uint32_t alpha = level_of(mask);
    return UseOpacity ? (alpha * opacity) >> 8 : alpha;
}

template <bool UseOpacity, typename MaskPixel>
inline void pixel(std::uint16_t* dest, const std::uint16_t* source, const MaskPixel* mask,
                  std::int32_t i, std::uint32_t opacity) {
    const MaskPixel m = mask[i];
    if (m == 0) {
        return;
    }
    const std::uint32_t alpha = mask_alpha<UseOpacity>(m, opacity);
    dest[i] = alpha >= OPAQUE_LEVEL ? source[i] : blend(source[i], dest[i], alpha >> 3);
}

#if defined(__GNUC__)

// Eight pixels in 16-bit lanes of the compiler's vector types (SSE2 on x86-64, NEON on ARM).
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
typedef std::int16_t SignedLanes __attribute__((vector_size(16)));

// The same bits seen as signed or unsigned lanes.
inline SignedLanes as_signed(Lanes lanes) {
    return (SignedLanes)lanes;
}
inline Lanes as_unsigned(SignedLanes lanes) {
    return (Lanes)lanes;
}

inline Lanes load(const std::uint16_t* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

inline void store(std::uint16_t* to, Lanes lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

// The opacity lanes hold at most 256, so alpha x opacity (at most 252 x 256) stays inside 16
// bits.
typedef std::uint8_t ByteLanes __attribute__((vector_size(8)));

// Eight mask pixels as 16-bit lanes: 565 pixels as they are, levels widened.
inline Lanes load_mask(const std::uint16_t* from) {
    return load(from);
}
inline Lanes load_mask(const std::uint8_t* from) {
    ByteLanes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes);
}
inline Lanes lane_levels(Lanes m, const std::uint16_t*) {
    return ((m >> 5) & 0x3F) << 2;
}
inline Lanes lane_levels(Lanes m, const std::uint8_t*) {
    return m;
}

template <bool UseOpacity, typename MaskPixel>
inline Lanes blend8(Lanes s, Lanes d, Lanes m, Lanes opacity, const MaskPixel* kind) {
    Lanes alpha = lane_levels(m, kind);
    if (UseOpacity) {
        alpha = (alpha * opacity) >> 8;
    }
    const SignedLanes k = as_signed(alpha >> 3);
    // d + floor((s - d) * k / 32) per field, which is (s * k + d * (32 - k)) >> 5.
    const SignedLanes sr = as_signed(s >> 11);
    const SignedLanes dr = as_signed(d >> 11);
    const SignedLanes sg = as_signed((s >> 5) & 0x3F);
    const SignedLanes dg = as_signed((d >> 5) & 0x3F);
    const SignedLanes sb = as_signed(s & 0x1F);
    const SignedLanes db = as_signed(d & 0x1F);
    const Lanes r = as_unsigned(dr + (((sr - dr) * k) >> 5));
    const Lanes g = as_unsigned(dg + (((sg - dg) * k) >> 5));
    const Lanes b = as_unsigned(db + (((sb - db) * k) >> 5));
    const Lanes mixed = (r << 11) | (g << 5) | b;
    // Opaque lanes take the source, lanes whose mask pixel is 0 keep the destination.
    const Lanes copy = as_unsigned(alpha >= OPAQUE_LEVEL);
    const Lanes keep = as_unsigned(m == 0);
    const Lanes drawn = (copy & s) | (~copy & mixed);
    return (keep & d) | (~keep & drawn);
}

// Eight mask pixels read as two 64-bit words, or eight levels as one.
inline bool all_zero(const std::uint16_t* mask) {
    std::uint64_t words[2];
    std::memcpy(words, mask, sizeof words);
    return (words[0] | words[1]) == 0;
}
inline bool all_zero(const std::uint8_t* mask) {
    std::uint64_t word;
    std::memcpy(&word, mask, sizeof word);
    return word == 0;
}

// Green 61 (alpha 244) and above in every lane: adding 3 << 5 to green carries into bit 11 of
// its lane exactly then, and never into the next lane.
inline bool all_opaque(const std::uint16_t* mask) {
    constexpr std::uint64_t GREEN = 0x07E007E007E007E0u;
    constexpr std::uint64_t TO_CARRY = 0x0060006000600060u;
    constexpr std::uint64_t CARRY = 0x0800080008000800u;
    std::uint64_t words[2];
    std::memcpy(words, mask, sizeof words);
    return (((words[0] & GREEN) + TO_CARRY) & ((words[1] & GREEN) + TO_CARRY) & CARRY) == CARRY;
}
// Every level 244 or more: every byte of the complement is 11 or less, so adding 127 - 11 to
// it sets no top bit (and it has none of its own).
inline bool all_opaque(const std::uint8_t* mask) {
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    std::uint64_t word;
    std::memcpy(&word, mask, sizeof word);
    const std::uint64_t rest = ~word;
    return (((rest + ONES * (127 - (255 - OPAQUE_LEVEL))) | rest) & (ONES * 0x80)) == 0;
}

template <bool UseOpacity, typename MaskPixel>
void blend_row(std::uint16_t* dest, const std::uint16_t* source, const MaskPixel* mask,
               std::int32_t width, std::uint32_t opacity) {
    const Lanes opacity_lanes = Lanes{} + static_cast<std::uint16_t>(opacity);
    std::int32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        if (all_zero(mask + i)) {
            continue;
        }
        if (!UseOpacity && all_opaque(mask + i)) {
            std::memcpy(dest + i, source + i, 16);
            continue;
        }
        store(dest + i, blend8<UseOpacity>(load(source + i), load(dest + i), load_mask(mask + i),
                                           opacity_lanes, mask));
    }
    for (; i < width; ++i) {
        pixel<UseOpacity>(dest, source, mask, i, opacity);
    }
}

#else

template <bool UseOpacity, typename MaskPixel>
void blend_row(std::uint16_t* dest, const std::uint16_t* source, const MaskPixel* mask,
               std::int32_t width, std::uint32_t opacity) {
    for (std::int32_t i = 0; i < width; ++i) {
        pixel<UseOpacity>(dest, source, mask, i, opacity);
    }
}

#endif

// One pixel at a time, for opacities whose product with alpha does not fit 16-bit lanes.
template <typename MaskPixel>
void blend_row_wide_opacity(std::uint16_t* dest, const std::uint16_t* source, const MaskPixel* mask,
                            std::int32_t width, std::uint32_t opacity) {
    for (std::int32_t i = 0; i < width; ++i) {
        pixel<true>(dest, source, mask, i, opacity);
    }
}

template <typename MaskPixel>
using RowBlender = void (*)(std::uint16_t*, const std::uint16_t*, const MaskPixel*, std::int32_t,
                            std::uint32_t);

template <typename MaskPixel>
RowBlender<MaskPixel> row_blender(bool use_opacity, std::uint32_t opacity) {
    return !use_opacity     ? blend_row<false, MaskPixel>
           : opacity <= 256 ? blend_row<true, MaskPixel>
                            : blend_row_wide_opacity<MaskPixel>;
}

// Any surface kinds (an alpha surface as the colour or the destination), one pixel at a time
// through RGB565, by the same one-pixel rule.
void blend_any(Surface* dest, std::int32_t x, std::int32_t y, const AreaReader& colours,
               const AreaReader& alphas, std::int32_t width, std::int32_t height, bool use_opacity,
               std::uint32_t opacity) {
    for (std::int32_t j = 0; j < height; ++j) {
        const std::int64_t row = std::int64_t{y + j} * dest->width() + x;
        for (std::int32_t i = 0; i < width; ++i) {
            const std::uint16_t mask = alphas.at(i, j);
            const std::uint16_t source = colours.at(i, j);
            std::uint16_t out = dest->pixel_565(row + i);
            if (use_opacity) {
                pixel<true>(&out, &source, &mask, 0, opacity);
            } else {
                pixel<false>(&out, &source, &mask, 0, opacity);
            }
            dest->set_pixel_565(row + i, out);
        }
    }
}

}  // namespace

Result surface_blit_alpha(Surface* dest, std::int32_t x, std::int32_t y, Surface* source,
                          const Rect* source_rect, Surface* mask, const Rect* mask_rect,
                          std::uint32_t flags, const BlitEffects* effects) {
    BlitArea from;
    BlitArea by;
    if (!area_of(source, source_rect, &from) || !area_of(mask, mask_rect, &by) ||
        by.width < from.width || by.height < from.height ||
        !area_inside(dest, x, y, from.width, from.height)) {
        return BLIT_OUTSIDE;
    }
    const bool use_opacity = (flags & BLIT_ALPHA_OPACITY) != 0;
    // The opacity lives in the effects: asked for without them, it is refused, not read from null.
    if (use_opacity && effects == nullptr) {
        return E_INVALIDARG;
    }
    std::uint32_t opacity = use_opacity ? effects->words[0] : 0;
    opacity = opacity > OPACITY_LIMIT ? OPACITY_LIMIT : opacity;
    if (use_opacity && opacity == 0) {
        return S_OK;  // every alpha scales to 0: nothing moves
    }
    // A surface drawn onto itself is read from a copy taken before the first write.
    const AreaReader colours(source, from, source == dest);
    const AreaReader alphas(mask, by, mask == dest);
    if (!colours.valid() || !alphas.valid()) {
        return E_OUTOFMEMORY;
    }
    if (dest->holds_alpha() || (source->holds_alpha() && source != dest)) {
        blend_any(dest, x, y, colours, alphas, from.width, from.height, use_opacity, opacity);
        return S_OK;
    }
    std::uint16_t* row = dest->pixels() + y * dest->width() + x;
    if (alphas.direct_levels()) {
        // Rows and columns where the mask is 0 leave the destination as it is: only the part
        // inside the mask's non-zero levels is blended.
        const Rect bounds = mask->level_bounds();
        const std::int32_t first_row = std::max(0, bounds.top - by.top);
        const std::int32_t end_row = std::min(from.height, bounds.bottom - by.top);
        std::int32_t first_column = std::max(0, bounds.left - by.left);
        std::int32_t end_column = std::min(from.width, bounds.right - by.left);
        if (first_row >= end_row || first_column >= end_column) {
            return S_OK;
        }
        // Widened to whole groups of eight where the blit has room: the extra columns are 0
        // in the mask, and a group costs less than its pixels one by one.
        const std::int32_t span = std::min(from.width, (end_column - first_column + 7) & ~7);
        first_column = std::max(0, std::min(first_column, from.width - span));
        end_column = std::max(end_column, first_column + span);
        const RowBlender<std::uint8_t> blend_rows = row_blender<std::uint8_t>(use_opacity, opacity);
        row += first_row * dest->width() + first_column;
        for (std::int32_t j = first_row; j < end_row; ++j, row += dest->width()) {
            blend_rows(row, colours.row(j) + first_column, alphas.level_row(j) + first_column,
                       end_column - first_column, opacity);
        }
        return S_OK;
    }
    const RowBlender<std::uint16_t> blend_rows = row_blender<std::uint16_t>(use_opacity, opacity);
    for (std::int32_t j = 0; j < from.height; ++j, row += dest->width()) {
        blend_rows(row, colours.row(j), alphas.row(j), from.width, opacity);
    }
    return S_OK;
}

}  // namespace kit

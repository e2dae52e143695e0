// The alpha-mask blit: the mask's green channel says how far each pixel moves to the source.
#include <cstdint>

#include "kit/blit_area.h"
#include "kit/surface.h"

namespace kit {
namespace {

// From this level on a pixel is copied rather than blended.
constexpr std::uint32_t OPAQUE_LEVEL = 244;

// Alpha 0..252 from the mask pixel, scaled by the opacity when asked.
std::uint32_t mask_alpha(std::uint16_t mask, bool use_opacity, std::uint32_t opacity) {
    const std::uint64_t alpha = static_cast<std::uint64_t>((mask >> 5) & 0x3F) << 2;
    if (!use_opacity) {
        return static_cast<std::uint32_t>(alpha);
    }
    const std::uint64_t scaled = (alpha * opacity) >> 8;
    return scaled > 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(scaled);
}

// Moves each 565 field of the destination k/32 of the way toward the source.
std::uint16_t blend(std::uint16_t source, std::uint16_t dest, std::uint32_t k) {
    std::uint32_t result = 0;
    const std::uint32_t shifts[3] = {11, 5, 0};
    const std::uint32_t widths[3] = {0x1F, 0x3F, 0x1F};
    for (int f = 0; f < 3; ++f) {
        const std::uint32_t s = (source >> shifts[f]) & widths[f];
        const std::uint32_t d = (dest >> shifts[f]) & widths[f];
        result |= ((s * k + d * (32 - k)) >> 5) << shifts[f];
    }
    return static_cast<std::uint16_t>(result);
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
    if (use_opacity && effects == nullptr) {
        return E_INVALIDARG;
    }
    const std::uint32_t opacity = use_opacity ? effects->words[0] : 0;
    // A surface drawn onto itself is read from a copy taken before the first write.
    const AreaReader colours(source, from, source == dest);
    const AreaReader alphas(mask, by, mask == dest);
    if (!colours.valid() || !alphas.valid()) {
        return E_OUTOFMEMORY;
    }
    for (std::int32_t j = 0; j < from.height; ++j) {
        std::uint16_t* row = dest->pixels() + (y + j) * dest->width() + x;
        for (std::int32_t i = 0; i < from.width; ++i) {
            const std::uint16_t m = alphas.at(i, j);
            if (m == 0) {
                continue;
            }
            const std::uint32_t alpha = mask_alpha(m, use_opacity, opacity);
            const std::uint16_t s = colours.at(i, j);
            row[i] = alpha >= OPAQUE_LEVEL ? s : blend(s, row[i], alpha >> 3);
        }
    }
    return S_OK;
}

}  // namespace kit

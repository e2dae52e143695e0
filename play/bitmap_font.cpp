// Fonts cut from glyph strips: guide pixels in rows 0 and 1 and column 0 say where each glyph
// lies, how far the pen moves after it and how tall its band is; a colour half sits above an
// alpha half of the same layout.
//
// Choices of our own: a character outside the map draws nothing and moves the pen by nothing,
// so a measured width is always the drawn width; spans past the 128th are ignored; a strip
// that cannot be read leaves the fonts it was meant for empty, and a missing font table (null)
// draws and measures nothing. A load also empties the records past the strip's last span, so
// a font holds exactly the glyphs of the strip it was last loaded from.
#include "play/bitmap_font.h"

#include <cstddef>
#include <cstdint>

#include "images/image_store.h"
#include "kit/archive.h"
#include "play/saturate.h"

namespace play {
namespace {

// Glyphs 36 to 61, in glyph order.
constexpr char16_t SYMBOLS[] = u"?!@#$%*.,:_-=+()[]<>/\\|'\" ";
constexpr std::int32_t FIRST_SYMBOL = 36;

// The glyph of a character, or -1 for one outside the map.
std::int32_t glyph_of(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'Z') {
        return 10 + (c - u'A');
    }
    for (std::int32_t i = 0; SYMBOLS[i] != u'\0'; ++i) {
        if (SYMBOLS[i] == c) {
            return FIRST_SYMBOL + i;
        }
    }
    return -1;
}

bool is_guide(const kit::Surface* strip, std::int32_t x, std::int32_t y) {
    return kit::surface_get_pixel(strip, x, y) == FONT_GUIDE_COLOUR;
}

// Length of the guide run in column 0 from row top.
std::int32_t band_height(const kit::Surface* strip, std::int32_t top) {
    std::int32_t n = 0;
    while (top + n < strip->height() && is_guide(strip, 0, top + n)) {
        ++n;
    }
    return n;
}

void free_glyph(Glyph& glyph) {
    delete glyph.colour_surface;
    delete glyph.alpha_surface;
    glyph = {};
}

// Columns s to e - 1 of the strip, over height rows from colour_top and from alpha_top.
void cut_glyph(kit::GraphicsCore* core, kit::Surface* strip, Glyph& glyph, std::int32_t s,
               std::int32_t e, std::int32_t colour_top, std::int32_t alpha_top,
               std::int32_t height) {
    delete glyph.colour_surface;
    delete glyph.alpha_surface;
    glyph.colour_surface = kit::surface_create(core, 0, e - s, height);
    glyph.alpha_surface = kit::surface_create(core, kit::SURFACE_ALPHA, e - s, height);
    const kit::Rect colour_rect{s, colour_top, e, colour_top + height};
    const kit::Rect alpha_rect{s, alpha_top, e, alpha_top + height};
    kit::surface_blit_transformed(glyph.colour_surface, nullptr, strip, &colour_rect, 0, nullptr);
    kit::surface_blit_transformed(glyph.alpha_surface, nullptr, strip, &alpha_rect, 0, nullptr);
}

// The advance range from row 1 over the columns s to e, the separator's column included.
void read_advance(const kit::Surface* strip, std::int32_t s, std::int32_t e, std::int32_t& left,
                  std::int32_t& right) {
    left = 0;
    right = 0;
    std::int32_t c = s;
    while (c <= e && !is_guide(strip, c, 1)) {
        ++c;
    }
    if (c > e) {
        return;  // no guide pixel: no advance
    }
    left = c - s;
    for (++c; c <= e; ++c) {
        if (!is_guide(strip, c, 1)) {
            right = c - s;
            return;
        }
    }
    // A run that reaches past the separator leaves right at 0.
}

std::int32_t draw_glyphs(kit::Surface* dest, std::int32_t x, std::int32_t y, const BitmapFont* font,
                         const char16_t* text, std::uint32_t flags,
                         const kit::BlitEffects* effects) {
    if (dest == nullptr || text == nullptr) {
        return 1;
    }
    if (font == nullptr) {
        return 0;
    }
    std::int32_t pen = x;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
        const std::int32_t g = glyph_of(*c);
        if (g < 0) {
            continue;
        }
        const Glyph& glyph = font->glyphs[g];
        if (glyph.colour_surface != nullptr && glyph.alpha_surface != nullptr) {
            kit::surface_blit_alpha(dest, saturating_add(pen, -std::int64_t{glyph.left}), y,
                                    glyph.colour_surface, nullptr, glyph.alpha_surface, nullptr,
                                    flags, effects);
        }
        pen = saturating_add(pen, std::int64_t{glyph.right} - glyph.left);
    }
    return 0;
}

}  // namespace

std::int32_t load_font(images::ImageStore* store, BitmapFont* first, BitmapFont* second,
                       const char16_t* path) {
    kit::Surface* strip = nullptr;
    char bytes[kit::ARCHIVE_MAX_PATH];
    std::size_t length = 0;
    if (store != nullptr && store->archive() != nullptr && path != nullptr &&
        kit::archive_path_bytes(path, bytes, sizeof bytes, &length)) {
        kit::surface_create_from_archive(store->core(), kit::ARCHIVE_COLOUR, store->archive(),
                                         bytes, &strip);
    }
    if (strip == nullptr) {
        free_font(store, first);
        free_font(store, second);
        return 0;
    }
    kit::GraphicsCore* core = store->core();
    const std::int32_t width = strip->width();
    const std::int32_t height = strip->height();

    const std::int32_t n = band_height(strip, 3);
    const bool two_bands = n + 4 < height && is_guide(strip, 0, n + 4);
    const std::int32_t m = two_bands ? band_height(strip, n + 4) : 0;
    BitmapFont* other = two_bands ? second : nullptr;
    const std::int32_t alpha_top = two_bands ? n + m + 8 : n + 6;

    std::int32_t g = 0;
    for (std::int32_t x = 2; x < width && g < FONT_GLYPHS; ++g) {
        const std::int32_t s = x;
        std::int32_t e = s;
        while (e < width && is_guide(strip, e, 0)) {
            ++e;
        }
        std::int32_t left = 0;
        std::int32_t right = 0;
        read_advance(strip, s, e, left, right);
        if (first != nullptr) {
            Glyph& glyph = first->glyphs[g];
            cut_glyph(core, strip, glyph, s, e, 3, alpha_top, n);
            glyph.left = left;
            glyph.right = right;
        }
        if (other != nullptr) {
            Glyph& glyph = other->glyphs[g];
            cut_glyph(core, strip, glyph, s, e, n + 4, 2 * n + m + 9, m);
            glyph.left = left;
            glyph.right = right;
        }
        x = e + 1;
    }
    for (std::int32_t rest = g; rest < FONT_GLYPHS; ++rest) {
        if (first != nullptr) {
            free_glyph(first->glyphs[rest]);
        }
        if (other != nullptr) {
            free_glyph(other->glyphs[rest]);
        }
    }
    delete strip;
    return 0;
}

std::int32_t draw_text(images::ImageStore* /*store*/, kit::Surface* dest, std::int32_t x,
                       std::int32_t y, const BitmapFont* font, const char16_t* text) {
    return draw_glyphs(dest, x, y, font, text, 0, nullptr);
}

std::int32_t draw_text_blended(images::ImageStore* /*store*/, kit::Surface* dest, std::int32_t x,
                               std::int32_t y, const BitmapFont* font, const char16_t* text,
                               std::int32_t opacity) {
    kit::BlitEffects effects{};
    effects.words[0] =
        static_cast<std::uint32_t>(opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity));
    return draw_glyphs(dest, x, y, font, text, kit::BLIT_ALPHA_OPACITY, &effects);
}

std::int32_t text_width(images::ImageStore* /*store*/, const BitmapFont* font,
                        const char16_t* text) {
    if (font == nullptr || text == nullptr) {
        return 0;
    }
    std::int32_t width = 0;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
        const std::int32_t g = glyph_of(*c);
        if (g >= 0) {
            const Glyph& glyph = font->glyphs[g];
            width = saturating_add(width, std::int64_t{glyph.right} - glyph.left);
        }
    }
    return width;
}

std::int32_t clear_font(images::ImageStore* /*store*/, BitmapFont* font) {
    if (font != nullptr) {
        for (Glyph& glyph : font->glyphs) {
            glyph = {};
        }
    }
    return 0;
}

std::int32_t free_font(images::ImageStore* /*store*/, BitmapFont* font) {
    if (font != nullptr) {
        for (Glyph& glyph : font->glyphs) {
            free_glyph(glyph);
        }
    }
    return 0;
}

}  // namespace play

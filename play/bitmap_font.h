// Proportional bitmap fonts cut from glyph strips, each glyph with its own alpha.
#pragma once

#include <cstdint>

#include "kit/surface.h"

namespace images {
class ImageStore;
}

namespace play {

constexpr std::int32_t FONT_GLYPHS = 128;
// Guide pixels of a glyph strip, as the kit reads them back (0x00BBGGRR).
constexpr std::uint32_t FONT_GUIDE_COLOUR = 0x00F8FC00;

struct Glyph {
    kit::Surface* colour_surface;  // owned; null for an empty record
    kit::Surface* alpha_surface;   // owned; same size as the colour surface
    std::int32_t left;             // the advance range within the glyph's image
    std::int32_t right;            // exclusive: the pen moves right - left
};

struct BitmapFont {
    Glyph glyphs[FONT_GLYPHS];
};

// Cuts the strip at path into first and, when the strip has a second band and second is
// given, second. Always 0.
std::int32_t load_font(images::ImageStore* store, BitmapFont* first, BitmapFont* second,
                       const char16_t* path);
// x is the pen where the text begins, y the glyphs' top edge. 1 for a null destination or
// text, else 0.
std::int32_t draw_text(images::ImageStore* store, kit::Surface* dest, std::int32_t x,
                       std::int32_t y, const BitmapFont* font, const char16_t* text);
std::int32_t draw_text_blended(images::ImageStore* store, kit::Surface* dest, std::int32_t x,
                               std::int32_t y, const BitmapFont* font, const char16_t* text,
                               std::int32_t opacity);
std::int32_t text_width(images::ImageStore* store, const BitmapFont* font, const char16_t* text);
std::int32_t clear_font(images::ImageStore* store, BitmapFont* font);
std::int32_t free_font(images::ImageStore* store, BitmapFont* font);

}  // namespace play

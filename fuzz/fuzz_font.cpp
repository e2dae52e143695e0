// A glyph strip in gfx.dat cut into fonts as the play screen cuts "/font_a.png" and
// "/font_score.png", then measured and drawn: glyphs never exceed the strip they came from,
// and a text's width is the sum of its letters' advances.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "images/image_store.h"
#include "kit/graphics.h"
#include "kit/surface.h"
#include "play/bitmap_font.h"

namespace {

using korv_fuzz::check;

// Ends in a space, so a blank is measured and drawn like the other characters.
const char16_t TEXT[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ?!@#$%*.,:_-=+()[]<>/\\|'\" ";

// Adds up the areas of the colour surfaces alone. The alpha surface must have the same size, so
// counting both would double the figure the caller compares with the strip. A slot without
// surfaces adds nothing.
std::int64_t glyph_pixels(const play::BitmapFont& font) {
    std::int64_t pixels = 0;
    for (const play::Glyph& glyph : font.glyphs) {
        check((glyph.colour_surface == nullptr) == (glyph.alpha_surface == nullptr),
              "a glyph has both its surfaces or neither");
        if (glyph.colour_surface != nullptr) {
            check(glyph.colour_surface->width() == glyph.alpha_surface->width() &&
                      glyph.colour_surface->height() == glyph.alpha_surface->height(),
                  "a glyph's alpha has its colour's size");
            pixels += std::int64_t{glyph.colour_surface->width()} * glyph.colour_surface->height();
        }
    }
    return pixels;
}

void measure_and_draw(images::ImageStore* store, kit::Surface* screen,
                      const play::BitmapFont* font) {
    std::int32_t sum = 0;
    for (const char16_t* c = TEXT; *c != 0; ++c) {
        // A string of one letter and its closing zero; the widths of these strings add up to what
        // the whole text must measure.
        const char16_t one[2] = {*c, 0};
        sum += play::text_width(store, font, one);
        check(play::draw_text(store, screen, 3, 5, font, one) == 0, "a letter draws");
    }
    check(play::text_width(store, font, TEXT) == sum, "a text is as wide as its letters together");
    // Starts 40 pixels left of the screen and 20 rows above its bottom, so drawing has to cope
    // with text that crosses an edge.
    check(play::draw_text(store, screen, -40, 300, font, TEXT) == 0, "a text draws");
    check(play::draw_text_blended(store, screen, 10, 10, font, TEXT, 120) == 0,
          "a blended text draws");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 0 holds the options, bit 0 for a packed archive and bit 1 for a second font; the strip
    // starts at byte 1.
    if (size < 1) {
        return 0;
    }
    const korv_fuzz::Bytes strip(data + 1, data + size);
    const korv_fuzz::Bytes archive =
        korv_fuzz::one_file_archive("f.png", strip, (data[0] & 1) != 0);
    korv_fuzz::write_program_file("gfx.dat", archive.data(), archive.size());
    kit::GraphicsCore core;
    images::ImageStore store(&core);
    check(store.open_archive(u"gfx.dat") == kit::S_OK, "the archive made here opens");
    kit::Surface* sheet = nullptr;
    const bool decodes =
        store.load_image(u"/f.png", &sheet, nullptr, images::LOAD_COLOUR) == kit::S_OK;
    play::BitmapFont first{};
    play::BitmapFont second{};
    check(play::load_font(&store, &first, (data[0] & 2) != 0 ? &second : nullptr, u"/f.png") == 0,
          "a font always loads");
    // A strip that does not decode leaves sheet null and counts as 0 pixels, so its fonts may hold
    // no glyph with an area.
    const std::int64_t strip_pixels = decodes ? std::int64_t{sheet->width()} * sheet->height() : 0;
    check(glyph_pixels(first) + glyph_pixels(second) <= strip_pixels,
          "the glyphs of both bands together are no larger than their strip");
    kit::Surface* screen = kit::surface_create(&core, kit::SURFACE_CLEAR, 240, 320);
    measure_and_draw(&store, screen, &first);
    // Without bit 1 this font is still zeroed, so a font that was not loaded must measure and draw
    // too.
    measure_and_draw(&store, screen, &second);
    delete screen;
    play::free_font(&store, &first);
    play::free_font(&store, &second);
    return 0;
}

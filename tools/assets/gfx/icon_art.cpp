/*
 * Draws the icon at a given size with cairo, then writes the pixels of the three sizes out as the
 * text of a C++ source file. That text holds one array of numbers for each size, a table of the
 * arrays and the function that registers them.
 */
#include "tools/assets/gfx/icon_art.h"

#include <cstdio>

#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/paint.h"

namespace gfx {

Image icon_image(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // Measures are given for a 64 pixel icon and scaled from there: at 32 the rim of 2.5 becomes
    // 1.25.
    const double s = size / 64.0;
    const double c = size / 2.0;
    if (size >= 32) {
        // A night-blue tile with a gold rim behind the crystal.
        rounded_rect(cr, 1.5 * s, 1.5 * s, size - 3 * s, size - 3 * s, 12 * s);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, size);
        add_stop(fill, 0.0, rgb8(40, 50, 130));
        add_stop(fill, 1.0, rgb8(14, 12, 50));
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        set_colour(cr, rgb8(228, 176, 64));
        cairo_set_line_width(cr, 2.5 * s);
        cairo_stroke(cr);
    }
    // Without a tile the crystal can use the whole square: at 16 its radius is 7.68, where the
    // scaled 25 would give 6.25.
    const double r = size >= 32 ? 25 * s : size * 0.48;
    draw_crystal(canvas, GemPose{c, c, r, 0.0, 0.0}, s);
    return canvas.image();
}

std::string icon_source() {
    std::string out =
        "// Made by the art tool: the game's icon, resource 101, in 16, 32 and 64 pixels.\n"
        "#include \"tools/assets/gfx/game_icon.h\"\n\n#include <cstdint>\n\n"
        "#include \"platform/shell.h\"\n\nnamespace {\n\n";
    char buffer[32];
    for (const int size : ICON_SIZES) {
        const Image img = icon_image(size);
        std::snprintf(buffer, sizeof buffer, "%d", size);
        out += "const std::uint32_t ICON_" + std::string(buffer) + "[] = {";
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Full colour with alpha rather than 256 colours: a desktop shows the icon smooth.
                const Rgba& p = img.at(x, y);
                // Alpha is made unsigned before the shift, since 128 or more shifted by 24
                // overflows an int. Alpha 255 with red 1, green 2 and blue 3 gives 0xff010203.
                const unsigned argb =
                    (static_cast<unsigned>(p.a) << 24) | (p.r << 16) | (p.g << 8) | p.b;
                // Breaks the line after every sixth pixel, counted through the whole picture and
                // not afresh in each row.
                std::snprintf(buffer, sizeof buffer, "%s0x%08xu,",
                              ((y * size + x) % 6 == 0) ? "\n    " : " ", argb);
                out += buffer;
            }
        }
        out += "\n};\n\n";
    }
    // The sizes, array names and the count 3 are written out by hand, so they must change together
    // with ICON_SIZES.
    out +=
        "const plat::IconImage ICON_IMAGES[] = {{16, ICON_16}, {32, ICON_32}, {64, ICON_64}};\n\n"
        "}  // namespace\n\n"
        "void register_game_icon() { plat::register_icon(101, ICON_IMAGES, 3); }\n";
    return out;
}

}  // namespace gfx

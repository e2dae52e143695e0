/*
 * Builds the ordered list of pictures for one screen size and packs such a list into archive
 * bytes. make_entries pairs each painter's result with an archive path and a PNG format, and keeps
 * the finished background and menu pages in locals because later entries are made from them.
 * pack_entries encodes the list in the same order, so the order of the add calls is the order in
 * the archive. The name tables are matched with the painters by index alone.
 */
#include "tools/assets/gfx/manifest.h"

#include "tools/assets/gfx/archive_writer.h"
#include "tools/assets/gfx/effects.h"
#include "tools/assets/gfx/font_strip.h"
#include "tools/assets/gfx/gem.h"
#include "tools/assets/gfx/help_art.h"
#include "tools/assets/gfx/menu_art.h"
#include "tools/assets/gfx/pieces.h"
#include "tools/assets/gfx/play_art.h"
#include "tools/assets/gfx/splash_art.h"

namespace gfx {

namespace {

// Indexed by gem kind. A name too few would still compile and leave a null pointer, which must not
// reach the string joining below.
const char* const LIGHT_NAMES[GEM_KINDS] = {"green",  "white",  "blue",  "red",
                                            "orange", "violet", "yellow"};

}  // namespace

std::vector<Entry> make_entries(const Art& art) {
    std::vector<Entry> out;
    // The picture is taken by value and moved into the list, so temporaries cost no pixel copy;
    // named pages such as background are copied, because they are used again afterwards.
    auto add = [&out](const std::string& path, Image image, PngFormat format) {
        out.push_back(Entry{path, std::move(image), format});
    };
    add("/splash.png", splash_page(art), PngFormat::Rgb);
    for (int k = 0; k < GEM_KINDS; ++k) {
        // File names count from 1 and kinds from 0, so kind 0 becomes /korvane1.png.
        add("/korvane" + std::to_string(k + 1) + ".png", gem_sheet(art, k), PngFormat::Rgb);
    }
    add("/crystal.png", crystal_sheet(art), PngFormat::Rgb);
    const Image background = play_background(art);
    add("/korvanes_back.png", background, PngFormat::Rgb);
    add("/blend.png", removal_glow(art), PngFormat::Rgb);
    add("/lens.png", lens_sheet(art), PngFormat::Rgb);
    add("/star_small.png", star_image(art, 16), PngFormat::Rgba);
    add("/star_medium.png", star_image(art, 24), PngFormat::Rgba);
    add("/star_large.png", star_image(art, 32), PngFormat::Rgba);
    for (int k = 0; k < GEM_KINDS; ++k) {
        add(std::string("/light_") + LIGHT_NAMES[k] + ".png", light_sheet(art, k), PngFormat::Rgb);
    }
    add("/selector.png", selector_image(art), PngFormat::Rgba);
    add("/sp.png", sparkle_colour(art), PngFormat::Rgb);
    add("/sp_alpha.png", sparkle_shape(art), PngFormat::Rgb);
    add("/font_a.png", text_font_strip(art), PngFormat::Rgb);
    add("/font_score.png", score_font_strip(art), PngFormat::Rgb);
    const char* const buttons[PLAY_BUTTONS] = {"/game_menu.png", "/game_help.png", "/game_hint.png",
                                               "/game_exit.png"};
    for (int i = 0; i < PLAY_BUTTONS; ++i) {
        add(buttons[i], pressed_button(art, background, i), PngFormat::Rgba);
    }
    add("/time.png", time_bar(art), PngFormat::Rgb);
    add("/time_alpha.png", time_bar_alpha(art), PngFormat::Rgba);
    add("/time_end.png", time_bar_end(art), PngFormat::Rgba);
    add("/help_a.png", help_page(art, HelpTopic::Lines), PngFormat::Rgba);
    add("/help_b.png", help_page(art, HelpTopic::Shapes), PngFormat::Rgba);
    // Not const, so that the pieces can be moved out; box must not be read after these calls.
    BoxPieces box = message_box_pieces(art);
    add("/msg_box_roh.png", std::move(box.corner), PngFormat::Rgba);
    add("/msg_box_top.png", std::move(box.top), PngFormat::Rgba);
    add("/msg_box_left.png", std::move(box.left), PngFormat::Rgba);
    add("/msg_box_bottom.png", std::move(box.bottom), PngFormat::Rgba);
    add("/msg_box_right.png", std::move(box.right), PngFormat::Rgba);
    add("/msg_box_pixel.png", std::move(box.inside), PngFormat::Rgba);

    const Image menu = main_menu_page(art);
    add("/Menu/main_menu.png", menu, PngFormat::Rgb);
    // Must keep the order of MENU_LABELS in menu_art.cpp: two names swapped here would file a lit
    // item under the other item's path.
    const char* const menu_items[MENU_ITEMS] = {"endlesslines", "actionlines", "endlessshapes",
                                                "actionshapes", "options",     "exit"};
    for (int i = 0; i < MENU_ITEMS; ++i) {
        add(std::string("/Menu/main_menu_") + menu_items[i] + ".png", main_menu_item(art, menu, i),
            PngFormat::Rgba);
    }
    const Image options = options_page(art);
    add("/Menu/options.png", options, PngFormat::Rgb);
    const char* const option_items[OPTION_ITEMS] = {
        "music_min", "music_max", "sound_min",  "sound_max",  "tap1",
        "tap2",      "tap3",      "detail_min", "detail_max", "back"};
    for (int i = 0; i < OPTION_ITEMS; ++i) {
        add(std::string("/Menu/options_") + option_items[i] + ".png", options_item(art, options, i),
            PngFormat::Rgba);
    }
    add("/Menu/options_blend.png", indicator_glow(art), PngFormat::Rgb);
    return out;
}

std::vector<std::uint8_t> pack_entries(const std::vector<Entry>& entries) {
    ArchiveWriter writer;
    for (const Entry& e : entries) {
        const std::vector<std::uint8_t> png = encode_png(e.image, e.format);
        // One failure gives up the whole archive. The size tested is that of the encoded PNG: 8191
        // bytes are deflated, 8192 are stored.
        if (png.empty() || !writer.add_file(e.path, png, png.size() < PACK_BELOW)) {
            return {};
        }
    }
    return writer.bytes();
}

}  // namespace gfx

/*
 * Opens a picture archive and repeats the loads of the program's screens against it, so that their
 * time and surface count can be measured. A store is first opened with open_gfx(), then filled by
 * load_every_picture() or, for the board alone, by load_piece_frames(). The small helpers drop the
 * surface pointers they receive, since the store holds the surfaces and its count is the result.
 * The full load goes on past failures, while the piece loader stops at the first one and reports
 * it.
 */
#include "bench/game_pictures.h"

#include <cstdio>

#include "kit/archive.h"

namespace bench {
namespace {

using images::ImageStore;
using images::LOAD_ALPHA;
using images::LOAD_BOTH;
using images::LOAD_COLOUR;

constexpr std::int32_t GLINT_FRAMES = 30;

// Grows, holds and shrinks: frame 0 gives 10, frames 9 to 20 give 100, frame 21 gives 90 and frame
// 29 is back at 10. The value stays above 0 for all 30 frames.
std::int32_t glint_zoom(std::int32_t i) {
    return i < 10 ? 10 * (i + 1) : (i <= 20 ? 100 : 10 * (30 - i));
}

// Both out pointers are passed whatever kind asks for. The result is not looked at, so a missing
// picture shows only in the surface count.
void load(ImageStore* store, const char* path, std::int32_t kind) {
    kit::Surface* colour = nullptr;
    kit::Surface* alpha = nullptr;
    store->load_image(wide(path).c_str(), &colour, &alpha, kind);
}

// The frames are square, so one size serves for both sides. The set is local: its pointers are
// dropped after the strip has been cut.
void strip(ImageStore* store, const char* path, std::int32_t frames, std::int32_t size) {
    images::FrameSet set{};
    set.frame_count = frames;
    set.frame_width = size;
    set.frame_height = size;
    store->load_frame_strip(wide(path).c_str(), &set);
}

// Makes 30 surfaces from one picture, turning by 1200 more for each frame while glint_zoom sets
// the size.
void sparkles(ImageStore* store, const char* source_path) {
    kit::Surface* source = nullptr;
    kit::Surface* unused = nullptr;
    store->load_image(wide(source_path).c_str(), &source, &unused, LOAD_COLOUR);
    // Without the source there is nothing to turn, so the load goes on with 30 surfaces fewer.
    if (source == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < GLINT_FRAMES; ++i) {
        kit::Surface* frame = nullptr;
        store->make_rotozoom(source, &frame, 1200 * i, glint_zoom(i), 0);
    }
}

}  // namespace

std::string gfx_file(bool vga) {
    return std::string(vga ? KORV_VGA_DATA_DIR : KORV_QVGA_DATA_DIR) + "/gfx.dat";
}

bool open_gfx(ImageStore* store, bool vga) {
    const std::string file = gfx_file(vga);
    // The store takes the path in the handheld's form, while the message below prints the host's
    // path, which is the one to look for on disk.
    const kit::Result opened = store->open_archive(handheld_path(file).c_str());
    if (opened != kit::S_OK) {
        std::fprintf(stderr, "cannot open %s: 0x%x\n", file.c_str(), static_cast<unsigned>(opened));
        return false;
    }
    return true;
}

// Frees all three, loaded or not; the fonts start out value-initialised, so an unused one holds no
// stray pointers. The store is not needed for this.
Fonts::~Fonts() {
    play::free_font(nullptr, &text);
    play::free_font(nullptr, &highlight);
    play::free_font(nullptr, &score);
}

// fonts must not be null, because its members are filled directly. It has to live as long as the
// glyphs are wanted, since its destructor frees them.
std::int32_t load_every_picture(ImageStore* store, const layout::ScreenLayout& screen, Fonts* fonts,
                                kit::Surface** splash) {
    // Takes the unwanted mask of the splash, and the splash itself when the caller did not ask for
    // it.
    kit::Surface* unused = nullptr;
    store->load_image(wide("/splash.png").c_str(), splash != nullptr ? splash : &unused, &unused,
                      LOAD_COLOUR);
    // The play screen, in its loading order.
    const char* pieces[] = {"/korvane1.png", "/korvane2.png", "/korvane3.png", "/korvane4.png",
                            "/korvane5.png", "/korvane6.png", "/korvane7.png"};
    for (const char* path : pieces) {
        // Piece, crystal and lens sizes come from the layout, so it must belong to the same screen
        // size as the opened archive, or the strips are cut at the wrong places.
        strip(store, path, 18, screen.piece_size);
    }
    strip(store, "/crystal.png", 18, screen.crystal_size);
    load(store, "/korvanes_back.png", LOAD_COLOUR);
    load(store, "/blend.png", LOAD_COLOUR);
    strip(store, "/lens.png", 15, screen.lens_size);
    const char* stars[] = {"/star_small.png", "/star_medium.png", "/star_large.png"};
    for (const char* path : stars) {
        load(store, path, LOAD_COLOUR);
    }
    // The star files are read a second time, now as zoom series, which adds 30 steps for each of
    // the three sizes.
    for (const char* path : stars) {
        kit::Surface* zoom[30] = {};
        store->load_zoom_series(wide(path).c_str(), 30, zoom);
    }
    const char* lights[] = {"/light_green.png", "/light_white.png",  "/light_blue.png",
                            "/light_red.png",   "/light_orange.png", "/light_violet.png",
                            "/light_yellow.png"};
    for (const char* path : lights) {
        strip(store, path, 5, screen.piece_size);
    }
    load(store, "/selector.png", LOAD_BOTH);
    load(store, "/sp.png", LOAD_COLOUR);
    sparkles(store, "/sp_alpha.png");
    play::load_font(store, &fonts->text, &fonts->highlight, u"/font_a.png");
    for (const char* path :
         {"/game_help.png", "/game_menu.png", "/game_hint.png", "/game_exit.png"}) {
        load(store, path, LOAD_BOTH);
    }
    load(store, "/time.png", LOAD_COLOUR);
    load(store, "/time_alpha.png", LOAD_ALPHA);
    load(store, "/time_end.png", LOAD_BOTH);
    // This font has no highlighted form, so null is passed for it.
    play::load_font(store, &fonts->score, nullptr, u"/font_score.png");
    load(store, "/help_a.png", LOAD_BOTH);
    load(store, "/help_b.png", LOAD_BOTH);
    kit::Surface* corners[4] = {};
    store->load_mirror_set(wide("/msg_box_roh.png").c_str(), 4, corners);
    // Colour and alpha corners go through the same array. The second call may overwrite the first
    // one's pointers, which are not used again.
    store->load_alpha_mirror_set(wide("/msg_box_roh.png").c_str(), 4, corners);
    for (const char* path : {"/msg_box_top.png", "/msg_box_left.png", "/msg_box_bottom.png",
                             "/msg_box_right.png", "/msg_box_pixel.png"}) {
        load(store, path, LOAD_BOTH);
    }
    // The menu.
    load(store, "/Menu/main_menu.png", LOAD_COLOUR);
    for (const char* path :
         {"/Menu/main_menu_endlesslines.png", "/Menu/main_menu_actionlines.png",
          "/Menu/main_menu_endlessshapes.png", "/Menu/main_menu_actionshapes.png",
          "/Menu/main_menu_options.png", "/Menu/main_menu_exit.png"}) {
        load(store, path, LOAD_BOTH);
    }
    load(store, "/Menu/options.png", LOAD_COLOUR);
    for (const char* path :
         {"/Menu/options_music_min.png", "/Menu/options_music_max.png",
          "/Menu/options_sound_min.png", "/Menu/options_sound_max.png", "/Menu/options_tap1.png",
          "/Menu/options_tap2.png", "/Menu/options_tap3.png", "/Menu/options_detail_min.png",
          "/Menu/options_detail_max.png", "/Menu/options_back.png"}) {
        load(store, path, LOAD_BOTH);
    }
    load(store, "/Menu/options_blend.png", LOAD_COLOUR);
    // The menu makes its own sparkles from the same two files, so this repeat of the play screen's
    // loads belongs to the count.
    load(store, "/sp.png", LOAD_COLOUR);
    sparkles(store, "/sp_alpha.png");
    return store->surface_count();
}

// kinds[0] comes from korvane1.png and kinds[6] from korvane7.png. After a failure the later kinds
// are left untouched, so out may be used only when the result is true.
bool load_piece_frames(ImageStore* store, PieceFrames* out) {
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        const std::string path = "/korvane" + std::to_string(kind + 1) + ".png";
        images::FrameSet& set = out->kinds[kind];
        // Cleared first so that nothing from an earlier use of out reaches the loader; the count
        // and size set next tell it how to cut the strip.
        set = {};
        set.frame_count = 18;
        set.frame_width = 60;
        set.frame_height = 60;
        if (store->load_frame_strip(wide(path.c_str()).c_str(), &set) != kit::S_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace bench

// What the benchmarks share: every picture both screens load, in the loads the screens make,
// and the board's piece frames.
#pragma once

#include <cstdint>
#include <string>

#include "images/image_store.h"
#include "layout/screen_layout.h"
#include "play/bitmap_font.h"
#include "tests/support/handheld_text.h"

namespace bench {

// The gfx.dat the build made for the 480x640 or the 240x320 program.
std::string gfx_file(bool vga);
// Opens that archive in the store; false (and a line on stderr) when it cannot.
bool open_gfx(images::ImageStore* store, bool vga);
// Paths and names in the handheld's form, as the store takes them.
using testkit::handheld_path;
using testkit::wide;

// The play screen's three fonts, whose glyph surfaces are their own, not the store's.
struct Fonts {
    play::BitmapFont text{};
    play::BitmapFont highlight{};
    play::BitmapFont score{};
    ~Fonts();
};

// The splash, then every image of the play screen and of the menu, loaded the way those screens
// load them (strips cut, mirror and zoom sets, the 2 x 30 sparkle frames, the fonts' glyphs).
// The number of surfaces the store holds afterwards; the splash is handed out when asked for.
std::int32_t load_every_picture(images::ImageStore* store, const layout::ScreenLayout& screen,
                                Fonts* fonts, kit::Surface** splash = nullptr);

// The seven piece strips of the 480x640 program (18 frames each).
struct PieceFrames {
    images::FrameSet kinds[7];
};
bool load_piece_frames(images::ImageStore* store, PieceFrames* out);

}  // namespace bench

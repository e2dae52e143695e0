// One drawing case, run a given number of times inside a measured_ function, so that callgrind
// counts its instructions alone (bench/instructions.sh divides them by the pixels drawn). Copies
// are left to the timed benchmarks: valgrind puts a memcpy of its own in place of the C library's.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/board.h"
#include "images/glow.h"

namespace {

using bench::Board;
using bench::Masks;

// One line of the table: the name given on the command line, the two arguments of the Board
// constructor and the method to count.
struct Case {
    const char* name;
    Masks masks;
    bool opacity;
    void (Board::*draw)();
};

// The part before the slash names the masks and the part after it the subject. Half alpha with
// opacity has just the kit and the plain loop, and opaque masks run without opacity. A new entry
// is picked up by both the listing and the search in main.
const Case CASES[] = {
    {"pieces/kit", Masks::Pieces, false, &Board::kit},
    {"pieces/plain", Masks::Pieces, false, &Board::plain},
    {"pieces/pixman_a8", Masks::Pieces, false, &Board::pixman_a8},
    {"pieces/pixman_premultiplied", Masks::Pieces, false, &Board::pixman_premultiplied},
    {"pieces_opacity/kit", Masks::Pieces, true, &Board::kit},
    {"pieces_opacity/plain", Masks::Pieces, true, &Board::plain},
    {"pieces_opacity/pixman_a8", Masks::Pieces, true, &Board::pixman_a8},
    {"pieces_opacity/pixman_premultiplied", Masks::Pieces, true, &Board::pixman_premultiplied},
    {"half/kit", Masks::Half, false, &Board::kit},
    {"half/plain", Masks::Half, false, &Board::plain},
    {"half/pixman_a8", Masks::Half, false, &Board::pixman_a8},
    {"half/pixman_premultiplied", Masks::Half, false, &Board::pixman_premultiplied},
    {"half_opacity/kit", Masks::Half, true, &Board::kit},
    {"half_opacity/plain", Masks::Half, true, &Board::plain},
    {"opaque/kit", Masks::Opaque, false, &Board::kit},
    {"opaque/plain", Masks::Opaque, false, &Board::plain},
    {"opaque/pixman_a8", Masks::Opaque, false, &Board::pixman_a8},
    {"opaque/pixman_premultiplied", Masks::Opaque, false, &Board::pixman_premultiplied},
};

// Must stay out of line: inlined into main, it would no longer be a function of its own for
// callgrind to count. The Board arrives ready made, so the pixel conversion is not part of the
// count.
__attribute__((noinline)) void measured_case(Board* board, void (Board::*draw)(), int runs) {
    for (int i = 0; i < runs; ++i) {
        (board->*draw)();
    }
}

// Uses the same centre, (240, 320), and the same scale rule as the timed glow, so the two results
// describe the same drawing.
__attribute__((noinline)) void measured_glow(kit::Surface* screen, kit::Surface* glow,
                                             std::int32_t scale, int runs) {
    for (int i = 0; i < runs; ++i) {
        images::draw_glow(screen, glow, 240 - scale * glow->width(), 320 - scale * glow->height(),
                          scale == 1 ? images::GLOW_1X : images::GLOW_2X,
                          {bench::SCREEN_W, bench::SCREEN_H});
    }
}

// The frame's loops and its star positions are counted along with the blits, since they are part
// of draw_busy_frame.
__attribute__((noinline)) void measured_frame(kit::Surface* screen, int runs) {
    for (int i = 0; i < runs; ++i) {
        bench::draw_busy_frame(screen);
    }
}

}  // namespace

// Standard output carries just the number of pixels or frames, or the list of names, so a script
// can read it directly; messages go to stderr. It returns 2 for wrong arguments or an unknown case
// and 1 when the pictures are missing.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s CASE RUNS   (prints the pixels drawn; CASE list names them)\n",
                     argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int runs = std::atoi(argv[2]);
    // Answered before the pictures are loaded, so the names can be listed without gfx.dat. A
    // second argument is still required, though its value is not used.
    if (name == "list") {
        for (const Case& c : CASES) {
            std::printf("%s\n", c.name);
        }
        // These three are not in CASES and are compared by hand further down, so the spellings
        // must match.
        std::printf("glow1x/kit\nglow2x/kit\nframe/kit\n");
        return 0;
    }
    if (!bench::board_pictures().ok) {
        std::fprintf(stderr, "no gfx.dat\n");
        return 1;
    }
    for (const Case& c : CASES) {
        if (name == c.name) {
            // The board is built here, outside the measured function, and only for the case that
            // was asked for.
            Board board(c.masks, c.opacity);
            measured_case(&board, c.draw, runs);
            // The count is widened before the multiplication: 10 runs give 230,400 * 10 =
            // 2,304,000 pixels.
            std::printf("%lld\n", static_cast<long long>(board.pixels()) * runs);
            return 0;
        }
    }
    // Used by the glow and frame cases. The glow is drawn on it as created, without the background
    // being copied in first; the frame paints its own background.
    std::unique_ptr<kit::Surface> screen(
        kit::surface_create(nullptr, 1, bench::SCREEN_W, bench::SCREEN_H));
    kit::Surface* glow = bench::board_pictures().glow;
    if (name == "glow1x/kit" || name == "glow2x/kit") {
        const std::int32_t scale = name == "glow1x/kit" ? 1 : 2;
        // Built before the measured call, so the table's own instructions stay out of the glow's
        // count.
        images::create_dodge_table();
        measured_glow(screen.get(), glow, scale, runs);
        // Starting with 4LL keeps the product in 64 bits, whatever the number of runs. It covers
        // the four mirrored quarters at the enlarged size.
        std::printf("%lld\n", 4LL * glow->width() * glow->height() * scale * scale * runs);
        return 0;
    }
    if (name == "frame/kit") {
        // The frame draws two glows at its end, so it needs the table as well.
        images::create_dodge_table();
        measured_frame(screen.get(), runs);
        std::printf("%d\n", runs);  // per frame
        return 0;
    }
    // Reached when the name matched neither the table nor the three extra cases; nothing has been
    // drawn by then.
    std::fprintf(stderr, "no case %s\n", name.c_str());
    return 2;
}

/*
 * Loads the board's pictures into one store that lasts for the whole process and composes a heavy
 * play frame from them. The first call of board_pictures() does the loading, and later calls
 * return the same object, whether or not it succeeded. draw_busy_frame() reads that object without
 * testing ok, so callers test it first, and they create the dodge table before drawing because the
 * frame ends with glows. Its layout and random sequence are fixed, so repeated frames ask for the
 * same drawing.
 */
#include "bench/board.h"

#include "images/glow.h"

namespace bench {

BoardPictures& board_pictures() {
    // The static initialiser runs once, even with several threads. The object is never deleted, so
    // the surface pointers in it stay usable until the program exits, and a failed load is not
    // tried again.
    static BoardPictures* pictures = [] {
        auto* p = new BoardPictures();
        if (!open_gfx(&p->store, true) || !load_piece_frames(&p->store, &p->pieces)) {
            return p;
        }
        kit::Surface* unused = nullptr;
        p->store.load_image(wide("/korvanes_back.png").c_str(), &p->background, &unused,
                            images::LOAD_COLOUR);
        p->store.load_image(wide("/blend.png").c_str(), &p->glow, &unused, images::LOAD_COLOUR);
        const char* stars[3] = {"/star_small.png", "/star_medium.png", "/star_large.png"};
        bool stars_ok = true;
        for (int i = 0; i < 3; ++i) {
            // stars_ok stands last in the chain so that a later size is still loaded after an
            // earlier one failed; in front it would cut those loads short.
            stars_ok = p->store.load_image(wide(stars[i]).c_str(), &p->stars[i], &unused,
                                           images::LOAD_COLOUR) == kit::S_OK &&
                       p->store.load_zoom_series(wide(stars[i]).c_str(), 30, p->star_masks[i]) ==
                           kit::S_OK &&
                       stars_ok;
        }
        // Background and glow are judged by their pointers, as their load results were not kept.
        p->ok = p->background != nullptr && p->glow != nullptr && stars_ok;
        return p;
    }();
    return *pictures;
}

void draw_busy_frame(kit::Surface* screen) {
    BoardPictures& pictures = board_pictures();
    kit::surface_blit_unscaled(screen, 0, 0, pictures.background, nullptr);
    for (std::int32_t c = 0; c < CELLS; ++c) {
        const std::int32_t cx = c % 8;
        const std::int32_t cy = c / 8;
        // Kind and frame follow from the cell: column 2, row 1 gives kind (2 + 3) % 7 = 5 and
        // frame (16 + 1) % 18 = 17. Neighbours across or down always differ in kind.
        const images::FrameSet::Frame& frame =
            pictures.pieces.kinds[(cx + 3 * cy) % 7].frames[(cx * 8 + cy) % 18];
        kit::surface_blit_alpha(screen, cx * PIECE, 80 + cy * PIECE, frame.colour, nullptr,
                                frame.alpha, nullptr, 0, nullptr);
    }
    // Stars scattered over the board in every size and zoom step, as a cascade leaves them.
    std::uint32_t seed = 2024;
    for (int i = 0; i < 512; ++i) {
        // A linear congruential step whose unsigned overflow wraps by definition. The seed
        // restarts with every frame, so the stars land in the same places.
        seed = seed * 1103515245u + 12345u;
        const int size = static_cast<int>((seed >> 8) % 3);
        // The step runs from 1 to 29, inside the series of 30, and leaves out entry 0.
        const int step = 1 + static_cast<int>((seed >> 12) % 29);
        kit::Surface* star = pictures.stars[size];
        // x stays below 448 and y between 80 and 527, so a star up to 32 pixels in size lies
        // wholly on the board.
        const std::int32_t x = static_cast<std::int32_t>((seed >> 16) % (SCREEN_W - 32));
        const std::int32_t y = 80 + static_cast<std::int32_t>((seed >> 4) % (8 * PIECE - 32));
        kit::surface_blit_alpha(screen, x, y, star, nullptr, pictures.star_masks[size][step],
                                nullptr, 0, nullptr);
    }
    const std::int32_t w = pictures.glow->width();
    const std::int32_t h = pictures.glow->height();
    // The quarter's size is subtracted once at 1x and twice at 2x, which centres the glows on
    // (120, 200) and (300, 380).
    images::draw_glow(screen, pictures.glow, 120 - w, 200 - h, images::GLOW_1X,
                      {SCREEN_W, SCREEN_H});
    images::draw_glow(screen, pictures.glow, 300 - 2 * w, 380 - 2 * h, images::GLOW_2X,
                      {SCREEN_W, SCREEN_H});
}

}  // namespace bench

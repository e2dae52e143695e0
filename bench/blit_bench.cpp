// The kit's alpha blit, full-screen copy and glow beside pixman and the plainest loops on the
// same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/board.h"
#include "images/glow.h"
#include "tests/kit/blit_alpha_reference.h"

namespace bench {

namespace {

// The drawing method is a template argument, so one body times all four subjects with the same
// setup and the same pixel count. The iterations draw over one another on a single screen; the
// background is not put back in between.
template <void (Board::*Draw)()>
void run_board(benchmark::State& state, Masks masks, bool use_opacity) {
    if (!board_pictures().ok) {
        state.SkipWithError("no gfx.dat");
        return;
    }
    // Built before the timed loop, so converting the masks and premultiplying the colours stays
    // out of the figure.
    Board board(masks, use_opacity);
    for (auto _ : state) {
        (board.*Draw)();
        // These two keep the compiler from treating the pixel writes as dead, since nothing in the
        // loop reads the screen back.
        benchmark::DoNotOptimize(board.screen());
        benchmark::ClobberMemory();
    }
    // 64 cells of 60 x 60 make 230,400 items an iteration, which the reporter turns into time per
    // pixel.
    state.SetItemsProcessed(state.iterations() * board.pixels());
}

// Registers the four subjects under one group. The text before the slash must be the same for all
// four, and the kit's must end in "/kit", because the reporter pairs them by those parts of the
// name.
void register_board(const char* group, Masks masks, bool use_opacity) {
    const std::string g = group;
    benchmark::RegisterBenchmark((g + "/kit").c_str(), run_board<&Board::kit>, masks, use_opacity);
    benchmark::RegisterBenchmark((g + "/plain loop").c_str(), run_board<&Board::plain>, masks,
                                 use_opacity);
    benchmark::RegisterBenchmark((g + "/pixman 565+a8").c_str(), run_board<&Board::pixman_a8>,
                                 masks, use_opacity);
    benchmark::RegisterBenchmark((g + "/pixman premultiplied").c_str(),
                                 run_board<&Board::pixman_premultiplied>, masks, use_opacity);
}

// Full-screen copy: the kit's unscaled blit beside memcpy.
void copy_kit(benchmark::State& state) {
    std::unique_ptr<kit::Surface> from(kit::surface_create(nullptr, 1, SCREEN_W, SCREEN_H));
    std::unique_ptr<kit::Surface> to(kit::surface_create(nullptr, 1, SCREEN_W, SCREEN_H));
    for (auto _ : state) {
        kit::surface_blit_unscaled(to.get(), 0, 0, from.get(), nullptr);
        benchmark::ClobberMemory();
    }
    // iterations() is a 64-bit count and stands first, so the whole product is computed in 64
    // bits. One iteration counts 307,200 pixels.
    state.SetItemsProcessed(state.iterations() * SCREEN_W * SCREEN_H);
}

// The floor for a full-screen copy: 614,400 bytes in one call, without the kit's surface handling.
// The vectors fill their elements when built, so the memory has been written before timing starts.
void copy_memcpy(benchmark::State& state) {
    std::vector<std::uint16_t> from(SCREEN_W * SCREEN_H);
    std::vector<std::uint16_t> to(SCREEN_W * SCREEN_H);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SCREEN_W * SCREEN_H);
}

// The glow at 1x and 2x, and pixman's colour dodge of the whole mirrored glow image.
void glow_kit(benchmark::State& state, std::int32_t scale) {
    BoardPictures& pictures = board_pictures();
    // The dodge table has to exist before draw_glow is called. The test order means it is built
    // only when the pictures are there, and building it stays outside the timing.
    if (!pictures.ok || images::create_dodge_table() != kit::S_OK) {
        state.SkipWithError("no glow");
        return;
    }
    std::unique_ptr<kit::Surface> screen(kit::surface_create(nullptr, 1, SCREEN_W, SCREEN_H));
    kit::surface_blit_unscaled(screen.get(), 0, 0, pictures.background, nullptr);
    const std::int32_t w = pictures.glow->width();
    const std::int32_t h = pictures.glow->height();
    for (auto _ : state) {
        // The quarter is mirrored into an image 2 * scale * w wide, so starting scale * w left of
        // 240 and scale * h above 320 centres it on the screen.
        images::draw_glow(screen.get(), pictures.glow, 240 - scale * w, 320 - scale * h,
                          scale == 1 ? images::GLOW_1X : images::GLOW_2X, {SCREEN_W, SCREEN_H});
        benchmark::ClobberMemory();
    }
    // Four mirrored quarters, each enlarged by scale both ways: a 10 x 10 quarter at 2x counts 4 *
    // 100 * 4 = 1,600 pixels.
    state.SetItemsProcessed(state.iterations() * 4 * w * h * scale * scale);
}

// Pixman gets no quarter to mirror, so the full image is unfolded and enlarged first, outside the
// timing. Its figure therefore covers the blend alone, while the kit's includes the mirroring.
void glow_pixman(benchmark::State& state, std::int32_t scale) {
    BoardPictures& pictures = board_pictures();
    if (!pictures.ok) {
        state.SkipWithError("no glow");
        return;
    }
    const kit::Surface* quarter = pictures.glow;
    const std::int32_t w = 2 * scale * quarter->width();
    const std::int32_t h = 2 * scale * quarter->height();
    std::vector<std::uint16_t> whole(static_cast<std::size_t>(w) * h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // Dividing by scale repeats a quarter pixel scale times both ways, a plain enlargement
            // without smoothing.
            std::int32_t qx = x / scale;
            std::int32_t qy = y / scale;
            // Past the middle the index runs back: with a quarter 4 wide, 4 maps to 3 and 7 maps
            // to 0, so the middle column appears twice.
            qx = qx < quarter->width() ? qx : 2 * quarter->width() - 1 - qx;
            qy = qy < quarter->height() ? qy : 2 * quarter->height() - 1 - qy;
            // Indexing by width relies on the quarter's rows lying one after another without
            // padding.
            whole[y * w + x] = quarter->pixels()[qy * quarter->width() + qx];
        }
    }
    std::unique_ptr<kit::Surface> screen(kit::surface_create(nullptr, 1, SCREEN_W, SCREEN_H));
    kit::surface_blit_unscaled(screen.get(), 0, 0, pictures.background, nullptr);
    // Pixman wraps the surface's pixels without copying them. Its stride is in bytes and must be a
    // multiple of 4: 480 * 2 = 960 here, and w * 2 below also fits because w is even.
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_r5g6b5, SCREEN_W, SCREEN_H,
                                 reinterpret_cast<std::uint32_t*>(screen->pixels()), SCREEN_W * 2);
    pixman_image_t* glow = pixman_image_create_bits(
        PIXMAN_r5g6b5, w, h, reinterpret_cast<std::uint32_t*>(whole.data()), w * 2);
    for (auto _ : state) {
        // w and h already include the scale, so half of them gives the same corner as in glow_kit,
        // and both subjects cover the same pixels.
        pixman_image_composite32(PIXMAN_OP_COLOR_DODGE, glow, nullptr, dest, 0, 0, 0, 0,
                                 240 - w / 2, 320 - h / 2, w, h);
        benchmark::ClobberMemory();
    }
    // Unref releases the pixman headers, not the pixels, which belong to whole and screen. Both
    // must outlive the images, so this comes before the function ends.
    pixman_image_unref(glow);
    pixman_image_unref(dest);
    state.SetItemsProcessed(state.iterations() * w * h);
}

// The whole busy frame; one item a frame.
void busy_frame(benchmark::State& state) {
    // The table is needed here too, because the frame ends with two glows.
    if (!board_pictures().ok || images::create_dodge_table() != kit::S_OK) {
        state.SkipWithError("no gfx.dat");
        return;
    }
    std::unique_ptr<kit::Surface> screen(kit::surface_create(nullptr, 1, SCREEN_W, SCREEN_H));
    for (auto _ : state) {
        draw_busy_frame(screen.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The number after a glow function is passed on as its scale. The opaque masks run without
// opacity, and the busy frame has no peer, so it is printed without a ratio.
void register_blit_benchmarks() {
    register_board("alpha: the board's 64 piece masks", Masks::Pieces, false);
    register_board("alpha: piece masks at opacity 160", Masks::Pieces, true);
    register_board("alpha: half alpha everywhere", Masks::Half, false);
    register_board("alpha: half alpha at opacity 160", Masks::Half, true);
    register_board("alpha: opaque everywhere", Masks::Opaque, false);
    benchmark::RegisterBenchmark("copy: full screen/kit", copy_kit);
    benchmark::RegisterBenchmark("copy: full screen/memcpy", copy_memcpy);
    benchmark::RegisterBenchmark("glow 1x/kit", glow_kit, 1);
    benchmark::RegisterBenchmark("glow 1x/pixman colour dodge", glow_pixman, 1);
    benchmark::RegisterBenchmark("glow 2x/kit", glow_kit, 2);
    benchmark::RegisterBenchmark("glow 2x/pixman colour dodge", glow_pixman, 2);
    benchmark::RegisterBenchmark("busy play frame (background, 64 pieces, 512 stars, 2 glows)/kit",
                                 busy_frame);
}

}  // namespace bench

// Loading every picture both screens use, as each program does it.
#include <benchmark/benchmark.h>

#include "bench/game_pictures.h"
#include "layout/layouts.h"

namespace bench {
namespace {

void load_all(benchmark::State& state, bool vga) {
    std::int32_t surfaces = 0;
    for (auto _ : state) {
        // Core, store and fonts are built anew in each iteration, so opening gfx.dat and tearing
        // everything down are timed along with the loading. The store is given the core's address
        // and declared after it, so it is destroyed first.
        kit::GraphicsCore core;
        images::ImageStore store(&core);
        if (!open_gfx(&store, vga)) {
            state.SkipWithError("no gfx.dat");
            return;
        }
        Fonts fonts;
        // Overwritten, not added up: the counter shows the count of one load.
        surfaces =
            load_every_picture(&store, vga ? layout::VGA_LAYOUT : layout::QVGA_LAYOUT, &fonts);
    }
    state.counters["surfaces"] = surfaces;
}

}  // namespace

void register_load_benchmarks() {
    benchmark::RegisterBenchmark("loading every picture, 480x640/kit", load_all, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loading every picture, 240x320/kit", load_all, false)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench

// The heap each program holds once every picture of both screens is loaded, and its peak on
// the way, beside the memory the program asks the handheld to free at start-up. Every
// allocation of this process is counted by the wrappers below.
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bench/game_pictures.h"
#include "layout/layouts.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<std::int64_t> in_use{0};
std::atomic<std::int64_t> peak{0};

void note(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    const std::int64_t now =
        in_use.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer))) +
        static_cast<std::int64_t>(malloc_usable_size(pointer));
    std::int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void forget(void* pointer) {
    if (pointer != nullptr) {
        in_use.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    }
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    note(p);
    return p;
}
void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    note(p);
    return p;
}
void* realloc(void* pointer, size_t size) {
    forget(pointer);
    void* p = __libc_realloc(pointer, size);
    note(p != nullptr ? p : (size != 0 ? pointer : nullptr));
    return p;
}
void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    note(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (p == nullptr) {
        return 12;  // ENOMEM
    }
    *out = p;
    return 0;
}
void free(void* pointer) {
    forget(pointer);
    __libc_free(pointer);
}
}

namespace {

// KORV_BENCH_BREAKDOWN=1: the store's surfaces of at least min_bytes (every one with
// KORV_BENCH_ALL=1), and the bytes of colour and of alpha surfaces.
void print_breakdown(const images::ImageStore& store, std::int64_t min_bytes) {
    std::int64_t colour = 0;
    std::int64_t alpha = 0;
    for (std::int32_t i = 0; i < store.surface_count(); ++i) {
        const kit::Surface* s = store.surface_at(i);
        if (s == nullptr) {
            continue;
        }
        const std::int64_t bytes =
            (s->holds_alpha() ? 1 : 2) * std::int64_t{s->width()} * s->height();
        (s->holds_alpha() ? alpha : colour) += bytes;
        if (bytes >= min_bytes) {
            std::printf("  slot %3d %4dx%-4d %s %7lld\n", static_cast<int>(i),
                        static_cast<int>(s->width()), static_cast<int>(s->height()),
                        s->holds_alpha() ? "alpha " : "colour", static_cast<long long>(bytes));
        }
    }
    std::printf("  colour surfaces %lld bytes, alpha surfaces %lld bytes\n",
                static_cast<long long>(colour), static_cast<long long>(alpha));
}

double megabytes(std::int64_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

void measure(const char* name, bool vga) {
    const layout::ScreenLayout& screen = vga ? layout::VGA_LAYOUT : layout::QVGA_LAYOUT;
    const std::uint32_t request =
        vga ? layout::VGA_BUILD.free_memory_request : layout::QVGA_BUILD.free_memory_request;
    const std::int64_t start = in_use.load();
    peak.store(start);
    std::int64_t after_open = 0;
    std::int64_t after_load = 0;
    std::int64_t after_splash = 0;
    std::int32_t surfaces = 0;
    {
        kit::GraphicsCore core;
        images::ImageStore store(&core);
        bench::Fonts fonts;
        if (!bench::open_gfx(&store, vga)) {
            return;
        }
        after_open = in_use.load() - start;
        kit::Surface* splash = nullptr;
        surfaces = bench::load_every_picture(&store, screen, &fonts, &splash);
        after_load = in_use.load() - start;
        store.release_image(splash);  // as the game does once the splash phase is over
        after_splash = in_use.load() - start;
        if (std::getenv("KORV_BENCH_BREAKDOWN") != nullptr) {
            print_breakdown(store, std::getenv("KORV_BENCH_ALL") != nullptr ? 0 : 20000);
        }
    }
    const std::int64_t top = peak.load() - start;
    std::printf("%s (%d surfaces)\n", name, surfaces);
    std::error_code error;
    const auto file_bytes = std::filesystem::file_size(bench::gfx_file(vga), error);
    std::printf(
        "  gfx.dat                 %8.2f MB (mapped where the system allows, else read "
        "into the heap)\n",
        error ? 0.0 : megabytes(static_cast<std::int64_t>(file_bytes)));
    std::printf("  archive open            %8.2f MB\n", megabytes(after_open));
    std::printf("  pictures                %8.2f MB\n", megabytes(after_load - after_open));
    std::printf("  heap after loading      %8.2f MB\n", megabytes(after_load));
    std::printf("  peak heap while loading %8.2f MB\n", megabytes(top));
    std::printf("  heap, splash released   %8.2f MB\n", megabytes(after_splash));
    std::printf(
        "  program's request       %8.2f MB   heap / request = %.2f, peak / request = "
        "%.2f, without the splash %.2f\n",
        megabytes(request), static_cast<double>(after_load) / request,
        static_cast<double>(top) / request, static_cast<double>(after_splash) / request);
}

}  // namespace

int main() {
    std::printf("Heap of every picture of both screens, counted by allocation:\n");
    measure("480x640", true);
    measure("240x320", false);
    return 0;
}

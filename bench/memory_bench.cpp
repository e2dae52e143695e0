// The heap of the whole game as it runs, beside the memory the program asks the handheld to
// free at start-up: the program started headless over the build's data files, through the
// splash into the menu, into a game and closed by the system, every allocation of this process
// counted by the wrappers below (the back buffer, the pictures and fonts, the sounds and the
// mixer, the glow table, the settings, the backend). Once with gfx.dat mapped, as the system
// allows, and once on a system that will not map it, where the game reads it into the heap.
// Built once per screen size.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"
#include "play/game_screen.h"
#include "shell/entry.h"
#include "shell/game_app.h"

#ifndef KORV_BENCH_DATA_DIR
#error "KORV_BENCH_DATA_DIR names the folder of the program's data files"
#endif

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
std::atomic<bool> refuse_file_maps{false};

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
// A system that will not map files, when asked; the allocator's own maps do not come here.
void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    if (fd >= 0 && refuse_file_maps.load()) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(
        syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}
}

namespace {

namespace test = plat::test;

class MeasuredGame : public shell::GameApp {
  public:
    MeasuredGame() : GameApp(shell::game_config(plat::program_instance())) {}

    bool in_menu() const { return running_ != 0 && menu_is_active(); }
    bool on_help_page() const {
        return running_ != 0 && !menu_is_active() && game_screen_->state == play::STATE_HELP;
    }
    bool in_play() const { return running_ != 0 && !menu_is_active() && !on_help_page(); }
    const images::ImageStore* store() const { return image_store_.get(); }
};

std::int64_t surface_bytes(const kit::Surface* s) {
    return (s->holds_alpha() ? 1 : 2) * std::int64_t{s->width()} * s->height();
}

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
        const std::int64_t bytes = surface_bytes(s);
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

std::int64_t picture_bytes(const images::ImageStore& store) {
    std::int64_t bytes = 0;
    for (std::int32_t i = 0; i < store.surface_count(); ++i) {
        if (const kit::Surface* s = store.surface_at(i)) {
            bytes += surface_bytes(s);
        }
    }
    return bytes;
}

struct Figures {
    std::int64_t menu = -1;  // heap two seconds into the menu
    std::int64_t play = -1;  // ten seconds into a game
    std::int64_t peak = -1;
    std::int64_t pictures = -1;  // of the menu's heap, the image store's surfaces
};

constexpr int MENU_FRAMES = 46;
constexpr int PLAY_FRAMES = 230;

// A tap now, lifted on the next frame.
void tap(int flip, int x, int y) {
    test::post_now(test::stylus_down(x, y));
    test::at_flip(flip + 1, test::stylus_up(x, y));
}

// One start of the program, from its folder, to the system's close request in a game.
Figures run_game(const std::string& folder) {
    const layout::ScreenLayout& l = layout::game_layout();
    test::reset();
    plat::startup({l.screen_width, l.screen_height, "memory bench"});
    test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder.c_str());
    test::wave_out_set_auto(true);
    Figures f;
    const std::int64_t start = in_use.load();
    peak.store(start);
    {
        MeasuredGame game;
        int menu_frames = 0;
        int play_frames = 0;
        bool help_left = false;
        test::set_on_flip([&](int flip, const std::uint16_t*, int, int) {
            test::wave_out_clear_capture();  // the device's record of what it played
            if (game.in_menu() && f.menu < 0 && ++menu_frames == MENU_FRAMES) {
                f.menu = in_use.load() - start;
                f.pictures = picture_bytes(*game.store());
                if (std::getenv("KORV_BENCH_BREAKDOWN") != nullptr) {
                    print_breakdown(*game.store(),
                                    std::getenv("KORV_BENCH_ALL") != nullptr ? 0 : 20000);
                }
                const layout::LayoutRect& item = l.menu_items[0];
                tap(flip, item.x + item.w / 2, item.y + item.h / 2);
            } else if (game.on_help_page() && !help_left) {
                help_left = true;
                tap(flip, l.screen_width / 2, l.screen_height / 2);
            } else if (game.in_play() && ++play_frames == PLAY_FRAMES) {
                f.play = in_use.load() - start;
                test::post_now(test::close_request());
            }
        });
        test::set_run_limits(4000, 300000);
        game.run();
        test::set_on_flip(nullptr);
    }
    f.peak = peak.load() - start;
    return f;
}

// run_game in a process of its own, so that what a first run leaves for the process's life
// (the glow table, the backend's state) is counted in each run.
Figures run_game_alone(const std::string& folder, bool refuse_maps) {
    Figures f;
    int channel[2];
    if (pipe(channel) != 0) {
        return f;
    }
    const pid_t child = fork();
    if (child == 0) {
        refuse_file_maps.store(refuse_maps);
        const Figures measured = run_game(folder);
        const bool sent = write(channel[1], &measured, sizeof measured) == sizeof measured;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0 && read(channel[0], &f, sizeof f) != sizeof f) {
        f = Figures{};
    }
    close(channel[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return f;
}

double megabytes(std::int64_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

bool copy_data(const std::filesystem::path& to) {
    std::error_code error;
    for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(KORV_BENCH_DATA_DIR) / name, to / name,
                                   error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s: %s\n", name, error.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main() {
    const layout::ScreenLayout& l = layout::game_layout();
    const std::uint32_t request = layout::build_values().free_memory_request;
    char folder_name[] = "/tmp/korv-memory-XXXXXX";
    if (mkdtemp(folder_name) == nullptr || !copy_data(folder_name)) {
        return 1;
    }
    const std::string folder = folder_name;
    const Figures mapped = run_game_alone(folder, false);
    std::filesystem::remove(folder + "/korvanes.cfg");  // the second start begins as the first
    const Figures read = run_game_alone(folder, true);
    std::error_code error;
    const auto gfx_bytes = std::filesystem::file_size(folder + "/gfx.dat", error);
    std::filesystem::remove_all(folder, error);
    if (mapped.play < 0 || read.play < 0) {
        std::fprintf(stderr, "the run did not reach a game\n");
        return 1;
    }
    std::printf(
        "Heap of the whole %dx%d game, counted by allocation over a run: the splash, the "
        "menu, a game, the close\n",
        static_cast<int>(l.screen_width), static_cast<int>(l.screen_height));
    std::printf("  in the menu              %8.2f MB (the image store's pictures %.2f MB of it)\n",
                megabytes(mapped.menu), megabytes(mapped.pictures));
    std::printf("  in a game                %8.2f MB\n", megabytes(mapped.play));
    std::printf("  peak, gfx.dat mapped     %8.2f MB\n", megabytes(mapped.peak));
    std::printf(
        "  peak, gfx.dat read       %8.2f MB (gfx.dat %.2f MB, where the system will not "
        "map it)\n",
        megabytes(read.peak), megabytes(static_cast<std::int64_t>(gfx_bytes)));
    std::printf(
        "  of each, the backend's copy of the frame last shown %.2f MB (the desktop's keeps "
        "one too)\n",
        megabytes(std::int64_t{2} * l.screen_width * l.screen_height));
    std::printf("  program's request        %8.2f MB   peak / request = %.2f, read: %.2f\n",
                megabytes(request), static_cast<double>(mapped.peak) / request,
                static_cast<double>(read.peak) / request);
    return 0;
}

// The heaviest frame of the real play screen: a level end at detail 3 with the pool full of
// stars (512) and a removal glow, drawn by GameScreen::process_frame over the build's gfx.dat.
// Built once per screen size. Usage: PROGRAM CASE RUNS, CASE one of "glow1x", "glow2x" (the
// frame whose glow is at normal or double size) or "time"; prints the frames drawn, so that
// bench/instructions.sh gives instructions a frame. "time" prints microseconds a frame of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "images/glow.h"
#include "layout/screen_layout.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/test/test_backend.h"
#include "play/game_screen.h"
#include "tests/support/handheld_text.h"

#ifndef KORV_PLAY_DATA_DIR
#error "KORV_PLAY_DATA_DIR names the folder of the gfx.dat to load"
#endif

namespace {

// The handheld's budget a frame, and the tenth the play frame should stay within.
constexpr double FRAME_BUDGET_TENTH = 1.7e6;

class QuietHost : public play::PlayHost {
  public:
    void play_effect(std::int32_t) override {}
    void store_saved_cell(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t) override {}
    void store_saved_progress(std::int32_t, const play::GameProgress&) override {}
    void store_best_score(std::int32_t, std::int32_t) override {}
    void store_help_shown(std::int32_t) override {}
    void store_resume_mode(std::int32_t) override {}
    std::int32_t fetch_help_shown(std::int32_t) override { return 1; }
    void discard_saved_game(std::int32_t) override {}
    std::int32_t save_settings() override { return 0; }
    void return_to_menu() override {}
    std::int32_t request_quit() override { return 0; }
};

// The screen with every picture loaded, in the state just before the heavy frame; `reset`
// puts back what a frame changes, so that every run draws the same frame.
class HeavyFrame {
  public:
    HeavyFrame() {
        const layout::ScreenLayout& l = layout::game_layout();
        back_.reset(
            kit::surface_create(nullptr, kit::SURFACE_CLEAR, l.screen_width, l.screen_height));
        const std::string file = std::string(KORV_PLAY_DATA_DIR) + "/gfx.dat";
        if (store_.open_archive(testkit::handheld_path(file).c_str()) != kit::S_OK) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return;
        }
        plat::test::set_tick_ms(100000);
        plat::random_seed(2024);
        images::create_dodge_table();
        screen_.app = &host_;
        screen_.image_store = &store_;
        screen_.text_font = &fonts_[0];
        screen_.highlight_font = &fonts_[1];
        screen_.score_font = &fonts_[2];
        screen_.load_images();
        screen_.mode = play::MODE_ENDLESS_LINES;
        screen_.set_options(3, 3, 2, 3);
        screen_.level = 7;
        screen_.score = 123456;
        screen_.level_target = 5500;
        screen_.level_progress = 5500;
        screen_.time_capacity = 5000000 / 2;
        screen_.time_left = screen_.time_capacity / 2;
        screen_.drain_tick = plat::tick_count();
        screen_.reset_idle_timer();
        for (std::int32_t i = 0; i < play::BOARD_CELLS; ++i) {
            screen_.removal_order[i] = {i % play::BOARD_SIZE, i / play::BOARD_SIZE};
        }
        screen_.build_board();
        // A cascade's worth of stars in every size and age, scattered over the board.
        std::uint32_t seed = 2024;
        while (screen_.particle_count < play::PARTICLE_POOL_SIZE) {
            seed = seed * 1103515245u + 12345u;
            const std::int32_t cell = static_cast<std::int32_t>((seed >> 8) % play::BOARD_CELLS);
            const std::int32_t x = (cell % play::BOARD_SIZE) * l.cell_size +
                                   static_cast<std::int32_t>((seed >> 4) % l.cell_size);
            const std::int32_t y = l.board_top + (cell / play::BOARD_SIZE) * l.cell_size;
            screen_.add_particle(play::PARTICLE_STAR_SMALL + static_cast<std::int32_t>(seed % 3), x,
                                 y, l.star_dx[(seed >> 16) % 6], l.star_dy[(seed >> 20) % 3], 0);
            screen_.particles[screen_.particle_count - 1].age =
                static_cast<std::int32_t>((seed >> 24) % 28);
        }
        screen_.start_level_end();
        std::memcpy(board_, screen_.board, sizeof board_);
        std::memcpy(particles_, screen_.particles, sizeof particles_);
        ok_ = screen_.blend_image != nullptr && screen_.background_image != nullptr;
    }

    ~HeavyFrame() {
        for (play::BitmapFont& font : fonts_) {
            play::free_font(&store_, &font);
        }
        images::free_dodge_table();
    }

    bool ok() const { return ok_; }

    // The first cell of the removal order glows at normal size (mode 0) or double size (1).
    void reset(std::int32_t glow_mode) {
        std::memcpy(screen_.board, board_, sizeof board_);
        std::memcpy(screen_.particles, particles_, sizeof particles_);
        screen_.particle_count = play::PARTICLE_POOL_SIZE;
        const play::CellPosition first = screen_.removal_order[0];
        play::cell_at(screen_.board, first.x, first.y).removal_frame = glow_mode;
        screen_.sequence = play::SEQ_LEVEL_END;
        screen_.sequence_frame = 0;
        screen_.state = play::STATE_BUSY;
    }

    void frame() { screen_.process_frame(back_.get()); }

  private:
    kit::GraphicsCore core_;
    images::ImageStore store_{&core_};
    play::BitmapFont fonts_[3] = {};
    QuietHost host_;
    play::GameScreen screen_;
    std::unique_ptr<kit::Surface> back_;
    play::Board board_ = {};
    play::Particle particles_[play::PARTICLE_POOL_SIZE] = {};
    bool ok_ = false;
};

__attribute__((noinline)) void measured_play_frame(HeavyFrame* frame) {
    frame->frame();
}

double microseconds_a_frame(HeavyFrame* frame, std::int32_t glow_mode, int runs) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        double total = 0;
        for (int i = 0; i < runs; ++i) {
            frame->reset(glow_mode);
            const auto start = std::chrono::steady_clock::now();
            frame->frame();
            total +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
        }
        best = std::min(best, total / runs);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s glow1x|glow2x|time|list RUNS\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    if (name == "list") {
        std::printf("glow1x\nglow2x\n");
        return 0;
    }
    if (name == "budget") {
        std::printf("%.0f\n", FRAME_BUDGET_TENTH);
        return 0;
    }
    HeavyFrame frame;
    if (!frame.ok()) {
        std::fprintf(stderr, "no gfx.dat\n");
        return 1;
    }
    if (name == "time") {
        const layout::ScreenLayout& l = layout::game_layout();
        std::printf("play frame %dx%d, level end, detail 3, 512 stars:\n",
                    static_cast<int>(l.screen_width), static_cast<int>(l.screen_height));
        std::printf("  with the glow at 1x   %8.1f us\n", microseconds_a_frame(&frame, 0, runs));
        std::printf("  with the glow at 2x   %8.1f us\n", microseconds_a_frame(&frame, 1, runs));
        return 0;
    }
    if (name != "glow1x" && name != "glow2x") {
        std::fprintf(stderr, "no case %s\n", name.c_str());
        return 2;
    }
    const std::int32_t glow_mode = name == "glow2x" ? 1 : 0;
    for (int i = 0; i < runs; ++i) {
        frame.reset(glow_mode);
        measured_play_frame(&frame);
    }
    std::printf("%d\n", runs);
    return 0;
}

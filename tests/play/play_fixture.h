// A play screen on its own, with an application that notes what the screen asks of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "drawn_board.h"
#include "kit/surface.h"
#include "platform/random.h"
#include "play/game_screen.h"
#include "play/play_host.h"

namespace play_test {

// Notes the sounds asked for, the game saved, and every request that stores, writes or
// leaves, in order, as short texts such as "best 2 500", "save_settings", "return_to_menu".
class RecordingApp : public play::PlayHost {
  public:
    void play_effect(std::int32_t key) override { effects.push_back(key); }
    void store_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                          std::int32_t bomb) override {
        saved_cells.push_back({mode, x, y, kind, bomb});
        stores.push_back("cell");
        note("cell", {mode, x, y, kind, bomb});
    }
    void store_saved_progress(std::int32_t mode, const play::GameProgress& p) override {
        saved_progress.push_back({mode, p.level, p.score, p.level_target, p.level_progress,
                                  p.time_capacity, p.time_left});
        stores.push_back("progress");
        note("progress", {mode, p.level, p.score, p.level_target, p.level_progress, p.time_capacity,
                          p.time_left});
    }
    void store_best_score(std::int32_t mode, std::int32_t score) override {
        best_scores.push_back({mode, score});
        stores.push_back("best");
        note("best", {mode, score});
    }
    void store_help_shown(std::int32_t mode) override { note("help_shown", {mode}); }
    void store_resume_mode(std::int32_t mode) override { note("resume", {mode}); }
    std::int32_t fetch_help_shown(std::int32_t) override { return 1; }
    void discard_saved_game(std::int32_t mode) override { note("discard", {mode}); }
    std::int32_t save_settings() override {
        stores.push_back("file");
        note("save_settings", {});
        return 0;
    }
    void return_to_menu() override { note("return_to_menu", {}); }
    std::int32_t request_quit() override {
        note("request_quit", {});
        return 0;
    }

    // The requests noted, without the saved cells (a save stores 64 of them).
    std::vector<std::string> requests() const;
    std::int32_t count(const std::string& name) const;
    // Position of the first request that begins with prefix, or -1.
    std::int32_t find(const std::string& prefix) const;

    std::vector<std::int32_t> effects;
    // {mode, x, y, kind, bomb}; {mode, the six values}; {mode, score}.
    std::vector<std::vector<std::int32_t>> saved_cells;
    std::vector<std::vector<std::int32_t>> saved_progress;
    std::vector<std::vector<std::int32_t>> best_scores;
    // "cell", "progress", "best" and "file" (the settings written), in the order asked.
    std::vector<std::string> stores;
    // Every request but the sounds, as texts.
    std::vector<std::string> calls;

  private:
    void note(const char* name, std::initializer_list<std::int32_t> values);
};

// Pictures of one colour for drawing tests, kept until their owner goes.
class SolidSurfaces {
  public:
    kit::Surface* make(std::int32_t w, std::int32_t h, std::uint16_t colour) {
        surfaces_.push_back(std::make_unique<kit::Surface>(w, h, false));
        kit::Surface* s = surfaces_.back().get();
        std::fill_n(s->pixels(), w * h, colour);
        return s;
    }

  private:
    std::vector<std::unique_ptr<kit::Surface>> surfaces_;
};

class PlayTest : public ::testing::Test {
  protected:
    PlayTest();

    // Draws the board; the mode is the screen's.
    void set_board(std::initializer_list<const char*> rows);
    play::BoardCell& cell(std::int32_t x, std::int32_t y);

    RecordingApp app;
    std::unique_ptr<play::GameScreen> screen;
};

// Seeds the generator, takes the draws mod each n that the code under test will take, and
// seeds it again so that the code sees the same values.
std::vector<std::int32_t> upcoming_draws(std::uint32_t seed,
                                         std::initializer_list<std::int32_t> mods);

// A table case's test name, made from its `name`.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
    std::string name;
    for (const char* p = param.param.name; *p != '\0'; ++p) {
        const char c = *p;
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += keep ? c : '_';
    }
    return name;
}

}  // namespace play_test

// The menu over the gfx.dat, sfx.dat and music.dat this build made for its screen size, in a
// program folder of its own: alone with a recording host, or in the whole game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "images/image_store.h"
#include "kit/graphics.h"
#include "kit/surface.h"
#include "layout/screen_layout.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"
#include "shell/settings_store.h"
#include "tests/menu/recording_host.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_folder.h"

namespace menu_test {

using Bytes = std::vector<std::uint8_t>;

// Where the settings file keeps the options and the mode to resume.
constexpr std::size_t OPTIONS_OFFSET = shell::OPTIONS_OFFSET;
constexpr std::size_t RESUME_OFFSET = shell::RESUME_MODE_OFFSET;
constexpr std::size_t SETTINGS_SIZE = shell::SETTINGS_FILE_SIZE;

// The build's data folder for the screen size this test program was linked with.
std::string data_folder();
using testkit::le32;
using testkit::put_le32;

// The keys as the key input lists them.
kit::KeyList device_keys();

// The game, writing down the effects asked for and the requests to quit.
class MenuApp : public shell::GameApp {
  public:
    MenuApp();
    using GameApp::load_everything;

    void play_effect(std::int32_t key) override {
        clicks.push_back(key);
        GameApp::play_effect(key);
    }
    kit::Result request_quit() override {
        ++quit_requests;
        return GameApp::request_quit();
    }
    // The music is loaded and one voice plays it.
    bool music_playing();

    std::vector<std::int32_t> clicks;
    int quit_requests = 0;
};

// A program folder holding the build's data files; the test's own settings file when given.
class ProgramFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string path_of(const std::string& name) const { return folder_ + "/" + name; }
    Bytes read_file(const std::string& name) const;
    void write_file(const std::string& name, const Bytes& bytes) const;

    testkit::TempFolder temp_;  // removed with the fixture
    std::string folder_;
};

// Taps and keys on the menu the fixture set up.
class MenuTaps : public ProgramFolder {
  protected:
    shell::MenuScreen& menu() { return *menu_; }
    // Release at the centre of an item of the current page, after pressing there.
    void tap_item(std::int32_t item);
    void release_key(std::uint32_t key) { menu().key_released(key, keys_); }

    const layout::ScreenLayout& layout_ = layout::game_layout();
    shell::MenuScreen* menu_ = nullptr;
    kit::KeyList keys_ = device_keys();
};

// The menu alone, its pictures loaded as at start-up and the glow's table made, with a
// recording host and a back buffer of the screen's size to draw it on.
class MenuFixture : public MenuTaps {
  protected:
    void SetUp() override;
    void TearDown() override;

    void draw() { menu().draw_menu(screen_); }
    std::uint16_t pixel(std::int32_t x, std::int32_t y) const {
        return screen_->pixels()[y * screen_->width() + x];
    }

    kit::GraphicsCore core_;
    std::unique_ptr<images::ImageStore> store_;
    RecordingHost host_;
    std::unique_ptr<shell::MenuScreen> owned_menu_;
    kit::Surface* screen_ = nullptr;
};

// The application created and loaded as its first two frames do, for the menu's way into a
// game and into korvanes.cfg.
class GameMenuFixture : public MenuTaps {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<MenuApp> app_;
};

}  // namespace menu_test

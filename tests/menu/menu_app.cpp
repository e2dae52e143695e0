/*
 * Builds the surroundings the menu tests run in and takes them down again. ProgramFolder starts
 * the test platform at the linked layout's screen size and links the data files into a temporary
 * folder. On top of it, MenuFixture makes a menu with a recording host, while GameMenuFixture
 * creates and loads the whole application. Both leave menu_ pointing at a menu owned elsewhere,
 * which the tap and key helpers use, so those helpers work only between SetUp and TearDown.
 */
#include "tests/menu/menu_app.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "images/glow.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "shell/entry.h"
#include "sound/sound_manager.h"

namespace menu_test {

std::string data_folder() {
    return layout::game_layout().screen_width == 480 ? KORV_VGA_DATA_DIR : KORV_QVGA_DATA_DIR;
}

kit::KeyList device_keys() {
    return {{plat::KEY_CODE_UP, plat::KEY_CODE_DOWN, plat::KEY_CODE_LEFT, plat::KEY_CODE_RIGHT,
             plat::KEY_CODE_START, plat::KEY_CODE_A, plat::KEY_CODE_B, plat::KEY_CODE_C}};
}

MenuApp::MenuApp() : GameApp(shell::game_config(plat::program_instance())) {}

bool MenuApp::music_playing() {
    sound::SoundManager* engine = sound();
    // The voice number is tested for being negative before the cast below, since -1 would become
    // 4294967295 as an unsigned index.
    if (engine == nullptr || engine->find_slot(shell::MUSIC_KEY) < 0 || music_voice_ < 0) {
        return false;
    }
    const sound::Sound* voice = engine->voice(static_cast<std::uint32_t>(music_voice_));
    return voice != nullptr && !voice->finished;
}

void ProgramFolder::SetUp() {
    plat::test::reset();
    // The device's screen is the program's own size.
    const layout::ScreenLayout& screen = layout::game_layout();
    plat::startup({screen.screen_width, screen.screen_height, "menu tests"});
    folder_ = temp_.path();
    // The data files are linked, not copied, and korvanes.cfg is not among them, so a test starts
    // without settings unless it writes its own.
    for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
        std::filesystem::create_symlink(data_folder() + "/" + name, path_of(name));
    }
    plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.c_str());
}

void ProgramFolder::TearDown() {
    plat::test::reset_files();
}

// A missing file gives an empty result rather than an error, so callers can test the size to see
// whether anything was written.
Bytes ProgramFolder::read_file(const std::string& name) const {
    std::ifstream in(path_of(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. A failed assertion here returns from this helper alone, and the calling
// test carries on.
void ProgramFolder::write_file(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path_of(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

void MenuFixture::SetUp() {
    ProgramFolder::SetUp();
    store_ = std::make_unique<images::ImageStore>(&core_);
    ASSERT_EQ(store_->open_archive(u"gfx.dat"), kit::S_OK);
    // The table the options page's squares glow through, which the play screen's init makes.
    ASSERT_EQ(images::create_dodge_table(), kit::S_OK);
    owned_menu_ = std::make_unique<shell::MenuScreen>(store_.get(), &host_);
    menu_ = owned_menu_.get();
    // Until the pictures are loaded the menu has an item count of 0, and tap_item would fail its
    // range check.
    menu_->load_menu_images();
    screen_ = kit::surface_create(&core_, 0, layout_.screen_width, layout_.screen_height);
    ASSERT_NE(screen_, nullptr);
}

void MenuFixture::TearDown() {
    // The fixture owns this surface through a plain pointer. The menu goes before the store
    // because it was built with a pointer to it.
    delete screen_;
    owned_menu_.reset();
    store_.reset();  // the pictures and the archive
    images::free_dodge_table();
    ProgramFolder::TearDown();
}

void GameMenuFixture::SetUp() {
    ProgramFolder::SetUp();
    app_ = std::make_unique<MenuApp>();
    ASSERT_EQ(app_->on_create(), kit::S_OK);
    ASSERT_NE(app_->menu_screen(), nullptr) << "gfx.dat did not open";
    menu_ = app_->menu_screen();
    app_->load_everything();
    // Forgets effects played during start-up, so that tests can compare exact click counts.
    app_->clicks.clear();
}

void GameMenuFixture::TearDown() {
    // googletest runs TearDown even after a failed SetUp, so the application may not exist yet.
    if (app_ != nullptr) {
        app_->on_destroy();
        app_.reset();
    }
    ProgramFolder::TearDown();
}

void MenuTaps::tap_item(std::int32_t item) {
    ASSERT_GE(item, 0);
    ASSERT_LT(item, menu().item_count);
    const layout::LayoutRect& r = menu().item_rects[item];
    // The press comes first because a release acts only while an item is lit.
    menu().stylus_pressed(r.x + r.w / 2, r.y + r.h / 2);
    menu().stylus_released(r.x + r.w / 2, r.y + r.h / 2);
}

}  // namespace menu_test

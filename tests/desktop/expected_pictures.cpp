/*
 * Draws reference pictures by running the game in this process over the headless backend, with a
 * temporary folder for its data links and settings. A picture of the game is made by loading
 * settings, walking from the menu to the wanted step with stylus calls, drawing into the one
 * shared back surface and copying it out. The walk is repeated with other boards or clocks, and
 * pixels that differ from the first frame stop counting. The app and the surface keep their state
 * between calls, so each picture sets up its own page or game before drawing.
 */
#include "tests/desktop/expected_pictures.h"

#include <algorithm>
#include <filesystem>

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "play/game_screen.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"
#include "shell/settings_store.h"
#include "tests/desktop/saved_game.h"
#include "tests/desktop/screen_places.h"

namespace desktop_test {

// The using-declaration makes load_everything callable from outside the app class, so that the
// constructor below can load all of it before the first picture.
class ReferenceApp : public shell::GameApp {
  public:
    ReferenceApp() : GameApp(shell::game_config(plat::program_instance())) {}
    using GameApp::load_everything;
};

namespace {

// The state itself, then boards, scores and clocks it does not hold; ten clocks show every
// digit in each place that can hold it.
constexpr int VARIANTS = 10;

// Variant 0 is the settings as given. The others hold other pieces in every cell (other
// colours, bombs, crystals, none), another score, level and bar.
Bytes varied(const Bytes& settings, int variant) {
    Bytes out = settings;
    // Settings too short to hold the saved games come back unchanged for each variant, since the
    // offsets below would reach past their end.
    if (variant == 0 || out.size() < shell::SETTINGS_FILE_SIZE) {
        return out;
    }
    const std::size_t game = shell::SAVED_GAMES_OFFSET;
    for (std::size_t cell = 0; cell < 64; ++cell) {
        const std::size_t at = game + shell::SAVED_CELL_SIZE * cell;
        const std::int32_t kind = le32(out, at);
        if (variant <= 6) {
            // A plain kind always changes, because a shift of 1 to 6 is never a whole turn of 7:
            // kind 5 in variant 4 becomes (5 + 4) % 7 = 2. A kind outside 0 to 6 becomes 0.
            put_le32(&out, at, kind >= 0 && kind < 7 ? (kind + variant) % 7 : 0);
        } else if (variant == 7) {
            // The kinds stay as they were here; only the field after the kind is set.
            put_le32(&out, at + 4, 1);
        } else {
            put_le32(&out, at, variant == 8 ? play::PIECE_CRYSTAL : play::PIECE_EMPTY);
        }
    }
    const std::size_t progress = game + shell::SAVED_PROGRESS_OFFSET;
    const std::int32_t target = le32(out, progress + 8);
    // The progress is a number of tenths of the target, so with variants up to 9 it stays below a
    // full bar: a target of 300 in variant 4 gives 30 * 4 = 120. The score moves by 12345 a
    // variant so that several of its digits change together.
    put_le32(&out, progress, 1 + variant);                                    // level
    put_le32(&out, progress + 4, le32(out, progress + 4) + 12345 * variant);  // score
    put_le32(&out, progress + 12, target / 10 * variant);                     // level progress
    return out;
}

// The third value is borrowed from the minutes three places on, wrapping round, so that it differs
// from the minutes: variant 8 shows 18, 28 and minutes[1], which is 11.
void show_clock_of(int variant) {
    const int hours[VARIANTS] = {0, 11, 22, 3, 14, 5, 16, 7, 18, 9};
    const int minutes[VARIANTS] = {0, 11, 22, 33, 44, 55, 6, 17, 28, 39};
    plat::test::set_local_time(hours[variant], minutes[variant], minutes[(variant + 3) % VARIANTS]);
}

// Pixels that every frame shares with the first.
void keep_shared(Picture* picture, const std::vector<std::vector<std::uint16_t>>& frames) {
    // Counts are only ever cleared, never set again, so the order of the frames does not matter.
    // Each frame must have the size of the picture, as its index is used in both.
    for (const auto& other : frames) {
        for (std::size_t i = 0; i < other.size(); ++i) {
            if (other[i] != picture->pixels[i]) {
                picture->counts[i] = 0;
            }
        }
    }
}

// The right and bottom edges are exclusive. Pixels inside keep the count they had, so one already
// ruled out by other frames stays out.
void keep_only(Picture* picture, int x, int y, int w, int h) {
    for (int py = 0; py < picture->height; ++py) {
        for (int px = 0; px < picture->width; ++px) {
            if (px < x || px >= x + w || py < y || py >= y + h) {
                picture->counts[static_cast<std::size_t>(py * picture->width + px)] = 0;
            }
        }
    }
}

// The rectangle is clipped to the picture, so callers may pass one that hangs over an edge: x = -3
// with w = 10 clears columns 0 to 6.
void leave_out(Picture* picture, int x, int y, int w, int h) {
    for (int py = std::max(0, y); py < std::min(picture->height, y + h); ++py) {
        for (int px = std::max(0, x); px < std::min(picture->width, x + w); ++px) {
            picture->counts[static_cast<std::size_t>(py * picture->width + px)] = 0;
        }
    }
}

}  // namespace

ExpectedPictures::ExpectedPictures() {
    plat::test::reset();
    plat::startup({screen().screen_width, screen().screen_height, "expected pictures"});
    for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
        // Only links to the data go into the folder, so the settings file written later lies
        // beside them and not in the real data folder.
        std::filesystem::create_symlink(std::string(KORV_DATA_DIR) + "/" + name,
                                        folder_.path() + "/" + name);
    }
    plat::test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.path().c_str());
    app_ = std::make_unique<ReferenceApp>();
    // An early return leaves back_ null, which is what ready() reports; the other methods may be
    // used only when it is true.
    if (app_->on_create() != kit::S_OK || app_->menu_screen() == nullptr) {
        return;
    }
    app_->load_everything();
    back_ = kit::surface_create(app_->core(), kit::SURFACE_CLEAR, screen().screen_width,
                                screen().screen_height);
}

ExpectedPictures::~ExpectedPictures() {
    // The surface was created from the app's core, so it is deleted while the app still exists.
    // After a failed constructor it is null, and deleting null does nothing.
    delete back_;
    if (app_ != nullptr) {
        app_->on_destroy();
        app_.reset();
    }
    plat::test::reset_files();
}

Picture ExpectedPictures::frame(const std::string& name) const {
    Picture picture;
    picture.name = name;
    picture.width = screen().screen_width;
    picture.height = screen().screen_height;
    // The pixels are copied, because the next drawing overwrites the same surface. All of them
    // count at first; callers then take some away.
    picture.pixels.assign(back_->pixels(), back_->pixels() + picture.width * picture.height);
    picture.counts.assign(picture.pixels.size(), 1);
    return picture;
}

// The splash phase's first frame on a fresh back buffer.
Picture ExpectedPictures::splash() {
    kit::Surface* fresh = kit::surface_create(app_->core(), kit::SURFACE_CLEAR,
                                              screen().screen_width, screen().screen_height);
    // frame() reads back_, so the fresh surface has to take its place for a moment. The second
    // swap puts the old one back, and fresh again names the surface to delete.
    std::swap(fresh, back_);
    app_->step_frame(back_, 0);
    Picture picture = frame("splash");
    std::swap(fresh, back_);
    delete fresh;
    return picture;
}

// Without the sparkles' squares, which come and go at random.
Picture ExpectedPictures::main_menu() {
    shell::MenuScreen& menu = *app_->menu_screen();
    menu.show_menu();
    menu.set_page(shell::MENU_PAGE_MAIN);
    // The slots are reset so that no sparkle is carried over from an earlier drawing of the menu.
    std::fill(std::begin(menu.sparkles), std::end(menu.sparkles), -1);
    menu.draw_menu(back_);
    Picture picture = frame("main_menu");
    // The largest side of any sparkle frame sets the square, with a pixel to spare on each side. A
    // reach of 15 gives a square of 17 from p.x - 8 to p.x + 8.
    int reach = 0;
    for (const kit::Surface* sparkle : menu.sparkle_frames) {
        reach = std::max({reach, kit::surface_width(sparkle), kit::surface_height(sparkle)});
    }
    for (const layout::LayoutPoint& p : screen().sparkle_points) {
        leave_out(&picture, p.x - reach / 2 - 1, p.y - reach / 2 - 1, reach + 2, reach + 2);
    }
    return picture;
}

void ExpectedPictures::use_settings(const Bytes& settings) {
    // The file must be written before load_settings, which is how the settings get into the app.
    // The four options then go through fetch and apply unchanged.
    folder_.write("korvanes.cfg", settings);
    app_->load_settings();
    std::int32_t sound = 0;
    std::int32_t music = 0;
    std::int32_t tap = 0;
    std::int32_t detail = 0;
    app_->fetch_options(&sound, &music, &tap, &detail);
    app_->apply_options(sound, music, tap, detail);
}

Picture ExpectedPictures::options(const Bytes& settings, std::int32_t tap_mode) {
    use_settings(settings);
    shell::MenuScreen& menu = *app_->menu_screen();
    menu.show_menu();
    menu.set_page(shell::MENU_PAGE_MAIN);
    menu.activate_item(4);
    // The mode is set on the menu directly, without a tap, so the page is marked dirty by hand
    // before it is drawn.
    menu.tap_mode = tap_mode;
    menu.options_dirty = 1;
    menu.draw_menu(back_);
    return frame("options_tap" + std::to_string(tap_mode));
}

// A frame of the play screen as it stands. A glint that starts at random is let go, so the
// picture is the one the board shows most of the time.
void ExpectedPictures::draw_game() {
    play::GameScreen& play = *app_->game_screen();
    // A glint may start during the very frame that was drawn after the clearing, so the board is
    // checked afterwards and the frame drawn again if one did. After 100 tries the last frame is
    // kept as it is.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (play::BoardCell& cell : play.board) {
            cell.glint_on = 0;
        }
        play.process_frame(back_);
        if (std::none_of(std::begin(play.board), std::end(play.board),
                         [](const play::BoardCell& cell) { return cell.glint_on != 0; })) {
            return;
        }
    }
}

// The taps a player makes on the way, given to the screens as the program gives them.
void ExpectedPictures::reach(const Bytes& settings, int variant, Step step, std::int32_t button) {
    // The settings go in before the menu item is chosen, since that choice brings up the saved
    // game. Starting from the main page each time lets this be called again after any step.
    use_settings(varied(settings, variant));
    show_clock_of(variant);
    shell::MenuScreen& menu = *app_->menu_screen();
    menu.show_menu();
    menu.set_page(shell::MENU_PAGE_MAIN);
    menu.activate_item(0);
    play::GameScreen& play = *app_->game_screen();
    auto press = [&play](const layout::LayoutRect& r) {
        const Point p = spot(r, Spot::MIDDLE);
        play.stylus_down(p.x, p.y);
        return p;
    };
    // Only BOX stops with the question open; each other step first answers it with button 0 to get
    // onto the board.
    if (step != Step::BOX) {
        const Point p = press(box_button_rect(play::MSG_RESUME_OR_NEW, 0));
        play.stylus_up(p.x, p.y);
    }
    // HELD sends no release, so the button is still down when the frame is drawn. HELP and EXIT
    // use fixed buttons, 1 and 3, and ignore the button argument.
    if (step == Step::HELD) {
        press(button_rect(button));
    } else if (step == Step::HELP || step == Step::EXIT) {
        const Point p = press(button_rect(step == Step::HELP ? 1 : 3));
        play.stylus_up(p.x, p.y);
    }
    draw_game();
}

Picture ExpectedPictures::game(const std::string& name, const Bytes& settings, Step step,
                               std::int32_t button, bool any_board) {
    reach(settings, 0, step, button);
    Picture picture = frame(name);
    std::vector<std::vector<std::uint16_t>> others;
    for (int variant = 1; variant < VARIANTS; ++variant) {
        // Without any_board the game already on the screen is drawn again under another clock, so
        // its board is still the given one. With it, the whole way from the menu is walked again
        // over altered settings.
        if (any_board) {
            reach(settings, variant, step, button);
        } else {
            show_clock_of(variant);
            draw_game();
        }
        others.push_back(frame(name).pixels);
    }
    keep_shared(&picture, others);
    return picture;
}

Picture ExpectedPictures::resume_box(const Bytes& settings) {
    return game("resume_box", settings, Step::BOX, 0, true);
}

// Crystals turn and bombs pulse from frame to frame; their cells do not count.
Picture ExpectedPictures::board(const Bytes& settings) {
    // any_board must be false here: the cells are read from the live game afterwards, and with
    // altered boards that would be the last variant's and not the one in the picture.
    Picture picture = game("board", settings, Step::BOARD, 0, false);
    const layout::ScreenLayout& l = screen();
    for (std::int32_t y = 0; y < play::BOARD_SIZE; ++y) {
        for (std::int32_t x = 0; x < play::BOARD_SIZE; ++x) {
            const play::BoardCell& cell = play::cell_at(app_->game_screen()->board, x, y);
            if (cell.kind == play::PIECE_CRYSTAL || cell.bomb != 0) {
                leave_out(&picture, x * l.cell_size, l.board_top + y * l.cell_size, l.cell_size,
                          l.cell_size);
            }
        }
    }
    return picture;
}

Picture ExpectedPictures::lit_button(const Bytes& settings, std::int32_t button) {
    Picture picture =
        game("button" + std::to_string(button) + "_held", settings, Step::HELD, button, true);
    const layout::ScreenLayout& l = screen();
    // The boards vary too, so a pixel of the button counts only if it does not depend on the game
    // behind it.
    keep_only(&picture, l.button_x[button], l.button_y, l.button_width, l.button_height);
    return picture;
}

Picture ExpectedPictures::help_page(const Bytes& settings) {
    return game("help_page", settings, Step::HELP, 0, true);
}

Picture ExpectedPictures::exit_box(const Bytes& settings) {
    return game("exit_box", settings, Step::EXIT, 0, true);
}

}  // namespace desktop_test

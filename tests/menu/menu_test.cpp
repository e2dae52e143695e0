// The menu over the build's own pictures: which item a point hits, the key cursor, the options
// page's levels and where they go, the way into a game and out of the program, the sparkles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/glow.h"
#include "platform/keys.h"
#include "play/game_screen.h"
#include "shell/settings_store.h"
#include "tests/menu/menu_app.h"

namespace menu_test {
namespace {

using shell::MENU_PAGE_MAIN;
using shell::MENU_PAGE_OPTIONS;

// Options page items.
constexpr std::int32_t MUSIC_DOWN = 0;
constexpr std::int32_t MUSIC_UP = 1;
constexpr std::int32_t SOUND_DOWN = 2;
constexpr std::int32_t SOUND_UP = 3;
// The three tap modes are neighbouring items, so mode m is item TAP_1 + m - 1. Mode 3 is item 6,
// just before DETAIL_DOWN.
constexpr std::int32_t TAP_1 = 4;
constexpr std::int32_t DETAIL_DOWN = 7;
constexpr std::int32_t DETAIL_UP = 8;
constexpr std::int32_t BACK = 9;
// Main page items.
constexpr std::int32_t OPTIONS = 4;
constexpr std::int32_t EXIT = 5;

using Menu = MenuFixture;
using GameMenu = GameMenuFixture;

TEST_F(Menu, BeforeItsPicturesAreLoadedNoTapOrKeyReachesAnItem) {
    // A second menu on the fixture's store and host, whose pictures are deliberately not loaded.
    // With no items to walk through, the keys must leave the highlight at -1.
    shell::MenuScreen fresh(store_.get(), &host_);
    EXPECT_EQ(fresh.page, 0);
    EXPECT_EQ(fresh.item_count, 0);
    for (const layout::LayoutRect& r : layout_.menu_items) {
        EXPECT_EQ(fresh.item_at(r.x + 1, r.y + 1), -1);
        fresh.stylus_pressed(r.x + 1, r.y + 1);
        fresh.stylus_released(r.x + 1, r.y + 1);
    }
    for (std::uint32_t key : {plat::KEY_CODE_DOWN, plat::KEY_CODE_UP, plat::KEY_CODE_START}) {
        fresh.key_released(key, keys_);
        EXPECT_EQ(fresh.highlight, -1);
    }
    EXPECT_TRUE(fresh.is_active());
    EXPECT_TRUE(host_.clicks.empty());
    EXPECT_EQ(host_.quit_requests, 0);
}

TEST_F(Menu, EveryItemIsHitUpToItsEdgesAndNotOnePixelBeyond) {
    for (std::int32_t page : {MENU_PAGE_MAIN, MENU_PAGE_OPTIONS}) {
        menu().set_page(page);
        const layout::LayoutRect* rects =
            page == MENU_PAGE_MAIN ? layout_.menu_items : layout_.option_items;
        ASSERT_EQ(menu().item_rects, rects);
        for (std::int32_t i = 0; i < menu().item_count; ++i) {
            const layout::LayoutRect& r = rects[i];
            SCOPED_TRACE(testing::Message() << "page " << page << " item " << i);
            EXPECT_EQ(menu().item_at(r.x, r.y), i);
            // Both far edges belong to the item, so it answers to w + 1 columns and h + 1 rows.
            // The checks one pixel outside also need neighbouring items to lie at least two pixels
            // apart.
            EXPECT_EQ(menu().item_at(r.x + r.w, r.y + r.h), i);
            EXPECT_EQ(menu().item_at(r.x + r.w, r.y), i);
            EXPECT_EQ(menu().item_at(r.x, r.y + r.h), i);
            EXPECT_EQ(menu().item_at(r.x - 1, r.y), -1);
            EXPECT_EQ(menu().item_at(r.x + r.w + 1, r.y + r.h), -1);
            EXPECT_EQ(menu().item_at(r.x, r.y - 1), -1);
            EXPECT_EQ(menu().item_at(r.x + r.w, r.y + r.h + 1), -1);
        }
    }
    if (layout_.screen_width == 480) {
        menu().set_page(MENU_PAGE_MAIN);
        // Fixed numbers for the large screen, independent of the layout table: the first item's
        // last column is 367.
        EXPECT_EQ(menu().item_at(367, 150), 0);
        EXPECT_EQ(menu().item_at(368, 150), -1);
    }
}

TEST_F(Menu, TheKeysWalkRoundEachPage) {
    for (std::int32_t page : {MENU_PAGE_MAIN, MENU_PAGE_OPTIONS}) {
        // The walk must begin at item 0 on the second page too, although the first pass leaves an
        // item lit, so set_page has to clear the highlight.
        menu().set_page(page);
        const std::int32_t count = menu().item_count;
        SCOPED_TRACE(page);
        std::vector<std::int32_t> lit;
        // One press more than there are items, to see the cursor come round. The options page has
        // ten, so eleven presses light 0 to 9 and then 0 again.
        for (std::int32_t n = 0; n <= count; ++n) {
            release_key(plat::KEY_CODE_DOWN);
            lit.push_back(menu().highlight);
        }
        std::vector<std::int32_t> expected;
        for (std::int32_t n = 0; n < count; ++n) {
            expected.push_back(n);
        }
        expected.push_back(0);
        EXPECT_EQ(lit, expected);
        release_key(plat::KEY_CODE_UP);
        EXPECT_EQ(menu().highlight, count - 1) << "up from the first item";
        release_key(plat::KEY_CODE_UP);
        EXPECT_EQ(menu().highlight, count - 2);
        // With nothing lit the highlight is -1, so simply subtracting one would give -2. The last
        // item is expected instead.
        menu().highlight = -1;
        release_key(plat::KEY_CODE_UP);
        EXPECT_EQ(menu().highlight, count - 1) << "up from no lit item";
        for (std::uint32_t other : {plat::KEY_CODE_LEFT, plat::KEY_CODE_RIGHT, plat::KEY_CODE_A}) {
            release_key(other);
            EXPECT_EQ(menu().highlight, count - 1);
        }
        // Moving the cursor is silent; a click belongs to an item that acts.
        EXPECT_TRUE(host_.clicks.empty());
    }
}

TEST_F(Menu, StartRepeatsALitOptionsItemAndLeavesNothingLitOnTheMainPage) {
    menu().set_page(MENU_PAGE_MAIN);
    // Five presses, since the first one goes from no item to item 0.
    for (int n = 0; n <= OPTIONS; ++n) {
        release_key(plat::KEY_CODE_DOWN);
    }
    release_key(plat::KEY_CODE_START);
    ASSERT_EQ(menu().page, MENU_PAGE_OPTIONS);
    // The highlight is cleared on the change of page; otherwise item 4 would stay lit as a tap
    // mode on the options page.
    EXPECT_EQ(menu().highlight, -1);
    menu().music_level = 1;
    release_key(plat::KEY_CODE_DOWN);
    release_key(plat::KEY_CODE_DOWN);  // music up
    release_key(plat::KEY_CODE_START);
    // The item stays lit after Start, so the second release raises the level again, from 2 to 3,
    // without moving the cursor.
    release_key(plat::KEY_CODE_START);
    EXPECT_EQ(menu().highlight, MUSIC_UP);
    EXPECT_EQ(menu().music_level, 3);
    release_key(plat::KEY_CODE_UP);
    release_key(plat::KEY_CODE_UP);  // round to back
    release_key(plat::KEY_CODE_START);
    EXPECT_EQ(menu().page, MENU_PAGE_MAIN);
    EXPECT_EQ(menu().highlight, -1);
    // One click each for opening the page, the two level steps and going back.
    EXPECT_EQ(host_.clicks.size(), 4u);
}

// The level operations act before the click, so the click is heard at the new level, and
// they act again at a limit.
TEST_F(Menu, TheLevelsChangeAtOnceAndTheClickSoundsAtTheNewLevel) {
    struct Case {
        const char* name;
        std::int32_t item;
        std::int32_t before;
        std::int32_t after;
        bool muted;                 // at the click
        std::int32_t music_volume;  // at the click
    };
    // A music volume of -1 marks the sound rows, which must leave the music volume alone. In the
    // music rows the volume belongs to the level after the change: 5 gives 64, 2 gives 23 and 0
    // gives 0.
    const Case cases[] = {
        {"music up at the top", MUSIC_UP, 5, 5, false, 64},
        {"music down at the bottom", MUSIC_DOWN, 0, 0, false, 0},
        {"music down", MUSIC_DOWN, 3, 2, false, 23},
        {"sound down to silence", SOUND_DOWN, 1, 0, true, -1},
        {"sound down at the bottom", SOUND_DOWN, 0, 0, true, -1},
        {"sound up from silence", SOUND_UP, 0, 1, false, -1},
        {"sound up at the top", SOUND_UP, 5, 5, false, -1},
    };
    menu().set_page(MENU_PAGE_OPTIONS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool music = c.item == MUSIC_UP || c.item == MUSIC_DOWN;
        // Music rows run with the sound at level 3, so that their click is not muted by whatever
        // the previous row left behind.
        host_.set_sound_level(music ? 3 : c.before);
        (music ? menu().music_level : menu().sound_level) = c.before;
        host_.music_volume = 7;  // no level has this volume: shows whether the level acted
        host_.clicks.clear();
        tap_item(c.item);
        EXPECT_EQ(music ? menu().music_level : menu().sound_level, c.after);
        ASSERT_EQ(host_.clicks.size(), 1u);
        EXPECT_EQ(host_.clicks[0].key, shell::SOUND_CLICK);
        EXPECT_EQ(host_.clicks[0].muted, c.muted);
        // For a sound row the marker volume 7 must still be there. In a music row at its limit the
        // 7 must be gone, which shows that the level was applied again although it did not change.
        EXPECT_EQ(host_.clicks[0].music_volume, c.music_volume < 0 ? 7 : c.music_volume);
    }
}

TEST_F(Menu, TheTapModeAndTheDetailLevelStayWithinTheirRange) {
    // A copy taken before anything is tapped, to compare with at the end.
    const play::GameOptions applied = host_.applied;
    menu().set_page(MENU_PAGE_OPTIONS);
    menu().detail_level = 3;
    tap_item(DETAIL_UP);
    EXPECT_EQ(menu().detail_level, 3);
    tap_item(DETAIL_DOWN);
    tap_item(DETAIL_DOWN);
    // From 3 the three taps give 2, 1 and 1 again: the lowest detail level is 1, not 0.
    tap_item(DETAIL_DOWN);
    EXPECT_EQ(menu().detail_level, 1);
    for (std::int32_t mode = 1; mode <= 3; ++mode) {
        tap_item(TAP_1 + mode - 1);
        EXPECT_EQ(menu().tap_mode, mode);
    }
    // One for detail up, three for detail down and three for the tap modes. Taps that hit a limit
    // click as well.
    EXPECT_EQ(host_.clicks.size(), 7u);
    // Nothing of this reaches the play screen before the page is left.
    EXPECT_EQ(host_.applied.tap_mode, applied.tap_mode);
    EXPECT_EQ(host_.applied.detail_level, applied.detail_level);
}

TEST_F(Menu, ADragCarriesTheLitItemAndOnlyAReleaseOnAnItemActs) {
    menu().set_page(MENU_PAGE_OPTIONS);
    menu().sound_level = 2;
    const layout::LayoutRect& down = layout_.option_items[SOUND_DOWN];
    const layout::LayoutRect& up = layout_.option_items[SOUND_UP];
    menu().stylus_pressed(down.x + 2, down.y + 2);
    EXPECT_EQ(menu().highlight, SOUND_DOWN);
    // The drag moves the highlight to the item now under the stylus, so the item first pressed is
    // forgotten.
    menu().stylus_dragged(up.x + 2, up.y + 2);
    EXPECT_EQ(menu().highlight, SOUND_UP);
    menu().stylus_released(up.x + 2, up.y + 2);
    EXPECT_EQ(menu().sound_level, 3) << "the item released on acts";
    EXPECT_EQ(menu().highlight, -1);

    menu().stylus_pressed(down.x + 2, down.y + 2);
    menu().stylus_dragged(down.x + 2, down.y + down.h + 3);  // off every item
    EXPECT_EQ(menu().highlight, -1);
    menu().stylus_released(down.x + 2, down.y + down.h + 3);
    menu().stylus_pressed(down.x + 2, down.y + 2);
    menu().stylus_dragged(1, 1);
    // A release needs two things to act: a point on an item and an item still lit. Dragging to (1,
    // 1) cleared the highlight, and a release without a further drag does not light one again.
    menu().stylus_released(up.x + 2, up.y + 2);  // back on an item, but with none lit
    EXPECT_EQ(menu().sound_level, 3);
    // The single click comes from the first gesture; the two abandoned ones made none.
    EXPECT_EQ(host_.clicks.size(), 1u);
}

TEST_F(GameMenu, LeavingTheOptionsPageStoresAppliesAndWritesTheOptions) {
    // Stored before the page is opened, because the page takes its levels from the application on
    // entry.
    app_->store_options(2, 2, 1, 1);
    tap_item(OPTIONS);
    ASSERT_EQ(menu().page, MENU_PAGE_OPTIONS);
    EXPECT_EQ(menu().sound_level, 2);
    EXPECT_EQ(menu().music_level, 2);
    tap_item(MUSIC_UP);
    tap_item(SOUND_DOWN);
    tap_item(TAP_1 + 2);
    tap_item(DETAIL_UP);
    std::int32_t stored[4] = {};
    app_->fetch_options(&stored[0], &stored[1], &stored[2], &stored[3]);
    EXPECT_EQ(stored[2], 1) << "nothing is stored before the page is left";
    // The options are four 32-bit values, so a file that held them would reach at least 16 bytes
    // past their offset. A file that does not exist reads as empty and passes too.
    EXPECT_LT(read_file("korvanes.cfg").size(), OPTIONS_OFFSET + 16) << "nor written";

    tap_item(BACK);
    EXPECT_EQ(menu().page, MENU_PAGE_MAIN);
    EXPECT_EQ(menu().highlight, -1);
    app_->fetch_options(&stored[0], &stored[1], &stored[2], &stored[3]);
    // Sound 2 - 1, music 2 + 1, tap mode 3 and detail 1 + 1, in the order of store_options. The
    // same four values are then looked for in the application, in the play screen and in the file,
    // since leaving the page must update all three.
    const std::vector<std::int32_t> expected = {1, 3, 3, 2};
    EXPECT_EQ(std::vector<std::int32_t>(stored, stored + 4), expected);
    const play::GameOptions& applied = app_->game_screen()->options;
    EXPECT_EQ((std::vector<std::int32_t>{applied.sound_level, applied.music_level, applied.tap_mode,
                                         applied.detail_level}),
              expected);
    const Bytes file = read_file("korvanes.cfg");
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(le32(file, OPTIONS_OFFSET + 4 * k), expected[k]) << k;
    }
    // Opening the page, four changes and going back.
    EXPECT_EQ(app_->clicks.size(), 6u);
}

TEST_F(Menu, ExitLeavesNoGameToResumeAndEndsTheProgram) {
    // A mode is stored first, so that the 0 expected below has to come from the exit item.
    host_.store_resume_mode(3);
    tap_item(EXIT);
    EXPECT_EQ(host_.resume_mode, 0);
    EXPECT_EQ(host_.quit_requests, 1);
    // Exit asks the host to quit but does not switch to the play screen, so the menu stays active.
    EXPECT_TRUE(menu().is_active());
}

TEST_F(GameMenu, AModeWithASavedGameComesBackAsSaved) {
    const std::int32_t mode = 3;
    app_->store_best_score(mode, 4321);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Neighbours differ by 1 across and by 2 down, so no cell equals the one beside or
            // below it, and a board loaded with rows and columns exchanged would not match. The
            // single bomb at (5, 6) checks the same for the second value.
            app_->store_saved_cell(mode, x, y, (x + 2 * y) % 7, x == 5 && y == 6 ? 1 : 0);
        }
    }
    // Level, score and time left are the first, second and last values here, and are read back at
    // the end.
    app_->store_saved_progress(mode, {4, 5600, 21000, 300, 6000000, 2500000});
    // Makes the later check meaningful: the music has to be playing before the game can be seen to
    // stop it.
    ASSERT_TRUE(app_->music_playing());

    // The game modes start at 1 and the main page's items at 0, so mode 3 is item 2.
    tap_item(mode - 1);
    EXPECT_FALSE(menu().is_active());
    EXPECT_FALSE(app_->music_playing());
    ASSERT_EQ(app_->clicks.size(), 1u);
    const play::GameScreen& game = *app_->game_screen();
    EXPECT_EQ(game.mode, mode);
    EXPECT_EQ(game.sequence, play::SEQ_MESSAGE);
    EXPECT_EQ(game.message, play::MSG_RESUME_OR_NEW) << "asked whether to go on with it";
    EXPECT_EQ(game.best_score[mode - 1], 4321);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const play::BoardCell& cell = play::cell_at(game.board, x, y);
            EXPECT_EQ(cell.kind, (x + 2 * y) % 7) << x << "," << y;
            EXPECT_EQ(cell.bomb, x == 5 && y == 6 ? 1 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.score, 5600);
    EXPECT_EQ(game.time_left, 2500000);
}

TEST_F(GameMenu, AModeWithoutASavedGameStartsANewOne) {
    app_->store_best_score(2, 777);
    // No cells are stored for this mode. The nines would show up as level 9 if the progress were
    // taken over without a board.
    app_->store_saved_progress(2, {9, 9, 9, 9, 9, 9});
    release_key(plat::KEY_CODE_DOWN);
    // Two presses from no lit item reach item 1, which is mode 2. This time the game is entered by
    // key, not by stylus.
    release_key(plat::KEY_CODE_DOWN);
    release_key(plat::KEY_CODE_START);
    EXPECT_FALSE(menu().is_active());
    EXPECT_FALSE(app_->music_playing());
    EXPECT_EQ(menu().highlight, -1);
    const play::GameScreen& game = *app_->game_screen();
    EXPECT_EQ(game.mode, 2);
    EXPECT_EQ(game.sequence, play::SEQ_LEVEL_INTRO);
    EXPECT_EQ(game.best_score[1], 777);
    EXPECT_EQ(game.level, 1) << "progress without a board is no saved game";

    // Coming back has to undo what starting the game did: the menu is active again, its music
    // plays and nothing is lit.
    app_->return_to_menu();
    EXPECT_TRUE(menu().is_active());
    EXPECT_TRUE(app_->music_playing());
    EXPECT_EQ(menu().page, MENU_PAGE_MAIN);
    EXPECT_EQ(menu().highlight, -1);
}

// A value only a damaged settings file can hold lights no square past its row, and the
// page's own buttons bring it back into range.
TEST_F(Menu, OptionsOutOfRangeDrawWithinTheirRowsAndComeBackIntoRange) {
    // Sound -3, music 9, tap mode 7 and detail 0, each outside its range.
    host_.store_options(-3, 9, 7, 0);
    tap_item(OPTIONS);
    draw();
    const std::vector<std::uint16_t> damaged(
        screen_->pixels(), screen_->pixels() + screen_->width() * screen_->height());
    menu().music_level = 5;
    menu().sound_level = 0;
    // Without this the second draw would leave the first picture standing, and the comparison
    // would succeed without proving anything.
    menu().options_dirty = 1;
    draw();
    const std::vector<std::uint16_t> in_range(
        screen_->pixels(), screen_->pixels() + screen_->width() * screen_->height());
    EXPECT_TRUE(damaged == in_range) << "music 9 shows as 5, sound -3 as 0, no tap or detail";

    // A value is brought into range first and then stepped. Music down from 9 therefore gives 5 -
    // 1 = 4, not 8 cut to 5, and detail up from 0 gives 1 + 1 = 2.
    const struct {
        std::int32_t item;
        std::int32_t before;
        std::int32_t after;
    } steps[] = {
        {MUSIC_UP, 9, 5},  {MUSIC_DOWN, 9, 4},  {SOUND_UP, -3, 1}, {SOUND_DOWN, -3, 0},
        {DETAIL_UP, 0, 2}, {DETAIL_DOWN, 0, 1}, {DETAIL_UP, 7, 3}, {DETAIL_DOWN, 7, 2},
    };
    for (const auto& s : steps) {
        // Relies on the item order: 0 and 1 are music, 2 and 3 are sound, and the table's
        // remaining items are detail. It is a reference, so the same field is set, changed by the
        // tap and read back.
        std::int32_t& value = s.item <= MUSIC_UP   ? menu().music_level
                              : s.item <= SOUND_UP ? menu().sound_level
                                                   : menu().detail_level;
        value = s.before;
        tap_item(s.item);
        EXPECT_EQ(value, s.after) << "item " << s.item << " from " << s.before;
    }
}

// The squares glow over the page's unlit picture; with nothing lit the page is its background.
TEST_F(Menu, TheOptionsPageLightsItsSquaresAndIsDrawnOnlyWhenItChanged) {
    // Levels of 0 light nothing, and neither does a tap mode of 9, so the page must equal its
    // background in each pixel.
    host_.store_options(0, 0, 9, 0);
    tap_item(OPTIONS);
    draw();
    kit::Surface* background = menu().options_background;
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(std::memcmp(screen_->pixels(), background->pixels(),
                          sizeof(std::uint16_t) * screen_->width() * screen_->height()),
              0);
    // A square's middle, once lit, is brighter than the page there.
    const std::int32_t glow = kit::surface_width(menu().indicator_glow);
    ASSERT_GT(glow, 0);
    // Takes a square's corner and compares its middle pixel with the same place in the unlit
    // picture.
    const auto lit = [&](std::int32_t x, std::int32_t y) {
        return pixel(x + glow / 2, y + glow / 2) !=
               background->pixels()[(y + glow / 2) * background->width() + x + glow / 2];
    };
    // These direct writes do not mark the page as changed, which is what the next draw depends on.
    menu().music_level = 2;
    menu().sound_level = 5;
    menu().tap_mode = 2;
    menu().detail_level = 1;
    // Not drawn again until something on the page changes.
    draw();
    EXPECT_FALSE(lit(layout_.music_indicator_x[0], layout_.music_indicator_y));
    // This key moves no highlight, yet its release marks the page as changed, so the next draw
    // shows the new values.
    release_key(plat::KEY_CODE_A);
    draw();
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lit(layout_.music_indicator_x[i], layout_.music_indicator_y), i < 2) << i;
        EXPECT_TRUE(lit(layout_.sound_indicator_x[i], layout_.sound_indicator_y)) << i;
    }
    // Each tap mode has three squares of its own. Mode 2 lights squares 3 to 5, for which i / 3 is
    // 1.
    for (std::int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(lit(layout_.tap_indicator_x[i], layout_.tap_indicator_y), i / 3 == 1) << i;
    }
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lit(layout_.detail_indicator_x[i], layout_.detail_indicator_y), i < 1) << i;
    }
}

// Frames far larger than the real ones, so that the sparkles at the outer points reach past
// every edge of the screen.
TEST_F(Menu, ASparklePastTheScreensEdgesIsCutThereAndStillDrawn) {
    // 400 pixels on the wide screen and 200 on the narrow one.
    const std::int32_t size = layout_.screen_width * 5 / 6;
    kit::Surface* colour = kit::surface_create(&core_, 0, size, size);
    kit::Surface* mask = kit::surface_create(&core_, 0, size, size);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mask, nullptr);
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            // Red follows x and green follows y, so a colour tells which part of the frame reached
            // the screen. The mask is white throughout, so the frame's colours arrive unmixed.
            colour->pixels()[y * size + x] =
                kit::rgb565(static_cast<std::uint32_t>(x * 255 / size),
                            static_cast<std::uint32_t>(y * 255 / size), 200);
            mask->pixels()[y * size + x] = kit::rgb565(255, 255, 255);
        }
    }
    const std::int32_t step = 15;
    kit::Surface* real_frame = menu().sparkle_frames[step];
    kit::Surface* real_colour = menu().sparkle_colour;
    menu().sparkle_frames[step] = mask;
    menu().sparkle_colour = colour;
    menu().sparkles[0] = step;   // top left
    menu().sparkles[11] = step;  // bottom right
    draw();
    const layout::LayoutPoint top_left = layout_.sparkle_points[0];
    const layout::LayoutPoint bottom_right = layout_.sparkle_points[11];
    // A frame is centred on its point, so its corner lies at the point minus size / 2. Screen
    // pixel (0, 0) therefore shows the frame at (size / 2 - x, size / 2 - y).
    const auto of_frame = [&](std::int32_t fx, std::int32_t fy) {
        return colour->pixels()[fy * size + fx];
    };
    const std::int32_t w = layout_.screen_width;
    const std::int32_t h = layout_.screen_height;
    // The part above and left of the screen is cut off.
    EXPECT_EQ(pixel(0, 0), of_frame(size / 2 - top_left.x, size / 2 - top_left.y));
    // The other one stops short of the last column and row.
    const std::int32_t right_x = bottom_right.x - size / 2;
    const std::int32_t bottom_y = bottom_right.y - size / 2;
    // The last pixel a sparkle may reach is (w - 2, h - 2). The next two checks find the
    // background still showing in the last column and the last row.
    EXPECT_EQ(pixel(w - 2, h - 2), of_frame(w - 2 - right_x, h - 2 - bottom_y));
    EXPECT_EQ(pixel(w - 1, h - 2), menu().main_background->pixels()[(h - 2) * w + w - 1]);
    EXPECT_EQ(pixel(w - 2, h - 1), menu().main_background->pixels()[(h - 1) * w + w - 2]);
    // Each draw moves a running sparkle on by one step, even when part of it was cut off.
    EXPECT_EQ(menu().sparkles[0], step + 1);
    menu().sparkle_frames[step] = real_frame;
    menu().sparkle_colour = real_colour;
    delete colour;
    delete mask;
}

TEST_F(Menu, ASparkleRunsThirtyFramesAndTheLitItemIsDrawnOverThePage) {
    for (std::int32_t& slot : menu().sparkles) {
        slot = -1;
    }
    menu().sparkles[3] = 0;
    int busy_frames = 0;
    // The limit of 40 ends the loop should the sparkle fail to stop, and the count below then
    // reports it.
    for (int frame = 0; frame < 40 && menu().sparkles[3] != -1; ++frame) {
        // Step 29 is the last one, so the draw sets this slot back to -1 and it has to be filled
        // again on each pass.
        menu().sparkles[4] = 29;  // no other sparkle starts at its point meanwhile
        draw();
        ++busy_frames;
    }
    EXPECT_EQ(busy_frames, 30);
    EXPECT_EQ(menu().sparkles[4], -1);

    menu().highlight = EXIT;
    draw();
    const layout::LayoutRect& r = layout_.menu_items[EXIT];
    const kit::Surface* lit = menu().main_item_images[EXIT].colour;
    const kit::Surface* alpha = menu().main_item_images[EXIT].alpha;
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(alpha, nullptr);
    int opaque = 0;
    for (std::int32_t y = 0; y < lit->height(); ++y) {
        for (std::int32_t x = 0; x < lit->width(); ++x) {
            // Bits 8 to 15 of the returned colour are green, which has six bits and reads in steps
            // of 4. A limit of 244 therefore accepts the top three values, 244, 248 and 252, as
            // opaque. There the item's picture must reach the screen unchanged.
            if ((kit::surface_get_pixel(alpha, x, y) >> 8 & 0xFF) >= 244) {
                ++opaque;
                ASSERT_EQ(pixel(r.x + x, r.y + y), lit->pixels()[y * lit->width() + x]);
            }
        }
    }
    // Without an opaque pixel the loop would have compared nothing and still passed.
    EXPECT_GT(opaque, 0);
}

TEST_F(Menu, TheThirtySparkleFramesAreMadeOnceAtLoadTime) {
    const std::int32_t source = kit::surface_width(menu().sparkle_source);
    ASSERT_GT(source, 0);
    for (std::int32_t i = 0; i < shell::SPARKLE_FRAMES; ++i) {
        // Steps 0 to 9 grow from 10 to 100 percent, steps 10 to 20 stay at full size, and steps 21
        // to 29 shrink from 90 back to 10. The width is rounded down, so a source 45 wide would
        // give 4 at step 0.
        const std::int32_t percent = i < 10 ? 10 * (i + 1) : (i <= 20 ? 100 : 10 * (30 - i));
        EXPECT_EQ(kit::surface_width(menu().sparkle_frames[i]), source * percent / 100) << i;
    }
    // Counted after loading, so a draw that scaled or created a picture in the store and kept it
    // would raise the number during the fifty frames.
    const std::int32_t surfaces = store_->surface_count();
    for (int frame = 0; frame < 50; ++frame) {
        draw();
    }
    EXPECT_EQ(store_->surface_count(), surfaces);
}

}  // namespace
}  // namespace menu_test

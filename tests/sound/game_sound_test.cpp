// The game's own sound: its effects and music by key, the levels and mute of the options page,
// and the sound engine's part in start-up, loading and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "layout/screen_layout.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "shell/settings_store.h"
#include "sound/memory_sound.h"
#include "sound/sound_manager.h"
#include "tests/sound/sound_files.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/watched_game.h"

namespace {

namespace test = plat::test;
using sound_test::Bytes;
using sound_test::heard_after_change;
using Samples = std::vector<std::int16_t>;

const std::int32_t EFFECT_KEYS[] = {shell::SOUND_REMOVE, shell::SOUND_BLAST, shell::SOUND_SELECT,
                                    shell::SOUND_CRYSTAL, shell::SOUND_CLICK};

// A file that cannot be opened gives an empty result and no error here. For the music, that shows
// up when the fixture fails to load it.
Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(KORV_VGA_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

shell::AppConfig game_config() {
    return shell::game_config(plat::program_instance());
}

// The game with its sound engine opened as on_create opens it, and closed when it goes.
class SoundApp : public shell::GameApp {
  public:
    SoundApp() : GameApp(game_config()) {}
    // One test has already called close_sound by the time this runs, so closing must be harmless
    // when the sound is gone.
    ~SoundApp() override { close_sound(); }
    using GameApp::close_sound;
    using GameApp::load_effects;
    using GameApp::open_sound;
    // The value is -1 while no music voice is running, which includes a start that failed for want
    // of a file or a device.
    std::int32_t music_voice() const { return music_voice_; }
    std::int32_t music_volume() const { return music_volume_; }
    bool effects_muted() const { return effects_muted_ != 0; }
};

class GameSound : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset();
        folder_.write("sfx.dat", shipped("sfx.dat"));
        folder_.write("music.dat", shipped("music.dat"));
        // This sound is destroyed when SetUp returns, so its samples are copied. They are the
        // unscaled reference for what the device should receive.
        sound::MemorySound whole;
        ASSERT_EQ(whole.load_riff(u"music.dat", 0), 0);
        music_.assign(whole.samples, whole.samples + whole.sample_count);
    }

    // The engine has to be open before the effects can be loaded into it. Completing the first six
    // buffers gets the opening ones out of the way before a test plays anything.
    void start() {
        app_.open_sound();
        ASSERT_TRUE(app_.sound()->is_open());
        ASSERT_EQ(test::wave_out_complete(6), 6u);
        app_.load_effects();
    }

    const sound::Sound* voice(std::int32_t index) {
        // The cast would turn -1 into 4294967295, so a test may pass the music voice only once the
        // music has started.
        return app_.sound()->voice(static_cast<std::uint32_t>(index));
    }

    // An idle voice counts as finished, so a single unfinished one means that something is
    // playing.
    bool any_voice_playing() {
        for (std::uint32_t v = 0; v < app_.sound()->voice_count(); ++v) {
            if (!app_.sound()->voice(v)->finished) {
                return true;
            }
        }
        return false;
    }

    // A volume of 64 leaves samples unchanged and smaller ones scale them down: at 23, a sample of
    // 1000 becomes 23000 >> 6 = 359. The shift rounds down, so -1000 becomes -360 and not -359.
    // What was heard must fit within one pass of the music, as the index does not wrap.
    void expect_music_from_its_start(const Samples& heard, std::int32_t volume) {
        ASSERT_LE(heard.size(), music_.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i], (music_[i] * volume) >> 6) << i;
        }
    }

    // Members are destroyed in reverse order, so the app closes its sound, and with it the music
    // file, before the folder goes away.
    sound_test::ProgramFolder folder_;
    SoundApp app_;
    Samples music_;
};

// Levels outside 0 to 5 take the volume of the nearest one, but the mute flag looks at the level
// itself: -2 gives volume 0 without muting. The volume is checked on the loaded sounds, because
// voices take theirs from them.
TEST_F(GameSound, EachSoundLevelGivesEveryEffectItsVolumeAndOnlyLevelZeroMutes) {
    start();
    const struct {
        std::int32_t level;
        std::uint32_t volume;
        bool muted;
    } cases[] = {{0, 0, true},   {1, 11, false}, {2, 23, false}, {3, 35, false},
                 {4, 48, false}, {5, 64, false}, {-2, 0, false}, {9, 64, false}};
    for (const auto& c : cases) {
        app_.set_sound_level(c.level);
        EXPECT_EQ(app_.effects_muted(), c.muted) << c.level;
        for (std::int32_t key : EFFECT_KEYS) {
            const sound::Sound* loaded = app_.sound()->slot(app_.sound()->find_slot(key));
            ASSERT_NE(loaded, nullptr) << key;
            EXPECT_EQ(loaded->volume.load(), c.volume) << c.level << " key " << key;
        }
    }
}

TEST_F(GameSound, AMutedGamePlaysNoEffectUntilTheLevelIsRaised) {
    start();
    app_.set_sound_level(0);
    for (std::int32_t key : EFFECT_KEYS) {
        app_.play_effect(key);
    }
    EXPECT_FALSE(any_voice_playing());
    app_.set_sound_level(1);
    app_.play_effect(shell::SOUND_CLICK);
    // The first effect after the mute lands in voice 0, so the muted calls did not use up any
    // voice. The unknown key that follows must leave voice 1 idle.
    ASSERT_FALSE(voice(0)->finished);
    EXPECT_EQ(voice(0)->volume.load(), 11u);
    app_.play_effect(4);  // no sound has that key
    EXPECT_TRUE(voice(1)->finished);
}

TEST_F(GameSound, TheMusicIsHeardAtItsLevelFromItsFirstSample) {
    start();
    // The level is set before there is any music and has to be remembered until it starts. At
    // level 2 that is a volume of 23.
    app_.set_music_level(2);
    app_.start_music();
    ASSERT_EQ(app_.music_voice(), 0);
    EXPECT_EQ(app_.sound()->master_volume.load(), sound::MAX_VOLUME);
    EXPECT_TRUE(app_.sound()->slot(app_.sound()->find_slot(shell::MUSIC_KEY))->loop);
    expect_music_from_its_start(heard_after_change(3), 23);
}

TEST_F(GameSound, MusicLevelZeroKeepsTheMusicRunningSilently) {
    start();
    app_.set_music_level(3);
    app_.start_music();
    EXPECT_EQ(voice(app_.music_voice())->volume.load(), 35u);
    app_.set_music_level(0);
    // Mixing goes on while the level is 0, so buffers still arrive but hold only zeros. This
    // differs from stopping the music, which would end the voice and lose its place.
    Samples silent = heard_after_change(2);
    EXPECT_EQ(silent, Samples(silent.size(), 0));
    EXPECT_FALSE(voice(app_.music_voice())->finished);
    app_.set_music_level(4);  // heard at once
    EXPECT_EQ(voice(app_.music_voice())->volume.load(), 48u);
}

// Only a settings file the game did not write holds such a level; it plays at the nearest one.
TEST_F(GameSound, MusicLevelOutsideZeroToFivePlaysAtTheNearestLevel) {
    start();
    app_.start_music();
    // The music is already playing, so each new level must reach the running voice as well as the
    // stored volume. INT32_MIN is included because negating it or subtracting from it would
    // overflow.
    for (const auto& [level, volume] : {std::pair{7, 64}, {-1, 0}, {6, 64}, {INT32_MIN, 0}}) {
        app_.set_music_level(level);
        EXPECT_EQ(app_.music_volume(), volume) << level;
        EXPECT_EQ(voice(app_.music_voice())->volume.load(), static_cast<std::uint32_t>(volume))
            << level;
    }
}

TEST_F(GameSound, MusicStartedAgainAfterAStopPlaysFromItsBeginning) {
    start();
    app_.set_music_level(5);
    app_.start_music();
    // Playing several buffers first moves the music well past its beginning. Without that, a
    // restart that carried on from the old place would look the same as a fresh one.
    heard_after_change(8);
    app_.stop_music();
    // Stopping also gives up the loaded music, not just its voice, so the next start has to open
    // the file again.
    EXPECT_EQ(app_.sound()->find_slot(shell::MUSIC_KEY), -1);
    EXPECT_FALSE(any_voice_playing());
    app_.start_music();
    expect_music_from_its_start(heard_after_change(2), 64);
}

TEST_F(GameSound, WithoutSoundFilesOrAnAudioDeviceTheGameGoesOnSilently) {
    // The folder is empty in both passes, so the first lacks only the files and the second lacks
    // the device too. Every call must still be accepted, including stopping music that never
    // started.
    for (bool device : {true, false}) {
        test::reset();
        test::wave_out_set_device_count(device ? 1 : 0);
        sound_test::ProgramFolder empty;
        SoundApp app;
        app.open_sound();
        app.load_effects();
        app.set_sound_level(5);
        app.set_music_level(5);
        app.start_music();
        EXPECT_EQ(app.music_voice(), -1) << device;
        for (std::int32_t key : EFFECT_KEYS) {
            EXPECT_EQ(app.sound()->find_slot(key), -1) << device;
            app.play_effect(key);
        }
        app.stop_music();
        app.close_sound();
        EXPECT_EQ(app.sound(), nullptr);
    }
}

// The whole program over the headless backend, its audio played as virtual time passes.
class GameRun : public testkit::SplashOnlyGame {
  protected:
    GameRun() : SplashOnlyGame(400, 20000) {}
    void SetUp() override {
        SplashOnlyGame::SetUp();
        test::wave_out_set_auto(true);
    }

    void add_sound_files() {
        folder_.write("sfx.dat", shipped("sfx.dat"));
        folder_.write("music.dat", shipped("music.dat"));
    }
};

// From the defaults, and from a settings file holding a music level no options page sets, which
// plays at the nearest level.
TEST_F(GameRun, TheMusicPlaysFromTheLoadingFrameUntilTheGameEnds) {
    add_sound_files();
    // This store never reads a file, so its options are the built-in defaults. The second of the
    // four is the music level.
    shell::SettingsStore defaults;
    std::int32_t levels[4] = {};
    defaults.get_options(&levels[0], &levels[1], &levels[2], &levels[3]);
    struct Case {
        const char* what;
        std::int32_t music_level;  // in korvanes.cfg, or -1 for no file
        std::int32_t volume;
    };
    // The case without a settings file has to come first. The folder lasts through both passes,
    // and the second one writes korvanes.cfg into it.
    const Case cases[] = {
        {"no settings file", -1, shell::LEVEL_VOLUMES[levels[1]]},
        {"music level 9", 9, shell::LEVEL_VOLUMES[5]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset clears the state of the pass before, so the module path and the automatic
        // audio are set up again before the game is built.
        test::reset();
        test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.path().c_str());
        test::wave_out_set_auto(true);
        if (c.music_level != -1) {
            Bytes file(shell::SETTINGS_FILE_SIZE, 0);
            for (std::size_t k = 0; k < 4; ++k) {
                const std::int32_t level = k == 1 ? c.music_level : levels[k];
                for (std::size_t b = 0; b < 4; ++b) {
                    // Each option is stored as four bytes, lowest first, so level 9 becomes 9, 0,
                    // 0, 0. Only the music level is changed; the other three keep their defaults.
                    file[shell::OPTIONS_OFFSET + 4 * k + b] =
                        static_cast<std::uint8_t>(static_cast<std::uint32_t>(level) >> (8 * b));
                }
            }
            folder_.write("korvanes.cfg", file);
        }
        test::at_tick(3300, test::close_request());
        {
            // The inner scope destroys the game before the device is examined, so the checks below
            // see the state after a complete shutdown.
            shell::GameApp game(game_config());
            EXPECT_EQ(game.run(), kit::S_OK);
            EXPECT_EQ(game.sound(), nullptr);  // gone with on_destroy
        }
        EXPECT_FALSE(test::wave_out_is_open());
        EXPECT_FALSE(test::wave_out_stalled());
        std::vector<std::string> calls = test::wave_out_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "close");
        // The music begins with a buffer mixed after the loading frame, at the level's volume.
        sound::MemorySound music;
        ASSERT_EQ(music.load_riff(u"music.dat", 0), 0);
        Samples expected(music.sample_count);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expected[i] = static_cast<std::int16_t>((music.samples[i] * c.volume) >> 6);
        }
        Samples heard = test::wave_out_captured_samples();
        ASSERT_GT(heard.size(), 100u * 496u);  // about 3.3 seconds of it
        std::size_t start = 24;                // after the six short first buffers
        // Music can only begin at the start of a buffer, so the search moves by whole buffers of
        // 496 samples: 24, 520 and so on up to 4488. Comparing a full buffer keeps one matching
        // sample from being taken for the start.
        while (start < 10 * 496 &&
               !std::equal(expected.begin(), expected.begin() + 496,
                           heard.begin() + static_cast<std::ptrdiff_t>(start))) {
            start += 496;
        }
        ASSERT_LT(start, 10u * 496u) << "the music did not start in the loading frame";
        // From its first sample on, the music must run to the end of the capture without a gap or
        // repeat. The index into the expected samples does not wrap, so the run has to be shorter
        // than the music.
        for (std::size_t i = 0; start + i < heard.size(); ++i) {
            ASSERT_EQ(heard[start + i], expected[i]) << i;
        }
        for (std::size_t i = 0; i < start; ++i) {
            ASSERT_EQ(heard[i], 0) << i;
        }
    }
}

TEST_F(GameRun, WithoutItsSoundFilesOrAnAudioDeviceTheGameRunsSilently) {
    for (bool device : {true, false}) {
        test::reset();
        test::set_module_path(u"\\Programs\\Korvanes\\Korvanes", folder_.path().c_str());
        test::wave_out_set_device_count(device ? 1 : 0);
        test::wave_out_set_auto(true);
        test::at_tick(3300, test::close_request());
        shell::GameApp game(game_config());
        EXPECT_EQ(game.run(), kit::S_OK) << device;
        // The game must have ended through the close request at tick 3300, not because it hung
        // until the run limit stopped it.
        EXPECT_FALSE(test::run_limit_reached()) << device;
        EXPECT_TRUE(test::boxes().empty()) << device;
        Samples heard = test::wave_out_captured_samples();
        EXPECT_EQ(heard, Samples(heard.size(), 0)) << device;
        // With a device, silence is still mixed and sent out, so zeros are captured. Without one
        // nothing is sent, and the capture is empty.
        EXPECT_EQ(heard.empty(), !device) << device;
    }
}

}  // namespace

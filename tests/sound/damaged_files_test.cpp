// sfx.dat and music.dat cut short or damaged anywhere, as the game meets them at play time:
// the engine starts, the game goes on playing for a long while, the mixer thread never hangs,
// what is missing stays silent and what is whole plays exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/test/test_wave_out.h"
#include "shell/entry.h"
#include "shell/game_app.h"
#include "sound/memory_sound.h"
#include "sound/sound_manager.h"
#include "tests/sound/sound_files.h"

namespace {

namespace test = plat::test;
using sound_test::Bytes;
using Samples = std::vector<std::int16_t>;

constexpr std::size_t BUFFER_SAMPLES = 496;

struct Effect {
    std::int32_t key;
    std::size_t offset;
};
const Effect EFFECTS[] = {{shell::SOUND_REMOVE, 284},
                          {shell::SOUND_BLAST, 2764},
                          {shell::SOUND_SELECT, 10750},
                          {shell::SOUND_CRYSTAL, 13740},
                          {shell::SOUND_CLICK, 35478}};

Bytes shipped(const std::string& name) {
    std::ifstream in(std::string(KORV_VGA_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's sound engine alone, opened and closed as the game does.
class SoundApp : public shell::GameApp {
  public:
    SoundApp() : GameApp(shell::game_config(plat::program_instance())) {}
    ~SoundApp() override { close_sound(); }
    using GameApp::close_sound;
    using GameApp::load_effects;
    using GameApp::open_sound;
    std::int32_t music_voice() const { return music_voice_; }
};

// Plays count buffers; each must come back from the mixer thread in time.
void play(std::size_t count) {
    while (count > 0) {
        const std::size_t played = test::wave_out_complete(count < 6 ? count : 6);
        ASSERT_GT(played, 0u) << "the mixer stopped writing buffers";
        ASSERT_FALSE(test::wave_out_stalled()) << "the mixer thread hangs";
        count -= played;
    }
}

// What the mixer makes after a change: the buffers queued before it are played first.
Samples heard_after_change(std::size_t buffers) {
    play(6);
    test::wave_out_clear_capture();
    play(buffers);
    return test::wave_out_captured_samples();
}

bool silent(const Samples& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

class DamagedSoundFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        sfx_ = shipped("sfx.dat");
        music_ = shipped("music.dat");
        ASSERT_GT(sfx_.size(), EFFECTS[4].offset);
        folder_.write("sfx.dat", sfx_);
        folder_.write("music.dat", music_);
        for (const Effect& effect : EFFECTS) {
            sound::MemorySound whole;
            ASSERT_EQ(whole.load_riff(u"sfx.dat", static_cast<std::int32_t>(effect.offset)), 0);
            effect_samples_.emplace_back(whole.samples, whole.samples + whole.sample_count);
            effect_ends_.push_back(effect.offset + 8 + testkit::get32(sfx_, effect.offset + 4));
        }
        sound::MemorySound whole;
        ASSERT_EQ(whole.load_riff(u"music.dat", 0), 0);
        music_samples_.assign(whole.samples, whole.samples + whole.sample_count);
        block_align_ = whole.wave_format.block_align;
        samples_per_block_ = whole.samples_per_block;
        // The music's data chunk: the chunks after the RIFF header, end to end.
        for (std::size_t at = 12; at + 8 <= music_.size();
             at += 8 + testkit::get32(music_, at + 4)) {
            if (std::equal(music_.begin() + at, music_.begin() + at + 4, "data")) {
                music_data_ = at + 8;
                break;
            }
        }
        ASSERT_GT(music_data_, 0u);
    }

    // The engine as the game starts it: output, effects, the levels of the options page.
    void start(SoundApp* app) {
        test::reset();
        app->open_sound();
        ASSERT_TRUE(app->sound()->is_open());
        play(6);
        app->load_effects();
        app->set_sound_level(5);
        app->set_music_level(5);
    }

    sound_test::ProgramFolder folder_;
    Bytes sfx_;
    Bytes music_;
    std::vector<Samples> effect_samples_;
    std::vector<std::size_t> effect_ends_;
    Samples music_samples_;
    std::size_t music_data_ = 0;
    std::size_t block_align_ = 0;
    std::size_t samples_per_block_ = 0;
};

TEST_F(DamagedSoundFiles, EffectsCutOffAreSilentAndTheWholeOnesPlayExactly) {
    std::vector<std::size_t> cuts = {0, 1, 283, 284, 300, sfx_.size() - 1, sfx_.size()};
    for (std::size_t end : effect_ends_) {
        cuts.insert(cuts.end(), {end - 1, end, end + 40});
    }
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        cut = std::min(cut, sfx_.size());
        folder_.write("sfx.dat", Bytes(sfx_.begin(), sfx_.begin() + cut));
        SoundApp app;
        start(&app);
        for (std::size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(EFFECTS[k].key);
            const bool whole = effect_ends_[k] <= cut;
            ASSERT_EQ(app.sound()->find_slot(EFFECTS[k].key) >= 0, whole);
            app.play_effect(EFFECTS[k].key);
            const Samples& expected = effect_samples_[k];
            const Samples heard = heard_after_change(expected.size() / BUFFER_SAMPLES + 2);
            if (!whole) {
                ASSERT_TRUE(silent(heard));
                continue;
            }
            for (std::size_t i = 0; i < heard.size(); ++i) {
                ASSERT_EQ(heard[i], i < expected.size() ? expected[i] : 0) << i;
            }
        }
    }
}

TEST_F(DamagedSoundFiles, MusicCutShortPlaysWhatItHoldsThenStaysSilent) {
    const std::size_t blocks = (music_.size() - music_data_) / block_align_;
    const std::size_t cuts[] = {0,
                                10,
                                40,
                                music_data_ - 1,
                                music_data_,
                                music_data_ + 1,
                                music_data_ + block_align_ - 1,
                                music_data_ + block_align_,
                                music_data_ + 3 * block_align_ + 17,
                                music_data_ + 40 * block_align_ + 100,
                                music_data_ + blocks / 2 * block_align_};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        folder_.write("music.dat", Bytes(music_.begin(), music_.begin() + cut));
        SoundApp app;
        start(&app);
        app.start_music();
        const std::size_t held =
            cut >= music_data_ ? (cut - music_data_) / block_align_ * samples_per_block_ : 0;
        ASSERT_LE(held, music_samples_.size());
        // A file that does not reach its data chunk does not open.
        ASSERT_EQ(app.music_voice() >= 0, cut >= music_data_);
        const Samples heard = heard_after_change(held / BUFFER_SAMPLES + 400);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i], i < held ? music_samples_[i] : 0) << i;
        }
        // Back at the menu it opens again, and the game goes on as before.
        app.stop_music();
        app.start_music();
        ASSERT_EQ(app.music_voice() >= 0, cut >= music_data_);
        play(20);
    }
}

TEST_F(DamagedSoundFiles, DamageAnywhereNeverHangsTheMixer) {
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p < 100; p += 4) {
        places.push_back(p);
    }
    for (std::size_t p = 100; p < 2600; p += 499) {
        places.push_back(p);
    }
    for (std::size_t place : places) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            SCOPED_TRACE(testing::Message() << place << " = " << int{value});
            Bytes music = music_;
            music[place] = value;
            Bytes sfx = sfx_;
            for (const Effect& effect : EFFECTS) {
                if (effect.offset + place < sfx.size()) {
                    sfx[effect.offset + place] = value;
                }
            }
            folder_.write("music.dat", music);
            folder_.write("sfx.dat", sfx);
            SoundApp app;
            start(&app);
            app.start_music();
            // Every effect at once, twice, with the music.
            for (int round = 0; round < 2; ++round) {
                for (const Effect& effect : EFFECTS) {
                    app.play_effect(effect.key);
                }
                play(150);
                if (HasFatalFailure()) {
                    return;
                }
            }
            app.stop_music();
            app.start_music();
            play(20);
            app.stop_music();
            // With the music gone and the effects over, the game is silent.
            ASSERT_TRUE(silent(heard_after_change(100)));
            for (const Effect& effect : EFFECTS) {
                if (app.sound()->find_slot(effect.key) < 0) {
                    EXPECT_EQ(app.sound()->play_sound(effect.key), -1);
                }
            }
        }
    }
}

// Ten minutes of play on a music file cut inside its data and effects damaged in their
// headers, the menu left and entered again every half minute: the mixer keeps pace all along,
// and whatever the engine takes it gives back (the sanitizer build checks that at exit).
TEST_F(DamagedSoundFiles, TenMinutesOnDamagedFilesKeepTheMixerRunning) {
    folder_.write("music.dat",
                  Bytes(music_.begin(), music_.begin() + music_data_ + 37 * block_align_ + 5));
    Bytes sfx = sfx_;
    sfx[EFFECTS[1].offset + 34] = 16;  // the blast's bits per sample
    sfx[EFFECTS[3].offset + 32] = 3;   // the crystal's block align, below a block header
    sfx[EFFECTS[3].offset + 33] = 0;
    sfx[EFFECTS[4].offset + 40] = 0;  // the click's coefficient count
    folder_.write("sfx.dat", sfx);
    SoundApp app;
    start(&app);
    constexpr std::size_t TEN_MINUTES = 10 * 60 * 22050 / BUFFER_SAMPLES;
    for (std::size_t buffers = 0; buffers < TEN_MINUTES; buffers += 50) {
        if (buffers % 1350 == 0) {
            app.stop_music();
            app.start_music();
            ASSERT_GE(app.music_voice(), 0);
        }
        for (const Effect& effect : EFFECTS) {
            app.play_effect(effect.key);
        }
        play(50);
        ASSERT_FALSE(HasFatalFailure()) << "after " << buffers << " buffers";
    }
    // The damaged effects are missing, the others were heard all along.
    for (const std::int32_t key : {shell::SOUND_BLAST, shell::SOUND_CRYSTAL, shell::SOUND_CLICK}) {
        EXPECT_EQ(app.sound()->find_slot(key), -1) << key;
    }
    EXPECT_GE(app.sound()->find_slot(shell::SOUND_REMOVE), 0);
    EXPECT_GE(app.sound()->find_slot(shell::SOUND_SELECT), 0);
    app.stop_music();
    play(100);  // the last effects end
    ASSERT_TRUE(silent(heard_after_change(100)));
}

}  // namespace

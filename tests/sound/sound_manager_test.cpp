// Sounds by key: loading, playing, volumes and unloading through the sound manager.
#include <gtest/gtest.h>

#include "platform/test/test_backend.h"
#include "platform/test/test_wave_out.h"
#include "sound/memory_sound.h"
#include "sound/sound_manager.h"
#include "tests/sound/mixer_fixture.h"
#include "tools/assets/sfx/adpcm_encoder.h"

namespace {

using sound::SoundManager;
using sound_test::heard_after_change;
using sound_test::Samples;
namespace fake = plat::test;

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::reset();
        fake::wave_out_reset_fake();
        tone_ = sound_test::test_signal(1500, 9000.0);
        folder_.write("music.dat", sfx::encode_adpcm_image(tone_));
        folder_.write("sfx.dat", sfx::encode_adpcm_image(sound_test::test_signal(700, 5000.0)));
    }

    void open() {
        ASSERT_TRUE(manager_.open_audio(1, 1));
        // Checks that the device can complete six buffers right after opening, the number
        // heard_after_change skips before it captures.
        ASSERT_EQ(fake::wave_out_complete(6), 6u);
    }

    // Declared before manager_ and so destroyed after it: the files outlive the manager that loads
    // them.
    sound_test::ProgramFolder folder_;
    SoundManager manager_;
    Samples tone_;
};

TEST_F(SoundManagerTest, OpenAudioGivesSixteenVoicesOfSixteenBitsAt22050) {
    ASSERT_TRUE(manager_.open_audio(1, 1));
    EXPECT_EQ(fake::wave_out_format().samples_per_second, 22050u);
    EXPECT_EQ(fake::wave_out_format().bits_per_sample, 16);
    EXPECT_EQ(fake::wave_out_format().channels, 1);
    EXPECT_EQ(manager_.voice_count(), sound::GAME_VOICES);
    // 992 bytes are 496 mono samples of 2 bytes, about 22.5 ms at 22050 Hz.
    EXPECT_EQ(manager_.buffer_bytes(), 992u);
}

TEST_F(SoundManagerTest, AKeyAlreadyPresentKeepsItsSound) {
    EXPECT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    const sound::Sound* first = manager_.slot(0);
    // The result is the key, not the slot, so 9 comes back although the second file is not taken;
    // the unchanged pointer and the empty slot 1 show that.
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, 9, 1), 9);
    EXPECT_EQ(manager_.slot(0), first);
    EXPECT_EQ(manager_.slot(1), nullptr);
    EXPECT_EQ(manager_.find_slot(9), 0);
}

TEST_F(SoundManagerTest, AMissingFileLeavesTheKeyAbsentAndSilent) {
    open();
    EXPECT_EQ(manager_.load_sound(u"absent.dat", 0, 9, 0), -1);
    EXPECT_EQ(manager_.find_slot(9), -1);
    EXPECT_EQ(manager_.play_sound(9), -1);
    // The -1 of the failed play_sound can be passed straight on. Neither it nor the absent key 9
    // may touch a voice, so they all stay finished at volume 64.
    manager_.set_voice_volume(-1, 35);
    manager_.set_sound_volume(9, 10);
    manager_.set_sound_loop(9, 1);
    manager_.unload_sound(9);
    for (std::uint32_t v = 0; v < manager_.voice_count(); ++v) {
        EXPECT_EQ(manager_.voice(v)->volume.load(), 64u);
        EXPECT_TRUE(manager_.voice(v)->finished);
    }
    // A later load of the same key tries again.
    EXPECT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
}

TEST_F(SoundManagerTest, SlotsAreTakenLowestFirstAndReusedAfterUnloading) {
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, 5, 1), 5);
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, 1, 1), 1);
    // Slots follow the order of loading, not of the keys: key 5 came first and holds slot 0. Once
    // it is unloaded, key 6 takes slot 0 while key 1 stays in slot 1.
    EXPECT_EQ(manager_.find_slot(5), 0);
    EXPECT_EQ(manager_.find_slot(1), 1);
    manager_.unload_sound(5);
    EXPECT_EQ(manager_.find_slot(5), -1);
    EXPECT_EQ(manager_.slot(0), nullptr);
    EXPECT_EQ(manager_.load_sound(u"music.dat", 0, 6, 0), 6);
    EXPECT_EQ(manager_.find_slot(6), 0);
    // -1 names no sound, even though free entries hold it.
    EXPECT_EQ(manager_.find_slot(-1), -1);
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, -1, 1), -1);
}

TEST_F(SoundManagerTest, UnloadingAPlayingKeyEndsItsVoicesFromTheNextBufferOn) {
    open();
    ASSERT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    // The tone's 1500 samples fill only about three buffers of 496. Without the loop the voice
    // would end by itself while the buffers below play, and the silence after unloading would
    // prove nothing.
    manager_.set_sound_loop(9, 1);
    std::int32_t voice = manager_.play_sound(9);
    ASSERT_EQ(voice, 0);
    Samples playing = heard_after_change(2);
    EXPECT_NE(playing, Samples(playing.size(), 0));
    manager_.unload_sound(9);
    // The voice is marked finished by the unload itself, before another buffer plays. Buffers
    // already queued may still hold the tone, which is why heard_after_change plays six uncaptured
    // ones before the six that must be silent.
    EXPECT_TRUE(manager_.voice(0)->finished);
    Samples after = heard_after_change(6);
    EXPECT_EQ(after, Samples(after.size(), 0));
    EXPECT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    EXPECT_EQ(manager_.play_sound(9), 0);
}

TEST_F(SoundManagerTest, VolumesReachVoicesStartedLaterOrTheVoiceNamed) {
    open();
    ASSERT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    manager_.set_sound_loop(9, 1);
    std::int32_t first = manager_.play_sound(9);
    // A sound's volume counts when a voice starts: the first voice keeps 64, and the second starts
    // at 20.
    manager_.set_sound_volume(9, 20);
    EXPECT_EQ(manager_.voice(static_cast<std::uint32_t>(first))->volume.load(), 64u);
    std::int32_t second = manager_.play_sound(9);
    EXPECT_EQ(manager_.voice(static_cast<std::uint32_t>(second))->volume.load(), 20u);
    // Values above 64 are held at 64, and a negative one also gives 64, not 0.
    const struct {
        std::int32_t given;
        std::uint32_t stored;
    } cases[] = {{100, 64}, {35, 35}, {-5, 64}, {0, 0}};
    for (const auto& c : cases) {
        manager_.set_voice_volume(first, c.given);
        EXPECT_EQ(manager_.voice(static_cast<std::uint32_t>(first))->volume.load(), c.stored);
    }
    manager_.set_voice_volume(16, 10);  // past the table: nothing
    manager_.set_voice_volume(first, 32);
    // Unloading ends both voices, so the samples captured below come only from the voice started
    // after the reload.
    manager_.unload_sound(9);
    ASSERT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    manager_.set_sound_loop(9, 1);
    // The volume of a voice is heard at once: half the samples of the loaded sound.
    std::int32_t voice = manager_.play_sound(9);
    manager_.set_voice_volume(voice, 32);
    Samples heard = heard_after_change(1);
    sound::MemorySound whole;
    ASSERT_EQ(whole.load_riff(u"music.dat", 0), 0);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The shift rounds down where a division would round towards zero: a sample of -3 gives
        // -96 >> 6 = -2, not -1.
        ASSERT_EQ(heard[i], (whole.samples[i] * 32) >> 6) << i;
    }
}

TEST_F(SoundManagerTest, SoundsLoadWhileClosedButOnlyPlayOnceOpen) {
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, 1, 1), 1);
    // A loaded sound gets no voice before open_audio, so play_sound answers -1 as it does for an
    // absent key.
    EXPECT_EQ(manager_.play_sound(1), -1);
    manager_.unload_all_sounds();
    EXPECT_EQ(manager_.find_slot(1), -1);
    open();
    EXPECT_EQ(manager_.load_sound(u"sfx.dat", 0, 1, 1), 1);
    EXPECT_EQ(manager_.load_sound(u"music.dat", 0, 9, 0), 9);
    EXPECT_EQ(manager_.play_sound(1), 0);
    EXPECT_EQ(manager_.play_sound(9), 1);
    manager_.unload_all_sounds();
    EXPECT_EQ(manager_.find_slot(1), -1);
    EXPECT_EQ(manager_.find_slot(9), -1);
    // No buffer has played since the two sounds started, so it is the unload that finished their
    // voices, not the end of their samples.
    EXPECT_TRUE(manager_.voice(0)->finished);
    EXPECT_TRUE(manager_.voice(1)->finished);
}

}  // namespace

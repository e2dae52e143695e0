// The mixer over the headless device: output format, the mixer thread, the arithmetic of the
// mix, the slots and voices, and the order of closing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/test/test_wave_out.h"
#include "sound/memory_sound.h"
#include "sound/streamed_sound.h"
#include "tests/sound/mixer_fixture.h"

namespace {

using sound_test::BUFFER_SAMPLES;
using sound_test::bytes_after_change;
using sound_test::clamp16;
using sound_test::heard_after_change;
using sound_test::MixerFixture;
using sound_test::Samples;
namespace fake = plat::test;

using MixerTest = MixerFixture;

Samples tone(std::size_t length, double amplitude) {
    return sound_test::test_signal(length, amplitude);
}

// A loud square wave; sixteen voices of it clamp wherever it has settled.
Samples loud_tone(std::size_t length) {
    // The sign flips every 50 samples, so index 25 lies in the middle of a positive run and index
    // 75 in the middle of a negative one. The clamping test reads exactly those two positions.
    Samples out(length);
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<std::int16_t>((i / 50) % 2 == 0 ? 16000 : -16000);
    }
    return out;
}

// Copies the tail of a call log, so a test can compare just what was logged after it noted the
// size. first must not exceed the size of calls.
std::vector<std::string> calls_from(const std::vector<std::string>& calls, std::size_t first) {
    return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(first),
                                    calls.end());
}

// Each buffer lasts the same time whatever the rate: 248 samples at 11025 Hz, 496 at 22050 Hz and
// 992 at 44100 Hz are all about 22.5 ms. Sixteen-bit samples double the byte count, so 496 samples
// take 992 bytes.
TEST_F(MixerTest, OpenOutputSizesItsBuffersForEachRateAndSampleSize) {
    const struct {
        std::int32_t rate_index;
        std::uint32_t sixteen_bit;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint32_t buffer_bytes;
    } cases[] = {{0, 1, 11025, 16, 496}, {1, 1, 22050, 16, 992}, {2, 1, 44100, 16, 1984},
                 {0, 0, 11025, 8, 248},  {1, 0, 22050, 8, 496},  {2, 0, 44100, 8, 992}};
    for (const auto& c : cases) {
        // Each case starts from a clean fake, so the format read back belongs to this mixer's own
        // open.
        fake::wave_out_reset_fake();
        sound::Mixer mixer;
        ASSERT_TRUE(mixer.open_output(c.rate_index, c.sixteen_bit, 0, 16)) << c.rate;
        plat::WaveFormat format = fake::wave_out_format();
        EXPECT_EQ(format.format_tag, plat::WAVE_FORMAT_PCM);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.samples_per_second, c.rate);
        EXPECT_EQ(format.bits_per_sample, c.bits);
        EXPECT_EQ(format.block_align, c.bits / 8);
        EXPECT_EQ(format.average_bytes_per_second, c.rate * c.bits / 8);
        EXPECT_EQ(format.extra_size, 0);
        EXPECT_EQ(mixer.buffer_bytes(), c.buffer_bytes) << c.rate << " " << c.bits;
        EXPECT_EQ(mixer.total_bytes(), 6 * c.buffer_bytes);
        EXPECT_EQ(mixer.frame_bytes(), c.bits / 8u);
        EXPECT_EQ(mixer.voice_count(), 16u);
        EXPECT_TRUE(mixer.is_open());
    }
}

// Pausing first keeps the device from running dry while the queue is still being filled. The
// opening buffers are only 8 bytes each, four 16-bit samples, so the first full mix follows almost
// at once.
TEST_F(MixerTest, TheDeviceIsPausedWhileSixShortBuffersQueueThenRestarted) {
    ASSERT_TRUE(mixer_.open_output(1, 1, 0, 16));
    std::vector<std::string> expected = {"open 22050 16 1", "pause"};
    for (int k = 0; k < 6; ++k) {
        expected.push_back("prepare");
        expected.push_back("write 8");
    }
    expected.push_back("restart");
    EXPECT_EQ(fake::wave_out_calls(), expected);
    // Voices begin idle and streamed, which decides what the first in-memory sound has to do when
    // it looks for a voice.
    for (std::uint32_t v = 0; v < 16; ++v) {
        EXPECT_TRUE(mixer_.voice(v)->finished);
        EXPECT_EQ(mixer_.voice(v)->sound_type(), sound::SOUND_STREAMED);
    }
    // Each buffer handed back is mixed at full length and queued again.
    fake::wave_out_clear_calls();
    ASSERT_EQ(fake::wave_out_complete(6), 6u);
    // Six opening buffers of 8 bytes make 48 bytes, and 16-bit silence is zero.
    EXPECT_EQ(fake::wave_out_captured_bytes(), std::vector<std::uint8_t>(48, 0));
    std::vector<std::string> refills;
    for (int k = 0; k < 6; ++k) {
        // A buffer is unprepared before it is prepared again and rewritten, in that order for each
        // one.
        refills.insert(refills.end(), {"unprepare", "prepare", "write 992"});
    }
    EXPECT_EQ(fake::wave_out_calls(), refills);
}

TEST_F(MixerTest, WithoutAUsableDeviceTheOutputFailsAndTheGameGoesOnSilent) {
    const struct {
        const char* what;
        std::uint32_t devices;
        std::uint32_t first_result;
        bool opens;
        std::size_t attempts;
    } cases[] = {
        {"no device at all", 0, plat::WAVE_OK, false, 0},
        {"the only device refuses", 1, plat::WAVE_BAD_FORMAT, false, 1},
        {"the second device opens", 2, plat::WAVE_BAD_DEVICE, true, 2},
    };
    for (const auto& c : cases) {
        fake::wave_out_reset_fake();
        fake::wave_out_set_device_count(c.devices);
        // Only device 0 is given this result. With two devices the mixer has to move on to the
        // next one, which makes two logged attempts.
        fake::wave_out_set_open_result(0, c.first_result);
        sound::Mixer mixer;
        EXPECT_EQ(mixer.open_output(1, 1, 0, 16), c.opens) << c.what;
        std::size_t attempts = 0;
        for (const std::string& call : fake::wave_out_calls()) {
            // rfind with position 0 can match only at the start of the string, so this counts the
            // log entries that begin with "open". Refused attempts are logged too.
            attempts += call.rfind("open", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(attempts, c.attempts) << c.what;
        EXPECT_EQ(mixer.is_open(), c.opens) << c.what;
        EXPECT_EQ(mixer.voice_count(), c.opens ? 16u : 0u) << c.what;
    }
    // A closed mixer still keeps slots, but plays nothing.
    fake::wave_out_set_device_count(0);
    ASSERT_FALSE(mixer_.open_output(1, 1, 0, 16));
    // Loading does not depend on an open output, so the slot is valid even though playing it
    // returns -1.
    std::int32_t slot = load_memory("tone.dat", tone(500, 8000));
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(mixer_.play_slot(slot), -1);
    mixer_.unload_slot(slot);
    EXPECT_EQ(mixer_.slot(slot), nullptr);
}

// A second open is refused and leaves the running output and its sixteen voices alone. A close
// without an open output makes no device call, which lets TearDown close unconditionally.
TEST_F(MixerTest, OpeningTwiceAndClosingWhenClosedChangeNothing) {
    mixer_.close_output();  // never opened
    EXPECT_TRUE(fake::wave_out_calls().empty());
    open();
    EXPECT_FALSE(mixer_.open_output(1, 1, 0, 16));
    EXPECT_EQ(mixer_.voice_count(), 16u);
    mixer_.close_output();
    std::size_t calls = fake::wave_out_calls().size();
    mixer_.close_output();
    EXPECT_EQ(fake::wave_out_calls().size(), calls);
    EXPECT_FALSE(mixer_.is_open());
}

TEST_F(MixerTest, ASoundPlaysFromTheNextMixedBufferAtItsOwnLevel) {
    open();
    std::int32_t slot = load_memory("tone.dat", tone(1500, 12000));
    ASSERT_EQ(mixer_.play_slot(slot), 0);
    Samples heard = heard_after_change(4);
    ASSERT_EQ(heard.size(), 4 * BUFFER_SAMPLES);
    const Samples& samples = decoded(slot);
    // Index 0 is the first sample mixed after play_slot, so the sound must begin exactly on a
    // buffer boundary. Four buffers hold 1984 samples, more than the 1500 of the tone, so the end
    // and the silence after it are checked as well.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], i < samples.size() ? samples[i] : 0) << i;
    }
}

// The gain is (master * volume) >> 6, with the master limited to 64. For 48 and 35 that is 1680 >>
// 6 = 26, the fraction being dropped; a master of 200 counts as 64.
TEST_F(MixerTest, GainIsMasterTimesVolumeInSixtyFourths) {
    open();
    std::int32_t slot = load_memory("tone.dat", tone(2000, 30000));
    const struct {
        std::uint32_t master;
        std::int32_t volume;
        std::int32_t gain;
    } cases[] = {{64, 64, 64}, {64, 32, 32}, {0, 64, 0}, {48, 35, 26}, {64, 0, 0}, {200, 64, 64}};
    for (const auto& c : cases) {
        // The volume has to be set before play_slot, because a voice that is already playing does
        // not follow its slot.
        mixer_.set_slot_volume(slot, c.volume);
        mixer_.master_volume = c.master;
        std::int32_t voice = mixer_.play_slot(slot);
        ASSERT_GE(voice, 0);
        Samples heard = heard_after_change(1);
        const Samples& samples = decoded(slot);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            // The voice adds sample * gain; the sum is shifted back down by 6.
            ASSERT_EQ(heard[i], (samples[i] * c.gain) >> 6)
                << c.master << " " << c.volume << " " << i;
        }
        fake::wave_out_complete(6);  // let the rest of the tone end
        fake::wave_out_complete(6);
    }
}

TEST_F(MixerTest, SixteenVoicesClampInsteadOfWrappingAndASeventeenthIsRefused) {
    open();
    std::int32_t slot = load_memory("loud.dat", loud_tone(5000));
    for (std::int32_t v = 0; v < 16; ++v) {
        ASSERT_EQ(mixer_.play_slot(slot), v);
    }
    // With all sixteen voices busy, the new sound is refused and no playing voice is cut off for
    // it.
    EXPECT_EQ(mixer_.play_slot(slot), -1);
    Samples heard = heard_after_change(2);
    const Samples& samples = decoded(slot);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Sixteen samples of 16000 add up to 256000, far beyond 16 bits. The sum has to be kept
        // wide and limited once at the end; wrapping would flip the sign and be heard as loud
        // noise.
        ASSERT_EQ(heard[i], clamp16(16 * std::int64_t{samples[i]})) << i;
    }
    EXPECT_EQ(heard[25], 32767);
    EXPECT_EQ(heard[75], -32768);
    // By now eight buffers have been mixed, six queued and two captured. That is 3968 of the 5000
    // samples, so the voices must still be playing.
    for (std::uint32_t v = 0; v < 16; ++v) {
        EXPECT_FALSE(mixer_.voice(v)->finished) << v;
    }
}

// Eight-bit PCM is unsigned with its middle at 128. The top byte of the sample plus 128 gives the
// output: 32767 >> 8 is 127 and becomes 255, while -32768 >> 8 is -128 and becomes 0.
TEST_F(MixerTest, EightBitOutputMapsTheFullRangeAroundSilenceAt128) {
    ASSERT_TRUE(mixer_.open_output(1, 0, 0, 16));
    ASSERT_EQ(fake::wave_out_complete(6), 6u);
    EXPECT_EQ(fake::wave_out_captured_bytes(), std::vector<std::uint8_t>(48, 0x80));
    // A block of 32767, -32768 and then silence from the all-zero predictor.
    sound_test::ImageRecipe recipe;
    // An MS ADPCM block header holds the newer of its two starting samples first, but the older
    // one plays first. So 32767, the later argument, is heard at index 0 and -32768 at index 1.
    recipe.data = sound_test::adpcm_block(2, 16, -32768, 32767, {0x00});
    folder_.write("edges.dat", sound_test::build_image(recipe));
    std::int32_t slot = mixer_.load_memory_slot(u"edges.dat", 0);
    ASSERT_GE(mixer_.play_slot(slot), 0);
    std::vector<std::uint8_t> heard = bytes_after_change(1);
    // One byte per sample, so the 496 samples of a buffer take 496 bytes here.
    ASSERT_EQ(heard.size(), 496u);
    EXPECT_EQ(heard[0], 255);
    EXPECT_EQ(heard[1], 0);
    EXPECT_EQ(heard[2], 128);
    EXPECT_EQ(heard[3], 128);
    EXPECT_EQ(heard[495], 128);
}

TEST_F(MixerTest, AVoiceThatEndsMidBufferAddsNothingMoreAndIsIdleAgain) {
    open();
    std::int32_t short_slot = load_memory("short.dat", tone(1000, 9000));
    std::int32_t long_slot = load_memory("long.dat", tone(3000, 7000));
    // Nine buffers, 4464 samples, are mixed before the checks at the end. The long tone has only
    // 3000, so it must loop to be still playing then.
    mixer_.set_slot_loop(long_slot, 1);
    ASSERT_EQ(mixer_.play_slot(short_slot), 0);
    ASSERT_EQ(mixer_.play_slot(long_slot), 1);
    Samples heard = heard_after_change(3);
    const Samples& a = decoded(short_slot);
    const Samples& b = decoded(long_slot);
    ASSERT_EQ(a.size(), 1000u);  // ends 8 samples into the third buffer
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The three captured buffers hold 1488 samples, fewer than the long tone, so b needs no
        // wrap-around. Past the end of a, the short voice must add exactly zero.
        std::int32_t expected = b[i] + (i < a.size() ? a[i] : 0);
        ASSERT_EQ(heard[i], clamp16(expected)) << i;
    }
    EXPECT_TRUE(mixer_.voice(0)->finished);
    EXPECT_FALSE(mixer_.voice(1)->finished);
    // The lowest idle voice of the right class is taken again, which shows that voice 0 was really
    // released.
    EXPECT_EQ(mixer_.play_slot(short_slot), 0);
}

// Rewinding a sound that has no samples yields nothing however often it is done, so the loop flag
// must not keep the voice alive. Both classes are tried because each reaches its end in its own
// way.
TEST_F(MixerTest, ALoopingSoundWithoutSamplesEndsInsteadOfReadingPastItsEnd) {
    open();
    sound_test::ImageRecipe recipe;
    recipe.data = sound_test::Bytes(5, 0);  // less than one block
    folder_.write("empty.dat", sound_test::build_image(recipe));
    // Both loads happen, left to right, before the first pass of the loop. The sounds then take
    // voices 0 and 1.
    for (std::int32_t slot :
         {mixer_.load_memory_slot(u"empty.dat", 0), mixer_.load_streamed_slot(u"empty.dat", 0)}) {
        ASSERT_GE(slot, 0);
        mixer_.set_slot_loop(slot, 1);
        ASSERT_GE(mixer_.play_slot(slot), 0);
    }
    Samples heard = heard_after_change(1);
    EXPECT_EQ(heard, Samples(heard.size(), 0));
    EXPECT_TRUE(mixer_.voice(0)->finished);
    EXPECT_TRUE(mixer_.voice(1)->finished);
}

// A voice object is either in-memory or streamed, so changing the class means replacing the
// object. The pointer comparisons tell reuse from replacement: the same pointer means the object
// was kept.
TEST_F(MixerTest, AnIdleVoiceOfTheSameClassIsReusedBeforeOneOfTheOtherIsReplaced) {
    open();
    std::int32_t effect = load_memory("effect.dat", tone(500, 8000));
    std::int32_t music = load_streamed("music.dat", tone(1500, 8000));
    mixer_.set_slot_loop(music, 1);
    const sound::Sound* first_voice = mixer_.voice(0);
    // Every voice starts streamed: the effect replaces the first one.
    EXPECT_EQ(mixer_.play_slot(effect), 0);
    EXPECT_NE(mixer_.voice(0), first_voice);
    EXPECT_EQ(mixer_.voice(0)->sound_type(), sound::SOUND_IN_MEMORY);
    // Voice 0 is now busy and in-memory, so the music gets the next idle streamed voice. The
    // second effect finds no idle in-memory voice and replaces streamed voice 2.
    EXPECT_EQ(mixer_.play_slot(music), 1);
    EXPECT_EQ(mixer_.play_slot(effect), 2);
    heard_after_change(2);  // both effects end
    ASSERT_TRUE(mixer_.voice(0)->finished);
    ASSERT_TRUE(mixer_.voice(2)->finished);
    // The music takes the first idle streamed voice, not the idle in-memory voice 0.
    const sound::Sound* voice_three = mixer_.voice(3);
    // Voices 0 and 2 are idle but in-memory, and voice 1 is still looping the music, so voice 3 is
    // the first that fits without a replacement.
    EXPECT_EQ(mixer_.play_slot(music), 3);
    EXPECT_EQ(mixer_.voice(3), voice_three);
    // The effect takes the lowest idle in-memory voice.
    const sound::Sound* voice_zero = mixer_.voice(0);
    EXPECT_EQ(mixer_.play_slot(effect), 0);
    EXPECT_EQ(mixer_.voice(0), voice_zero);
}

// Taken as unsigned, -1 becomes 4294967295 and is then capped at 64, so a negative volume means
// full and not silent.
TEST_F(MixerTest, SlotVolumeIsCappedAtFullAndTakenAsUnsigned) {
    open();
    std::int32_t slot = load_memory("tone.dat", tone(500, 8000));
    const struct {
        std::int32_t given;
        std::uint32_t stored;
    } cases[] = {{70, 64}, {-1, 64}, {64, 64}, {20, 20}, {0, 0}};
    for (const auto& c : cases) {
        mixer_.set_slot_volume(slot, c.given);
        EXPECT_EQ(mixer_.slot(slot)->volume.load(), c.stored) << c.given;
    }
    // A voice keeps the volume it started with.
    mixer_.set_slot_volume(slot, 40);
    std::int32_t voice = mixer_.play_slot(slot);
    mixer_.set_slot_volume(slot, 10);
    EXPECT_EQ(mixer_.voice(static_cast<std::uint32_t>(voice))->volume.load(), 40u);
}

TEST_F(MixerTest, UnloadingASlotEndsItsVoicesOnly) {
    open();
    std::int32_t gone = load_memory("gone.dat", tone(2000, 6000));
    std::int32_t kept = load_streamed("kept.dat", tone(2000, 5000));
    mixer_.set_slot_loop(gone, 1);
    mixer_.set_slot_loop(kept, 1);
    ASSERT_EQ(mixer_.play_slot(gone), 0);
    ASSERT_EQ(mixer_.play_slot(kept), 1);
    ASSERT_EQ(mixer_.play_slot(gone), 2);
    heard_after_change(1);
    // The voices are finished as soon as this returns, before another buffer is mixed, because
    // they must not outlive the sound that they play.
    mixer_.unload_slot(gone);
    EXPECT_EQ(mixer_.slot(gone), nullptr);
    EXPECT_TRUE(mixer_.voice(0)->finished);
    EXPECT_FALSE(mixer_.voice(1)->finished);
    EXPECT_TRUE(mixer_.voice(2)->finished);
    // Six buffers queued before the unload still hold both; every one after holds only one.
    Samples heard = heard_after_change(6);
    const Samples& music = decoded(kept);
    // The voice that stays played into seven buffers before these: six after it started and
    // the one that refilled while the first was captured.
    std::size_t played = 7 * BUFFER_SAMPLES;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The start position is 7 * 496 = 3472, and with 2000 samples in the loop heard[0] must be
        // music[1472]. An offset of one buffer would show at once.
        ASSERT_EQ(heard[i], music[(played + i) % music.size()]) << i;
    }
}

TEST_F(MixerTest, AFailedLoadLeavesItsSlotFree) {
    // The 80 failed loads outnumber the 32 slots. If a failure kept its slot, the table would be
    // full before the real loads begin.
    for (int attempt = 0; attempt < 40; ++attempt) {
        EXPECT_EQ(mixer_.load_memory_slot(u"missing.dat", 0), -1);
        EXPECT_EQ(mixer_.load_streamed_slot(u"missing.dat", 0), -1);
    }
    write_sound("tone.dat", tone(500, 8000));
    for (std::int32_t slot = 0; slot < 32; ++slot) {
        EXPECT_EQ(mixer_.load_memory_slot(u"tone.dat", 0), slot);
    }
    EXPECT_EQ(mixer_.load_memory_slot(u"tone.dat", 0), -1);
    // In-memory and streamed sounds share one table, so a full table refuses both kinds.
    EXPECT_EQ(mixer_.load_streamed_slot(u"tone.dat", 0), -1);
}

TEST_F(MixerTest, AStreamedLoopPlaysOnThroughItsEndWithoutAGap) {
    open();
    std::int32_t slot = load_streamed("music.dat", tone(1500, 10000));
    mixer_.set_slot_loop(slot, 1);
    ASSERT_EQ(mixer_.play_slot(slot), 0);
    // Twelve buffers hold 5952 samples, nearly four passes of the 1500-sample loop. Since 1500 is
    // not a multiple of 496, each restart falls inside a buffer, where a gap or a repeated sample
    // would show.
    Samples heard = heard_after_change(12);
    const Samples& music = decoded(slot);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], music[i % music.size()]) << i;
    }
}

TEST_F(MixerTest, ClosingStopsTheThreadBeforeItReleasesTheDevice) {
    open();
    std::int32_t slot = load_streamed("music.dat", tone(1500, 10000));
    mixer_.set_slot_loop(slot, 1);
    mixer_.play_slot(slot);
    heard_after_change(2);
    std::size_t before = fake::wave_out_calls().size();
    mixer_.close_output();
    // The thread was gone when the device handed its buffers back: none reached it, and
    // nothing was written again.
    std::vector<std::string> expected = {"reset"};
    expected.insert(expected.end(), 6, "lost");
    expected.insert(expected.end(), 6, "unprepare");
    expected.push_back("close");
    EXPECT_EQ(calls_from(fake::wave_out_calls(), before), expected);
    EXPECT_FALSE(fake::wave_out_is_open());
    EXPECT_FALSE(mixer_.is_open());
    EXPECT_EQ(mixer_.voice_count(), 0u);
    // Closing empties the slots too, so sounds must be loaded again after the next open.
    EXPECT_EQ(mixer_.slot(slot), nullptr);
}

// The device hands buffers back as fast as it can while sounds start, end and the output
// closes; the sanitizers see any buffer, sound or voice used after it was freed.
TEST_F(MixerTest, ClosingWhileTheDeviceKeepsPlayingIsSafe) {
    open();
    std::int32_t music = load_streamed("music.dat", tone(1500, 10000));
    std::int32_t effect = load_memory("effect.dat", tone(700, 9000));
    mixer_.set_slot_loop(music, 1);
    std::atomic<bool> playing{true};
    // Plays the part of the device on its own thread, one buffer at a time, so refills overlap
    // with the calls made below.
    std::thread device([&playing] {
        while (playing.load()) {
            fake::wave_out_complete(1);
        }
    });
    for (int round = 0; round < 50; ++round) {
        // The results are ignored on purpose. Looping music voices stay busy, so fifty rounds can
        // use up all sixteen voices, and a refusal is acceptable here.
        mixer_.play_slot(music);
        mixer_.play_slot(effect);
        mixer_.master_volume = static_cast<std::uint32_t>(round % 65);
        if (round % 7 == 0) {
            // Frees the effect while its voices may still be in a mix, then loads it again, which
            // may put it in another slot.
            mixer_.unload_slot(effect);
            effect = load_memory("effect.dat", tone(700, 9000));
        }
    }
    // The device thread is still running at this point, and that is the case under test. It is
    // stopped only after the close has returned.
    mixer_.close_output();
    playing = false;
    device.join();
    EXPECT_FALSE(fake::wave_out_stalled());
    EXPECT_FALSE(fake::wave_out_is_open());
}

TEST(MixerThread, WithoutAMixerItEndsAtOnce) {
    // The thread function returns -1 as an unsigned 32-bit value when it gets no mixer, and
    // touches nothing else.
    EXPECT_EQ(sound::Mixer::mixer_thread(nullptr), 0xFFFFFFFFu);
}

}  // namespace

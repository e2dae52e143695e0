// Reading sound images and decoding MS-ADPCM.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/test/test_backend.h"
#include "sound/adpcm.h"
#include "sound/memory_sound.h"
#include "sound/streamed_sound.h"
#include "tests/sound/sound_files.h"
#include "tests/support/handheld_text.h"
#include "tools/assets/sfx/adpcm_encoder.h"

namespace {

using sound::AdpcmChannelState;
using sound::MemorySound;
using sound::StreamedSound;
using sound_test::adpcm_block;
using sound_test::build_image;
using sound_test::Bytes;
using sound_test::ImageRecipe;

// The pointer and count are copied into a vector, so the result stays valid after the sound is
// destroyed and can be compared in one expectation. A sound with no samples gives an empty vector.
std::vector<std::int16_t> samples_of(const sound::Sound& sound) {
    return std::vector<std::int16_t>(sound.samples, sound.samples + sound.sample_count);
}

// Two blocks of four samples: a known header each, and codes that move the samples.
Bytes two_blocks() {
    // A block here is a header of 7 bytes plus one byte of codes, so 8 bytes in all. It gives 4
    // samples: two from the header and one for each half of 0x12.
    Bytes data = adpcm_block(0, 16, 100, 50, {0x12});
    // The two halves of 0xF8 are the codes 15 and 8, which count as signed steps of -1 and -8. The
    // other predictor and delta show that nothing carries over from the first block.
    Bytes second = adpcm_block(1, 20, -7, 9, {0xF8});
    data.insert(data.end(), second.begin(), second.end());
    return data;
}

// One decoding step: the state before it, the code and coefficient pair given to it, then the
// sample it must return and the delta it must leave. In the state, the delta comes second,
// followed by the newest sample and the one before it.
struct NibbleCase {
    const char* what;
    AdpcmChannelState before;
    std::uint32_t code;
    std::int16_t pair[2];
    std::int16_t sample;
    std::uint16_t delta;
};

// The prediction is (sample1 * pair[0] + sample2 * pair[1]) / 256 cut towards zero, plus the
// signed code times delta, clamped to 16 bits. Each code then scales delta by its own factor over
// 256 with a floor of 16: code 7 turns 100 into 100 * 614 / 256 = 239. The 16-bit cut of delta
// comes last, so 40000 * 3 = 120000 leaves 54464.
TEST(AdpcmNibble, FollowsTheStandardStepWithItsRoundingAndLimits) {
    const NibbleCase cases[] = {
        {"code 0 keeps the delta at its floor", {0, 16, 0, 0}, 0, {256, 0}, 0, 16},
        {"code 8 steps 8 deltas down", {0, 100, 1000, 0}, 8, {256, 0}, 200, 300},
        {"code 7 steps 7 deltas up", {0, 100, 1000, 0}, 7, {256, 0}, 1700, 239},
        {"code 15 is -1", {0, 100, 1000, 0}, 15, {256, 0}, 900, 89},
        {"a sum of -300 predicts -1, not -2", {0, 16, -3, 0}, 0, {100, 0}, -1, 16},
        {"a sum of 300 predicts 1", {0, 16, 3, 0}, 0, {100, 0}, 1, 16},
        {"second order prediction", {1, 16, 200, 100}, 0, {512, -256}, 300, 16},
        {"clamped at the top", {1, 2000, 32000, 0}, 7, {512, -256}, 32767, 4796},
        {"clamped at the bottom", {1, 2000, -32000, 0}, 8, {512, -256}, -32768, 6000},
        {"only the low 16 bits of delta remain", {0, 40000, 0, 0}, 8, {256, 0}, -32768, 54464},
        // 2 * 32768 * 32768 is 2^31: in 32 bits the sum wraps to -2^31.
        {"a damaged pair wraps its sum in 32 bits",
         {0, 16, -32768, -32768},
         0,
         {-32768, -32768},
         -32768,
         16},
    };
    // The decoder changes the state it is given, so each case works on a copy. The original is
    // still needed afterwards, because the old sample1 must have moved into sample2 for the next
    // step's prediction.
    for (const NibbleCase& c : cases) {
        AdpcmChannelState state = c.before;
        EXPECT_EQ(sound::decode_adpcm_nibble(state, c.code, c.pair), c.sample) << c.what;
        EXPECT_EQ(state.delta, c.delta) << c.what;
        EXPECT_EQ(state.sample1, c.sample) << c.what;
        EXPECT_EQ(state.sample2, c.before.sample1) << c.what;
    }
}

class SoundFileTest : public ::testing::Test {
  protected:
    // The test framework builds the fixture, folder_ included, before it calls this. The reset
    // therefore runs with the folder already made, and before any test writes a file or loads a
    // sound.
    void SetUp() override { plat::test::reset(); }

    sound_test::ProgramFolder folder_;
};

TEST_F(SoundFileTest, BlockStartsWithSample2ThenSample1ThenHighNibbleFirst) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    folder_.write("s.dat", build_image(recipe));
    MemorySound sound;
    ASSERT_EQ(sound.load_riff(u"s.dat", 0), 0);
    // Block 1: 50, 100, then code 1 (prediction 100 + 16) and code 2 (116 + 2 * 16).
    // Block 2: 9, -7, then code 15 (2 * -7 - 9 = -23, minus 20) and code 8 (2 * -43 + 7 = -79,
    // minus 8 times the delta of 17 that code 15 left).
    EXPECT_EQ(samples_of(sound), (std::vector<std::int16_t>{50, 100, 116, 148, 9, -7, -43, -215}));
    // A loaded sound is a source for voices rather than something being played, so it counts as
    // finished from the start. It owns its samples, unlike a voice assigned from it.
    EXPECT_TRUE(sound.is_source);
    EXPECT_TRUE(sound.finished);
    EXPECT_TRUE(sound.owns_samples);
}

// The sample count comes from the number of complete blocks. With 7 extra bytes the data is 23
// bytes long, and 23 / 8 is still 2 blocks, or 8 samples; the rest is dropped without an error.
TEST_F(SoundFileTest, OnlyWholeBlocksAreDecoded) {
    const struct {
        std::size_t extra_bytes;
        std::uint32_t samples;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}};
    for (const auto& c : cases) {
        ImageRecipe recipe;
        recipe.data = two_blocks();
        recipe.data.resize(recipe.data.size() + c.extra_bytes, 0x77);
        folder_.write("s.dat", build_image(recipe));
        MemorySound sound;
        ASSERT_EQ(sound.load_riff(u"s.dat", 0), 0) << c.extra_bytes;
        EXPECT_EQ(sound.sample_count, c.samples) << c.extra_bytes;
    }
    ImageRecipe short_recipe;
    // Five bytes cannot even hold a block header. The load still succeeds, with no samples,
    // whereas a data chunk of size 0 is refused, so callers must be ready for an empty sound.
    short_recipe.data = Bytes(5, 0);
    folder_.write("short.dat", build_image(short_recipe));
    MemorySound nothing;
    ASSERT_EQ(nothing.load_riff(u"short.dat", 0), 0);
    EXPECT_EQ(nothing.sample_count, 0u);
}

TEST_F(SoundFileTest, ImagesAreFoundAtTheirOffsetAndThroughTheirChunks) {
    ImageRecipe standard;  // fmt of 50 bytes: 80 are read, then 30 stepped back
    standard.before_data = {{"fact", {8, 0, 0, 0}}};
    standard.data = two_blocks();
    ImageRecipe odd_chunk = standard;  // skipped by exactly its size, with no pad byte
    odd_chunk.before_data = {{"junk", {1, 2, 3}}, {"fact", {8, 0, 0, 0}}};
    // A format body longer than the 80 bytes read at once needs the opposite correction: 120 - 80
    // = 40 bytes still have to be stepped over before the next chunk begins.
    ImageRecipe long_fmt = standard;
    long_fmt.fmt_body_bytes = 120;
    // Filler on both sides makes the offset and the chunk sizes matter. Reading from the start of
    // the file would meet 0xEE instead of a header, and reading on to the end of the file would
    // take in the 40 bytes after the image.
    Bytes file(300, 0xEE);
    Bytes image = build_image(standard);
    file.insert(file.end(), image.begin(), image.end());
    file.resize(file.size() + 40, 0xEE);
    folder_.write("at300.dat", file);
    folder_.write("odd.dat", build_image(odd_chunk));
    folder_.write("long.dat", build_image(long_fmt));
    const struct {
        const char16_t* name;
        std::int32_t offset;
    } cases[] = {{u"at300.dat", 300}, {u"odd.dat", 0}, {u"long.dat", 0}};
    for (const auto& c : cases) {
        MemorySound memory;
        ASSERT_EQ(memory.load_riff(c.name, c.offset), 0);
        EXPECT_EQ(samples_of(memory).size(), 8u);
        EXPECT_EQ(memory.samples[0], 50);
        StreamedSound streamed;
        ASSERT_EQ(streamed.open_riff(c.name, c.offset), 0);
        // Two blocks of 8 bytes. The stream keeps the size from the data chunk, not the distance
        // to the end of the file, which is 40 bytes more for the first case.
        EXPECT_EQ(streamed.data_size, 16u);
    }
}

// One way to spoil an image, with what each stage must answer. A stream checks less on opening
// than a full load does, so some of these are refused only on assignment, or not until a refill.
struct BadImage {
    const char* what;
    ImageRecipe recipe;
    std::int32_t open_result;    // of open_riff; load_riff always gives 1
    std::int32_t assign_result;  // of a streamed voice, when it opened
};

std::vector<BadImage> bad_images() {
    std::vector<BadImage> cases;
    // Every case starts from the same valid two-block image, so the one change made to it is the
    // sole cause of the refusal. The data is set before the change runs, which lets a change clear
    // it. By default, a stream that opens is expected to be refused when a voice is assigned.
    auto add = [&cases](const char* what, std::int32_t open_result, auto change,
                        std::int32_t assign_result = 1) {
        ImageRecipe recipe;
        recipe.data = two_blocks();
        change(recipe);
        cases.push_back({what, recipe, open_result, assign_result});
    };
    add("a chunk before fmt", 1, [](ImageRecipe& s) { s.before_fmt = {{"LIST", {0, 0, 0, 0}}}; });
    add("two channels", 1, [](ImageRecipe& s) { s.channels = 2; });
    add("bits per sample 3", 1, [](ImageRecipe& s) { s.bits_per_sample = 3; });
    add("a data size of 0", 1, [](ImageRecipe& s) { s.data.clear(); });
    // A stream plays what the file holds of its data (see StreamedVoiceTest); loading it whole
    // needs every byte.
    add(
        "a data size past the end", 0,
        [](ImageRecipe& s) {
            s.data_size_given = true;
            // The image holds 16 bytes of data, so this is too long by a single byte, the smallest
            // excess a full load has to notice.
            s.data_size = 17;
        },
        0);
    add(
        "a data size of gigabytes", 0,
        [](ImageRecipe& s) {
            s.data_size_given = true;
            // Taken as a signed number this would be -16, so a signed comparison with the bytes
            // left in the file would let it through.
            s.data_size = 0xFFFFFFF0u;
        },
        0);
    add("a fact chunk claiming gigabytes", 1, [](ImageRecipe& s) {
        s.before_data = {{"fact", {0, 0, 0, 0}, 0xFFFFFFF0}};
    });
    // These open (the format is looked at only when a voice plays them) but never load.
    add("PCM", 0, [](ImageRecipe& s) {
        s.format_tag = 1;
        s.bits_per_sample = 16;
    });
    // Assigned, but its first refill ends it.
    add(
        "8-bit ADPCM", 0, [](ImageRecipe& s) { s.bits_per_sample = 8; }, 0);
    // The format has seven standard coefficient pairs, so a table of six is incomplete.
    add("six coefficient pairs", 0, [](ImageRecipe& s) { s.coefficient_count = 6; });
    add("block align 0", 0, [](ImageRecipe& s) { s.block_align = 0; });
    // A mono block header takes 7 bytes: one for the predictor and two each for the delta and the
    // two samples. A block of 6 could not hold it.
    add("block align below a header", 0, [](ImageRecipe& s) { s.block_align = 6; });
    add("an odd count of samples per block", 0, [](ImageRecipe& s) { s.samples_per_block = 5; });
    // The usual block of 8 bytes has one byte after its header, so 2 codes and 2 + 2 = 4 samples.
    // Six samples would need 4 codes and read into the next block.
    add("more codes than the block holds", 0, [](ImageRecipe& s) { s.samples_per_block = 6; });
    add("no samples per block", 0, [](ImageRecipe& s) { s.samples_per_block = 0; });
    return cases;
}

// A failed load must leave the object as if nothing had been opened: no file handle, no encoded
// buffer and no samples. A stream keeps its file exactly when opening succeeded, and only then is
// assigning a voice from it tried.
TEST_F(SoundFileTest, DamagedImagesAreRefusedWithoutHoldingAnything) {
    for (const BadImage& bad : bad_images()) {
        folder_.write("bad.dat", build_image(bad.recipe));
        MemorySound memory;
        EXPECT_EQ(memory.load_riff(u"bad.dat", 0), 1) << bad.what;
        EXPECT_EQ(memory.file, nullptr) << bad.what;
        EXPECT_EQ(memory.encoded, nullptr) << bad.what;
        EXPECT_EQ(memory.sample_count, 0u) << bad.what;
        StreamedSound streamed;
        EXPECT_EQ(streamed.open_riff(u"bad.dat", 0), bad.open_result) << bad.what;
        EXPECT_EQ(streamed.file != nullptr, bad.open_result == 0) << bad.what;
        StreamedSound voice;
        if (bad.open_result == 0) {
            EXPECT_EQ(voice.assign_from(&streamed), bad.assign_result) << bad.what;
        }
    }
}

TEST_F(SoundFileTest, NamesThatCannotBeOpenedFail) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    folder_.write("s.dat", build_image(recipe));
    // The letters alone already number SOUND_PATH_CHARS, before the program folder is put in front
    // of a relative name, so the full path cannot fit.
    std::u16string long_name(sound::SOUND_PATH_CHARS, u'a');
    const struct {
        const char* what;
        std::u16string name;
        std::int32_t offset;
    } cases[] = {
        {"missing file", u"none.dat", 0},
        {"offset before the file", u"s.dat", -20},
        {"offset past the end", u"s.dat", 5000},
        {"a name longer than a path can be", long_name, 0},
    };
    for (const auto& c : cases) {
        MemorySound memory;
        EXPECT_EQ(memory.load_riff(c.name.c_str(), c.offset), 1) << c.what;
        StreamedSound streamed;
        EXPECT_EQ(streamed.open_riff(c.name.c_str(), c.offset), 1) << c.what;
    }
}

// The game plays on without them; a Linux user learns on standard error which sound its files
// could not give, each once: a file that cannot be opened, or an image that is no sound.
TEST_F(SoundFileTest, ASoundThatCannotBeLoadedIsSaidOnce) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    recipe.channels = 2;
    folder_.write("bad.dat", build_image(recipe));
    // Both files are asked for again and again, by both classes, and the missing one at two
    // offsets. That makes four failures for none.dat and six for bad.dat, yet one message each is
    // expected.
    for (int round = 0; round < 2; ++round) {
        for (std::int32_t offset : {0, 300}) {
            MemorySound memory;
            memory.load_riff(u"none.dat", offset);
            StreamedSound streamed;
            streamed.open_riff(u"bad.dat", 0);
        }
        MemorySound memory;
        memory.load_riff(u"bad.dat", 0);
    }
    // This message names no offset, so failures at 0 and at 300 count as the same one. It comes
    // first in the list because none.dat is tried first in each pass.
    const std::string missing =
        folder_.real_path("none.dat") + ": cannot be opened: " + std::strerror(ENOENT);
    const std::string bad =
        folder_.real_path("bad.dat") + ": holds no sound this game can play at offset 0";
    // Each char is widened on its own, which gives the right UTF-16 text as long as the path and
    // the system's message are plain ASCII.
    EXPECT_EQ(plat::test::diagnostics(),
              (std::vector<std::u16string>{std::u16string(missing.begin(), missing.end()),
                                           std::u16string(bad.begin(), bad.end())}));
}

TEST_F(SoundFileTest, FullNamesAreMadeInTheProgramFolder) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    folder_.write("sfx.dat", build_image(recipe));
    StreamedSound sound;
    ASSERT_EQ(sound.open_riff(u"sfx.dat", 0), 0);
    EXPECT_EQ(std::u16string(sound.path), u"\\game\\sfx.dat");
    const std::u16string absolute = testkit::handheld_path(folder_.real_path("sfx.dat"));
    // The same object is opened a second time, so its stored path has to be replaced. A name that
    // is already absolute is kept as given, without the program folder in front.
    ASSERT_EQ(sound.open_riff(absolute.c_str(), 0), 0);
    EXPECT_EQ(std::u16string(sound.path), absolute);
}

TEST_F(SoundFileTest, ABlockNamingAnUnknownPredictorIsSilent) {
    ImageRecipe recipe;
    // The standard pairs are numbered 0 to 6, so predictor 7 has no coefficients. The whole block
    // becomes zeros, even the two samples its header carries, and decoding goes on with the next
    // block at its proper place.
    recipe.data = adpcm_block(7, 16, 1000, 2000, {0x77});
    // With the pair {256, 0} and codes of 0, each prediction repeats the sample before it, so 100
    // is held to the end of the block.
    Bytes good = adpcm_block(0, 16, 100, 50, {0x00});
    recipe.data.insert(recipe.data.end(), good.begin(), good.end());
    folder_.write("s.dat", build_image(recipe));
    MemorySound sound;
    ASSERT_EQ(sound.load_riff(u"s.dat", 0), 0);
    EXPECT_EQ(samples_of(sound), (std::vector<std::int16_t>{0, 0, 0, 0, 50, 100, 100, 100}));
}

TEST_F(SoundFileTest, EncodedSoundDecodesCloseToWhatWasEncoded) {
    std::vector<std::int16_t> signal = sound_test::test_signal(22050, 20000.0);
    folder_.write("tone.dat", sfx::encode_adpcm_image(signal));
    MemorySound sound;
    ASSERT_EQ(sound.load_riff(u"tone.dat", 0), 0);
    // A block of 256 bytes holds 2 + (256 - 7) * 2 = 500 samples. The 22050 samples of the signal
    // need 44.1 blocks, so 45 are written, giving 22500 samples.
    ASSERT_EQ(sound.sample_count, 45u * 500u);  // padded with silence to whole blocks
    // The signal is lengthened with zeros to match the encoder's padding, which puts the last
    // block under the same comparison and keeps both indexes in range.
    signal.resize(sound.sample_count, 0);
    double signal_power = 0.0;
    double error_power = 0.0;
    int worst = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        int error = sound.samples[i] - signal[i];
        worst = std::max(worst, std::abs(error));
        signal_power += static_cast<double>(signal[i]) * signal[i];
        error_power += static_cast<double>(error) * error;
    }
    // 30 decibels means that the error has less than a thousandth of the signal's power. The limit
    // on the worst sample is separate, since one loud click would hardly move that average.
    EXPECT_GT(10.0 * std::log10(signal_power / error_power), 30.0);
    EXPECT_LT(worst, 2500);
    // The block headers carry two samples exactly.
    EXPECT_EQ(sound.samples[500], signal[500]);
    EXPECT_EQ(sound.samples[501], signal[501]);
}

class StreamedVoiceTest : public SoundFileTest {
  protected:
    // Three blocks of 500 samples, then half a block that must never be heard.
    // A claimed_extra beyond the tail makes the data chunk claim more bytes than the file holds.
    void make_music(std::size_t tail_bytes, std::uint32_t claimed_extra = 0) {
        signal_ = sound_test::test_signal(1500, 12000.0);
        Bytes image = sfx::encode_adpcm_image(signal_);
        image.resize(image.size() + tail_bytes, 0x5A);
        // The data chunk's size covers the tail as well.
        std::uint32_t data_size = 3 * 256 + static_cast<std::uint32_t>(tail_bytes);
        // This copy is written before the size is patched, so its data chunk still ends after the
        // third block and the tail lies outside it. Loading it whole gives the reference that
        // every streamed voice is compared with.
        folder_.write("whole.dat", image);
        data_size += claimed_extra;
        testkit::put32(image, 86, data_size);
        folder_.write("music.dat", image);
        MemorySound whole;
        ASSERT_EQ(whole.load_riff(u"whole.dat", 0), 0);
        decoded_ = samples_of(whole);
        // A failed assertion in here leaves only this helper, not the test that called it. The
        // test then goes on and fails at its own checks.
        ASSERT_EQ(decoded_.size(), 1500u);
        ASSERT_EQ(loaded_.open_riff(u"music.dat", 0), 0);
    }

    // What a voice hands out over its refills, up to limit samples.
    std::vector<std::int16_t> play(StreamedSound& voice, std::size_t limit) {
        std::vector<std::int16_t> heard;
        while (heard.size() < limit && voice.refill() == 0) {
            heard.insert(heard.end(), voice.samples, voice.samples + voice.sample_count);
        }
        return heard;
    }

    std::vector<std::int16_t> signal_;
    std::vector<std::int16_t> decoded_;
    StreamedSound loaded_;
};

TEST_F(StreamedVoiceTest, WithoutLoopItEndsAfterTheLastWholeBlock) {
    // A tail of 128 bytes is half of a 256-byte block, so the data chunk covers 3.5 blocks, of
    // which 3 can be played.
    make_music(128);
    StreamedSound voice;
    ASSERT_EQ(voice.assign_from(&loaded_), 0);
    EXPECT_TRUE(voice.finished);  // still idle until the mixer starts it
    EXPECT_FALSE(voice.is_source);
    EXPECT_EQ(voice.sample_count, 0u);
    EXPECT_EQ(play(voice, 100000), decoded_);
}

TEST_F(StreamedVoiceTest, WithLoopItWrapsWithoutAGap) {
    make_music(128);
    // Only the loaded sound's flag is set, and the voice assigned from it afterwards must loop.
    loaded_.loop = true;
    StreamedSound voice;
    ASSERT_EQ(voice.assign_from(&loaded_), 0);
    std::vector<std::int16_t> heard = play(voice, 4 * decoded_.size());
    ASSERT_GE(heard.size(), 4 * decoded_.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The index wraps at 1500, the length of three whole blocks. If the half block were played
        // or left a pause, every sample after the first pass would be out of step.
        ASSERT_EQ(heard[i], decoded_[i % decoded_.size()]) << i;
    }
}

// Going back to the start of such data finds no whole block there either. The refill has to give
// up in that case, or a looping voice would rewind forever without producing a sample.
TEST_F(StreamedVoiceTest, DataShorterThanABlockEndsAtOnceEvenWhenLooping) {
    ImageRecipe recipe;
    recipe.data = Bytes(5, 0);
    folder_.write("short.dat", build_image(recipe));
    for (bool loop : {false, true}) {
        StreamedSound loaded;
        ASSERT_EQ(loaded.open_riff(u"short.dat", 0), 0);
        loaded.loop = loop;
        StreamedSound voice;
        ASSERT_EQ(voice.assign_from(&loaded), 0);
        EXPECT_EQ(voice.refill(), 1) << loop;
    }
}

TEST_F(StreamedVoiceTest, AFileThatShrinksUnderALoopingVoiceEndsIt) {
    make_music(0);
    loaded_.loop = true;
    StreamedSound voice;
    ASSERT_EQ(voice.assign_from(&loaded_), 0);
    ASSERT_EQ(voice.refill(), 0);
    // The data begins at byte 90, just after the size field at 86, so 10 bytes of it are left.
    // That is less than a block, and rewinding cannot help.
    std::filesystem::resize_file(folder_.real_path("music.dat"), 100);
    EXPECT_EQ(voice.refill(), 1);
}

TEST_F(StreamedVoiceTest, AFileShorterThanItsDataChunkPlaysWhatItHoldsThenEnds) {
    // The chunk claims 768 + 128 + 5000 = 5896 bytes while the file holds 896 of them. A full load
    // refuses this; a stream plays the three whole blocks.
    make_music(128, 5000);
    MemorySound whole;
    EXPECT_EQ(whole.load_riff(u"music.dat", 0), 1);
    // Even the looping voice is heard just once, because it runs out of file before it reaches the
    // claimed end of its data. Both voices come from the same loaded sound in turn, so each must
    // begin at the start of the data.
    for (bool loop : {false, true}) {
        loaded_.loop = loop;
        StreamedSound voice;
        ASSERT_EQ(voice.assign_from(&loaded_), 0);
        EXPECT_EQ(play(voice, 100000), decoded_) << loop;
    }
}

TEST_F(StreamedVoiceTest, AnEightBitStreamOpensAndAssignsButNeverPlays) {
    ImageRecipe recipe;
    recipe.bits_per_sample = 8;
    recipe.data = two_blocks();
    folder_.write("s.dat", build_image(recipe));
    StreamedSound loaded;
    ASSERT_EQ(loaded.open_riff(u"s.dat", 0), 0);
    StreamedSound voice;
    ASSERT_EQ(voice.assign_from(&loaded), 0);
    // The sample size is first held against the voice here, so a caller cannot take a successful
    // assignment as proof that anything will be heard.
    EXPECT_EQ(voice.refill(), 1);
}

TEST_F(StreamedVoiceTest, ASecondOpenReleasesTheFirstFile) {
    make_music(0);
    // The leak checker of the sanitizer build sees a first file left open.
    ASSERT_EQ(loaded_.open_riff(u"music.dat", 0), 0);
    EXPECT_NE(loaded_.file, nullptr);
    // Opening again also starts the position over, so nothing of the earlier file's progress is
    // kept.
    EXPECT_EQ(loaded_.data_position, 0u);
}

TEST_F(SoundFileTest, InMemoryVoicesShareTheLoadedSamples) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    folder_.write("s.dat", build_image(recipe));
    auto* loaded = new MemorySound;
    ASSERT_EQ(loaded->load_riff(u"s.dat", 0), 0);
    loaded->volume = 20;
    auto* voice = new MemorySound;
    ASSERT_EQ(voice->assign_from(loaded), 0);
    // The voice points at the same buffer and does not own it, so the loaded sound must outlive
    // its voices. The volume is taken at assignment, which is why it is set before that.
    EXPECT_EQ(voice->samples, loaded->samples);
    EXPECT_FALSE(voice->owns_samples);
    EXPECT_EQ(voice->volume.load(), 20u);
    EXPECT_EQ(voice->refill(), 1);  // no loop: it ends after its last sample
    voice->loop = true;
    // This puts the voice where it stands after its last sample has been mixed. A looping refill
    // then only moves the position back to 0, since all the samples are already in memory.
    voice->position = voice->sample_count;
    EXPECT_EQ(voice->refill(), 0);
    EXPECT_EQ(voice->position, 0u);
    delete voice;
    EXPECT_EQ(loaded->samples[0], 50);  // still there after the voice went
    delete loaded;
}

// assign_from accepts either class, so it has to check what it was given. The two keep their data
// differently, one in a sample buffer and one in an open file, and neither can play from the
// other.
TEST_F(SoundFileTest, VoicesOfTheOtherClassCannotBeAssigned) {
    ImageRecipe recipe;
    recipe.data = two_blocks();
    folder_.write("s.dat", build_image(recipe));
    MemorySound memory;
    ASSERT_EQ(memory.load_riff(u"s.dat", 0), 0);
    StreamedSound streamed;
    ASSERT_EQ(streamed.open_riff(u"s.dat", 0), 0);
    StreamedSound streamed_voice;
    MemorySound memory_voice;
    EXPECT_EQ(streamed_voice.assign_from(&memory), 1);
    EXPECT_EQ(memory_voice.assign_from(&streamed), 1);
}

}  // namespace

// The sfx.dat and music.dat that the build writes beside each program.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "sound/memory_sound.h"
#include "sound/streamed_sound.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// One sound inside sfx.dat, found by a fixed byte offset. Its peak must stay at or below
// loudest_dbfs.
struct Effect {
    const char* name;
    std::int32_t offset;
    std::uint32_t room;   // bytes to the next image; 0 for the last
    double loudest_dbfs;  // the removal sound overlaps itself, so it keeps the most headroom
};

// The rows follow the file, and each offset plus its room gives the next offset: 284 + 2480 =
// 2764. Changing the size of one image moves all those behind it.
const Effect EFFECTS[] = {
    {"removal", 284, 2480, -9.0},    {"blast", 2764, 7986, -3.0}, {"selection", 10750, 2990, -3.0},
    {"crystal", 13740, 21738, -3.0}, {"click", 35478, 0, -3.0},
};

// A file that cannot be opened gives an empty vector, which SetUp checks for.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The RIFF size field is little-endian, sits 4 bytes in and leaves out its own 8-byte header,
// hence the + 8. Bytes A8 09 00 00 give 2472, so the image takes 2480 bytes. The caller must make
// sure that offset + 8 lies inside the file.
std::uint32_t riff_bytes(const Bytes& file, std::size_t offset) {
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        size |= std::uint32_t{file[offset + 4 + i]} << (8 * i);
    }
    return size + 8;
}

// libsndfile reading an image from memory: a decoder that is not ours.
struct MemoryFile {
    // Borrowed, so the image must stay alive until the sound is closed.
    const Bytes* bytes;
    sf_count_t position;
};

sf_count_t memory_length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base =
        whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? file->position : memory_length(user));
    file->position = base + offset;
    return file->position;
}

sf_count_t memory_read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t left = memory_length(user) - file->position;
    // Gives at most what is left, and 0 at or beyond the end, which the library takes as the end
    // of the file.
    sf_count_t taken = count < left ? count : (left > 0 ? left : 0);
    std::memcpy(out, file->bytes->data() + file->position, static_cast<std::size_t>(taken));
    file->position += taken;
    return taken;
}

// The images are only read, but the callback table has a place for a write function.
sf_count_t memory_write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memory_tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

Samples decode_independently(const Bytes& image, int* format) {
    // The order is fixed by the library's struct: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
    MemoryFile file{&image, 0};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sound == nullptr) {
        ADD_FAILURE() << sf_strerror(nullptr);
        return {};
    }
    *format = info.format;
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.samplerate, 22050);
    // With one channel a frame is a single sample, so the frame count sizes the vector directly.
    Samples out(static_cast<std::size_t>(info.frames));
    EXPECT_EQ(sf_read_short(sound, out.data(), info.frames), info.frames);
    sf_close(sound);
    return out;
}

double peak_dbfs(const Samples& samples) {
    // Starting at 1 keeps the logarithm finite: pure silence gives about -90 dBFS. A sample of
    // -32768 is widened to int before abs, so it counts as 32768, which is 0 dBFS.
    int peak = 1;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(int{s}));
    }
    return 20.0 * std::log10(peak / 32768.0);
}

class ShippedSounds : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        plat::test::reset();
        folder_ = GetParam();
        // The loaders are given bare names such as sfx.dat, and this makes them look in the folder
        // under test. TearDown clears it again for the tests that follow.
        plat::test::set_module_path(u"\\game\\Korvanes", folder_.c_str());
        sfx_ = read_file(folder_ + "/sfx.dat");
        music_ = read_file(folder_ + "/music.dat");
        ASSERT_FALSE(sfx_.empty());
        ASSERT_FALSE(music_.empty());
    }
    void TearDown() override { plat::test::set_module_path(nullptr, nullptr); }

    std::string folder_;
    Bytes sfx_;
    Bytes music_;
};

TEST_P(ShippedSounds, EachEffectFitsItsSlotAndDecodesAlikeEverywhere) {
    for (const Effect& effect : EFFECTS) {
        std::size_t offset = static_cast<std::size_t>(effect.offset);
        // Both the tag and the size field are read next, so the whole 8-byte header has to be
        // inside the file first.
        ASSERT_LT(offset + 8, sfx_.size()) << effect.name;
        ASSERT_EQ(std::memcmp(sfx_.data() + offset, "RIFF", 4), 0) << effect.name;
        std::uint32_t bytes = riff_bytes(sfx_, offset);
        if (effect.room != 0) {
            EXPECT_LE(bytes, effect.room) << effect.name;
        } else {
            // The last image has no successor to limit it, so it must end exactly where the file
            // does.
            EXPECT_EQ(offset + bytes, sfx_.size()) << effect.name;
        }
        sound::MemorySound ours;
        ASSERT_EQ(ours.load_riff(u"sfx.dat", effect.offset), 0) << effect.name;
        Bytes image(sfx_.begin() + static_cast<std::ptrdiff_t>(offset),
                    sfx_.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
        int format = 0;
        Samples theirs = decode_independently(image, &format);
        EXPECT_EQ(format & SF_FORMAT_SUBMASK, SF_FORMAT_MS_ADPCM) << effect.name;
        // ADPCM decoding is integer arithmetic, so two correct decoders agree on every sample and
        // no tolerance is needed.
        EXPECT_EQ(Samples(ours.samples, ours.samples + ours.sample_count), theirs) << effect.name;
        EXPECT_LE(peak_dbfs(theirs), effect.loudest_dbfs) << effect.name;
        // The lower limit catches an effect that decodes properly but is almost silent.
        EXPECT_GT(peak_dbfs(theirs), -20.0) << effect.name;
    }
}

TEST_P(ShippedSounds, TheMusicLastsAboutAMinuteAndLoopsOnAWholeBlock) {
    int format = 0;
    Samples theirs = decode_independently(music_, &format);
    EXPECT_EQ(format & SF_FORMAT_SUBMASK, SF_FORMAT_MS_ADPCM);
    // At 22050 samples a second, the two limits stand for 50 and 90 seconds.
    ASSERT_GT(theirs.size(), 50u * 22050u);
    EXPECT_LT(theirs.size(), 90u * 22050u);
    EXPECT_LE(peak_dbfs(theirs), -3.0);
    sound::MemorySound ours;
    ASSERT_EQ(ours.load_riff(u"music.dat", 0), 0);
    ASSERT_EQ(Samples(ours.samples, ours.samples + ours.sample_count), theirs);
    // The streamed voice gives the same samples and runs from the end straight into the start.
    sound::StreamedSound loaded;
    ASSERT_EQ(loaded.open_riff(u"music.dat", 0), 0);
    // A partial block at the end would break the loop, so the data must fill its 256-byte blocks.
    EXPECT_EQ(loaded.data_size % 256, 0u);
    // Set before assign_from, because the voice has to take the loop over from the loaded sound to
    // run past the end.
    loaded.loop = true;
    sound::StreamedSound voice;
    ASSERT_EQ(voice.assign_from(&loaded), 0);
    Samples streamed;
    // Goes 1000 samples past the end. A voice that stopped there would leave this loop early and
    // fail the size check below.
    while (streamed.size() < theirs.size() + 1000 && voice.refill() == 0) {
        streamed.insert(streamed.end(), voice.samples, voice.samples + voice.sample_count);
    }
    ASSERT_GE(streamed.size(), theirs.size() + 1000);
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        ASSERT_EQ(streamed[i], theirs[i % theirs.size()]) << i;
    }
    // No seam: the step from the last sample to the first is no larger than the music's own.
    int largest_step = 0;
    for (std::size_t i = 1; i < theirs.size(); ++i) {
        largest_step = std::max(largest_step, std::abs(theirs[i] - theirs[i - 1]));
    }
    // Half the largest step inside the music is the limit, so the restart cannot be the sharpest
    // jump a listener hears.
    EXPECT_LE(std::abs(theirs.front() - theirs.back()), largest_step / 2);
}

TEST(ShippedSoundFiles, AreTheSameForBothPrograms) {
    EXPECT_EQ(read_file(KORV_VGA_DATA_DIR "/sfx.dat"), read_file(KORV_QVGA_DATA_DIR "/sfx.dat"));
    EXPECT_EQ(read_file(KORV_VGA_DATA_DIR "/music.dat"),
              read_file(KORV_QVGA_DATA_DIR "/music.dat"));
}

// Runs each of the parameterised tests once for each program's data folder.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ShippedSounds,
                         ::testing::Values(KORV_VGA_DATA_DIR, KORV_QVGA_DATA_DIR));

}  // namespace

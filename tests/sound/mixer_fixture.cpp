/*
 * Gives the mixer tests a reset fake wave-out device and turns sample vectors into sound files
 * that the mixer loads. A test calls open() before it expects to hear anything. Both loaders keep
 * a decoded copy by slot, because ADPCM is lossy and the output matches the decoded samples, not
 * the ones passed in.
 */
#include "tests/sound/mixer_fixture.h"

#include "platform/test/test_backend.h"
#include "platform/test/test_wave_out.h"
#include "sound/memory_sound.h"
#include "tests/support/handheld_text.h"
#include "tools/assets/sfx/adpcm_encoder.h"

namespace sound_test {

void MixerFixture::SetUp() {
    plat::test::reset();
    plat::test::wave_out_reset_fake();
}

void MixerFixture::TearDown() {
    mixer_.close_output();
}

void MixerFixture::open(std::int32_t rate_index, std::uint32_t sixteen_bit) {
    ASSERT_TRUE(mixer_.open_output(rate_index, sixteen_bit, 0, 16));
    ASSERT_EQ(plat::test::wave_out_complete(6), 6u);
    // Drops the opening buffers' bytes, so a later capture starts with full-length ones.
    plat::test::wave_out_clear_capture();
}

void MixerFixture::write_sound(const std::string& name, const Samples& samples) {
    folder_.write(name, sfx::encode_adpcm_image(samples));
}

std::int32_t MixerFixture::load_memory(const std::string& name, const Samples& samples) {
    write_sound(name, samples);
    const std::u16string wide_name = testkit::wide(name);
    std::int32_t slot = mixer_.load_memory_slot(wide_name.c_str(), 0);
    if (slot >= 0) {
        const sound::Sound& loaded = *mixer_.slot(slot);
        decoded_[slot].assign(loaded.samples, loaded.samples + loaded.sample_count);
    }
    return slot;
}

std::int32_t MixerFixture::load_streamed(const std::string& name, const Samples& samples) {
    write_sound(name, samples);
    const std::u16string wide_name = testkit::wide(name);
    sound::MemorySound whole;
    // The streamed sound decodes piece by piece, so the same file is also decoded whole here for
    // comparison.
    EXPECT_EQ(whole.load_riff(wide_name.c_str(), 0), 0);
    std::int32_t slot = mixer_.load_streamed_slot(wide_name.c_str(), 0);
    if (slot >= 0) {
        decoded_[slot].assign(whole.samples, whole.samples + whole.sample_count);
    }
    return slot;
}

std::int16_t clamp16(std::int64_t value) {
    // The 64-bit input holds a sum of many voices before it is limited.
    return static_cast<std::int16_t>(value > 32767 ? 32767 : (value < -32768 ? -32768 : value));
}

}  // namespace sound_test

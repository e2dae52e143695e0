// A mixer over the headless wave-out device, with sounds written into a program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/mixer.h"

using sound::Mixer;
using sound::SLOT_COUNT;
#include "tests/sound/sound_files.h"

namespace sound_test {

using Samples = std::vector<std::int16_t>;

class MixerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the output and lets the device hand back its six first, short buffers.
    void open(std::int32_t rate_index = 1, std::uint32_t sixteen_bit = 1);
    // Writes an image of these samples (padded to whole blocks) under name.
    void write_sound(const std::string& name, const Samples& samples);
    // Writes and loads it into a slot; the samples it decodes to are kept by slot.
    std::int32_t load_memory(const std::string& name, const Samples& samples);
    std::int32_t load_streamed(const std::string& name, const Samples& samples);
    // The samples of the slot's sound as decoded in memory.
    const Samples& decoded(std::int32_t slot) { return decoded_[slot]; }

    ProgramFolder folder_;
    Mixer mixer_;
    Samples decoded_[SLOT_COUNT];
};

// Samples per output buffer at 22050 Hz.
constexpr std::size_t BUFFER_SAMPLES = 496;

std::int16_t clamp16(std::int64_t value);

}  // namespace sound_test

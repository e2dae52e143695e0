// Sound images built byte by byte for the tests, and a program folder to keep them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace sound_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh real folder that stands for the program's folder "\game\" while the object lives.
class ProgramFolder {
  public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    void write(const std::string& name, const Bytes& bytes) const;
    std::string real_path(const std::string& name) const;

  private:
    testkit::TempFolder folder_;
};

// One mono block: its header and code bytes.
Bytes adpcm_block(std::uint8_t predictor, std::uint16_t delta, std::int16_t sample1,
                  std::int16_t sample2, const Bytes& codes);

struct Chunk {
    std::string id;
    Bytes body;
    std::int64_t claimed_size = -1;  // the size its header states, when not the body's
};

// What goes into an image; the defaults give a well-formed MS-ADPCM image of blocks of 8
// bytes (4 samples each) with the standard coefficients.
struct ImageRecipe {
    std::uint16_t format_tag = 2;
    std::uint16_t channels = 1;
    std::uint16_t block_align = 8;
    std::uint16_t bits_per_sample = 4;
    std::uint16_t samples_per_block = 4;
    std::uint16_t coefficient_count = 7;
    std::uint32_t fmt_body_bytes = 50;
    std::vector<Chunk> before_fmt;  // chunks that (wrongly) come first
    std::vector<Chunk> before_data;
    Bytes data;
    bool data_size_given = false;  // claim data_size instead of data's real size
    std::uint32_t data_size = 0;
};

Bytes build_image(const ImageRecipe& recipe);

// The standard coefficient pairs, in the order of the fmt chunk.
extern const std::int16_t STANDARD_COEFFICIENTS[7][2];

// A test tone: a few sines and a sweep, samples long, peaking near amplitude.
std::vector<std::int16_t> test_signal(std::size_t samples, double amplitude);

// The headless device plays the buffers already queued (mixed before the latest change) and
// then count more, which are what the mixer made since: their bytes, or their 16-bit samples.
Bytes bytes_after_change(std::size_t count);
std::vector<std::int16_t> heard_after_change(std::size_t count);

}  // namespace sound_test

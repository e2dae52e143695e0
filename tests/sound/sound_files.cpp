/*
 * Builds RIFF/WAVE images byte by byte, makes a tone to encode, and drives the fake wave-out
 * device so that a test can examine what the mixer wrote. build_image turns an ImageRecipe into
 * chunks in file order and adds the RIFF header last, once their total size is known. Recipe
 * fields are written as given, so a test can state wrong ones. The playback helpers share the
 * device's one capture, so each call discards what an earlier one captured.
 */
#include "tests/sound/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"

namespace sound_test {

using testkit::append_le;

const std::int16_t STANDARD_COEFFICIENTS[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                  {240, 0}, {460, -208}, {392, -232}};

namespace {

// Completes at most six buffers at a time, so 14 go as 6, 6 and 2 if each step plays all it asked
// for. A failed ASSERT leaves only this function; its callers carry on.
void play_buffers(std::size_t count) {
    while (count > 0) {
        std::size_t played = plat::test::wave_out_complete(count < 6 ? count : 6);
        ASSERT_GT(played, 0u) << "the mixer stopped writing buffers";
        ASSERT_FALSE(plat::test::wave_out_stalled());
        count -= played;
    }
}

void put_chunk(Bytes& out, const std::string& id, std::uint32_t size, const Bytes& body) {
    out.insert(out.end(), id.begin(), id.end());
    append_le(out, size, 4);
    out.insert(out.end(), body.begin(), body.end());
}

void put_chunk(Bytes& out, const Chunk& chunk) {
    // Any negative claimed_size means the body's real size, while 0 is a real claim: a chunk with
    // a body can state that it is empty.
    std::uint32_t size = chunk.claimed_size >= 0 ? static_cast<std::uint32_t>(chunk.claimed_size)
                                                 : static_cast<std::uint32_t>(chunk.body.size());
    put_chunk(out, chunk.id, size, chunk.body);
}

Bytes fmt_body(const ImageRecipe& recipe) {
    Bytes body;
    append_le(body, recipe.format_tag, 2);
    append_le(body, recipe.channels, 2);
    append_le(body, 22050, 4);
    append_le(body, 11025, 4);
    append_le(body, recipe.block_align, 2);
    append_le(body, recipe.bits_per_sample, 2);
    append_le(body, 32, 2);
    append_le(body, recipe.samples_per_block, 2);
    append_le(body, recipe.coefficient_count, 2);
    for (const auto& pair : STANDARD_COEFFICIENTS) {
        append_le(body, static_cast<std::uint16_t>(pair[0]), 2);
        append_le(body, static_cast<std::uint16_t>(pair[1]), 2);
    }
    // The fields take 22 bytes and the seven pairs 28, which makes the default 50. A smaller
    // fmt_body_bytes cuts off the end and a larger one adds zeros; coefficient_count changes only
    // its own field.
    body.resize(recipe.fmt_body_bytes, 0);
    return body;
}

}  // namespace

ProgramFolder::ProgramFolder() {
    plat::test::set_module_path(u"\\game\\Korvanes", folder_.path().c_str());
}

ProgramFolder::~ProgramFolder() {
    // The destructor body runs before folder_ is destroyed, so the mapping goes first.
    plat::test::set_module_path(nullptr, nullptr);
}

void ProgramFolder::write(const std::string& name, const Bytes& bytes) const {
    folder_.write(name, bytes);
}

std::string ProgramFolder::real_path(const std::string& name) const {
    return folder_.path() + "/" + name;
}

Bytes adpcm_block(std::uint8_t predictor, std::uint16_t delta, std::int16_t sample1,
                  std::int16_t sample2, const Bytes& codes) {
    Bytes block{predictor};
    append_le(block, delta, 2);
    append_le(block, static_cast<std::uint16_t>(sample1), 2);
    append_le(block, static_cast<std::uint16_t>(sample2), 2);
    block.insert(block.end(), codes.begin(), codes.end());
    return block;
}

Bytes build_image(const ImageRecipe& recipe) {
    Bytes chunks;
    for (const Chunk& chunk : recipe.before_fmt) {
        put_chunk(chunks, chunk);
    }
    Bytes fmt = fmt_body(recipe);
    put_chunk(chunks, "fmt ", static_cast<std::uint32_t>(fmt.size()), fmt);
    for (const Chunk& chunk : recipe.before_data) {
        put_chunk(chunks, chunk);
    }
    std::uint32_t data_size =
        recipe.data_size_given ? recipe.data_size : static_cast<std::uint32_t>(recipe.data.size());
    put_chunk(chunks, "data", data_size, recipe.data);
    Bytes image{'R', 'I', 'F', 'F'};
    // The RIFF size counts the four bytes of WAVE and the chunks, but not the eight bytes before
    // them.
    append_le(image, static_cast<std::uint32_t>(chunks.size() + 4), 4);
    image.insert(image.end(), {'W', 'A', 'V', 'E'});
    image.insert(image.end(), chunks.begin(), chunks.end());
    return image;
}

std::vector<std::int16_t> test_signal(std::size_t samples, double amplitude) {
    std::vector<std::int16_t> out(samples);
    const double tau = 6.283185307179586;
    for (std::size_t i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / 22050.0;
        // The phase 200t + 900t² sweeps the frequency as 200 + 1800t Hz. The weights 0.45, 0.25
        // and 0.3 below add up to 1, so amplitude bounds the result and must itself fit in 16
        // bits.
        double sweep = std::sin(tau * (200.0 * t + 900.0 * t * t));
        double value =
            0.45 * std::sin(tau * 440.0 * t) + 0.25 * std::sin(tau * 1330.0 * t) + 0.3 * sweep;
        out[i] = static_cast<std::int16_t>(std::lround(amplitude * value));
    }
    return out;
}

Bytes bytes_after_change(std::size_t count) {
    play_buffers(6);
    // Cleared only after the six queued buffers, or the result would begin with sound mixed before
    // the change.
    plat::test::wave_out_clear_capture();
    play_buffers(count);
    return plat::test::wave_out_captured_bytes();
}

std::vector<std::int16_t> heard_after_change(std::size_t count) {
    bytes_after_change(count);
    return plat::test::wave_out_captured_samples();
}

}  // namespace sound_test

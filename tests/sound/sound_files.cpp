#include "tests/sound/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"

namespace sound_test {

const std::int16_t STANDARD_COEFFICIENTS[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                  {240, 0}, {460, -208}, {392, -232}};

namespace {

void play_buffers(std::size_t count) {
    while (count > 0) {
        std::size_t played = plat::test::wave_out_complete(count < 6 ? count : 6);
        ASSERT_GT(played, 0u) << "the mixer stopped writing buffers";
        ASSERT_FALSE(plat::test::wave_out_stalled());
        count -= played;
    }
}

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put_chunk(Bytes& out, const std::string& id, std::uint32_t size, const Bytes& body) {
    out.insert(out.end(), id.begin(), id.end());
    put32(out, size);
    out.insert(out.end(), body.begin(), body.end());
}

void put_chunk(Bytes& out, const Chunk& chunk) {
    std::uint32_t size = chunk.claimed_size >= 0 ? static_cast<std::uint32_t>(chunk.claimed_size)
                                                 : static_cast<std::uint32_t>(chunk.body.size());
    put_chunk(out, chunk.id, size, chunk.body);
}

Bytes fmt_body(const ImageRecipe& recipe) {
    Bytes body;
    put16(body, recipe.format_tag);
    put16(body, recipe.channels);
    put32(body, 22050);
    put32(body, 11025);
    put16(body, recipe.block_align);
    put16(body, recipe.bits_per_sample);
    put16(body, 32);
    put16(body, recipe.samples_per_block);
    put16(body, recipe.coefficient_count);
    for (const auto& pair : STANDARD_COEFFICIENTS) {
        put16(body, static_cast<std::uint16_t>(pair[0]));
        put16(body, static_cast<std::uint16_t>(pair[1]));
    }
    body.resize(recipe.fmt_body_bytes, 0);
    return body;
}

}  // namespace

ProgramFolder::ProgramFolder() {
    plat::test::set_module_path(u"\\game\\Korvanes", folder_.path().c_str());
}

ProgramFolder::~ProgramFolder() {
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
    put16(block, delta);
    put16(block, static_cast<std::uint16_t>(sample1));
    put16(block, static_cast<std::uint16_t>(sample2));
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
    put32(image, static_cast<std::uint32_t>(chunks.size() + 4));
    image.insert(image.end(), {'W', 'A', 'V', 'E'});
    image.insert(image.end(), chunks.begin(), chunks.end());
    return image;
}

std::vector<std::int16_t> test_signal(std::size_t samples, double amplitude) {
    std::vector<std::int16_t> out(samples);
    const double tau = 6.283185307179586;
    for (std::size_t i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / 22050.0;
        double sweep = std::sin(tau * (200.0 * t + 900.0 * t * t));
        double value =
            0.45 * std::sin(tau * 440.0 * t) + 0.25 * std::sin(tau * 1330.0 * t) + 0.3 * sweep;
        out[i] = static_cast<std::int16_t>(std::lround(amplitude * value));
    }
    return out;
}

Bytes bytes_after_change(std::size_t count) {
    play_buffers(6);
    plat::test::wave_out_clear_capture();
    play_buffers(count);
    return plat::test::wave_out_captured_bytes();
}

std::vector<std::int16_t> heard_after_change(std::size_t count) {
    bytes_after_change(count);
    return plat::test::wave_out_captured_samples();
}

}  // namespace sound_test

// MS-ADPCM decoding beside libsndfile on the same image, and the mixer's cost per output sample.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <time.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "platform/test/test_wave_out.h"
#include "sound/adpcm.h"
#include "sound/mixer.h"
#include "tests/support/temp_folder.h"
#include "tools/assets/sfx/adpcm_encoder.h"

namespace bench {
namespace {

// The seven standard predictor pairs, in 256ths, weighting the last sample and the one before it.
// {512, -256} carries a slope on: after 100 and then 110 it predicts (110 * 512 - 100 * 256) / 256
// = 120.
constexpr std::int16_t COEFFICIENTS[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                             {240, 0}, {460, -208}, {392, -232}};

// Ten seconds of two tones and a little noise, as a sound effect might hold.
std::vector<std::int16_t> signal(std::size_t count) {
    std::vector<std::int16_t> out(count);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = static_cast<double>(i) / 22050.0;
        // The top 12 bits of the noise give 0 to 4095, so -2048 to 2047 once centred. The sum
        // stays within 9000 + 5000 + 2048 = 16048 either way, which fits 16 bits without clipping.
        const double v = 9000.0 * std::sin(2 * M_PI * 440 * t) +
                         5000.0 * std::sin(2 * M_PI * 1250 * t) +
                         static_cast<double>(static_cast<std::int32_t>(noise >> 20) - 2048);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

// Encoded once, on the first call, and shared by the benchmarks. They call it before their timed
// loops, so encoding is never measured and both decoders get the same bytes.
const std::vector<std::uint8_t>& image() {
    static const std::vector<std::uint8_t> bytes = sfx::encode_adpcm_image(signal(220500));
    return bytes;
}

void adpcm_kit(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = image();
    // Whole blocks only: the division drops a partial block at the end, and the output is sized to
    // match.
    const std::size_t blocks = (bytes.size() - sfx::IMAGE_HEADER_BYTES) / sfx::IMAGE_BLOCK_ALIGN;
    std::vector<std::int16_t> out(blocks * sfx::IMAGE_SAMPLES_PER_BLOCK);
    for (auto _ : state) {
        // The state carries over from block to block within a pass, but starts from zero in each
        // pass, so every pass does the same work.
        sound::AdpcmChannelState channel{};
        for (std::size_t b = 0; b < blocks; ++b) {
            sound::decode_adpcm_block(
                bytes.data() + sfx::IMAGE_HEADER_BYTES + b * sfx::IMAGE_BLOCK_ALIGN,
                sfx::IMAGE_SAMPLES_PER_BLOCK, COEFFICIENTS, channel,
                out.data() + b * sfx::IMAGE_SAMPLES_PER_BLOCK);
        }
        // Without these two the compiler could drop the decoding, as nothing reads its output.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

// A file position over bytes it does not own. The callbacks keep `at` between 0 and the size.
struct Memory {
    const std::vector<std::uint8_t>* bytes;
    sf_count_t at;
};

sf_count_t memory_length(void* user) {
    return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size());
}
sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    m->at = whence == SEEK_SET ? offset : (whence == SEEK_CUR ? m->at + offset : size + offset);
    // Clamped at both ends: in 1000 bytes, SEEK_END with -4 gives 996 and SEEK_SET with 1200 gives
    // 1000. memory_read relies on this, as a position past the end would make its count negative.
    m->at = m->at < 0 ? 0 : (m->at > size ? size : m->at);
    return m->at;
}
sf_count_t memory_read(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t left = static_cast<sf_count_t>(m->bytes->size()) - m->at;
    // Near the end the read is short, and at the end it returns 0, which libsndfile takes as the
    // end of the file.
    const sf_count_t n = count < left ? count : left;
    std::memcpy(out, m->bytes->data() + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
}
sf_count_t memory_tell(void* user) {
    return static_cast<Memory*>(user)->at;
}

void adpcm_libsndfile(benchmark::State& state) {
    Memory memory{&image(), 0};
    // The null is the write callback, not needed for a file opened with SFM_READ.
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, nullptr, memory_tell};
    SF_INFO info{};
    // Opened once, outside the loop, so parsing the header is not timed.
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (file == nullptr) {
        state.SkipWithError(sf_strerror(nullptr));
        return;
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(info.frames));
    for (auto _ : state) {
        // Each pass must rewind, or every pass after the first would start at the end and decode
        // nothing.
        sf_seek(file, 0, SEEK_SET);
        benchmark::DoNotOptimize(sf_read_short(file, out.data(), info.frames));
        benchmark::ClobberMemory();
    }
    sf_close(file);
    state.SetItemsProcessed(state.iterations() * info.frames);
}

// CPU time of all the process's threads, so the mixing is counted whichever thread does it.
double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sixteen voices of one looping sound at 22050 Hz, 16-bit, over the headless device: the
// process's CPU time (both threads) per sample mixed.
void mixer_voices(benchmark::State& state) {
    const testkit::TempFolder folder;
    folder.write("voice.wav", image());
    plat::test::reset();
    plat::test::wave_out_reset_fake();
    plat::test::set_module_path(u"\\game\\Korvanes", folder.path().c_str());
    {
        sound::Mixer mixer;
        if (!mixer.open_output(1, 1, 0, 16)) {
            state.SkipWithError("the mixer did not open");
            return;
        }
        plat::test::wave_out_complete(6);
        const std::int32_t slot = mixer.load_memory_slot(u"voice.wav", 0);
        // Looping keeps all the voices sounding: without it the ten-second sound would run out
        // during a long run and later iterations would mix less.
        mixer.set_slot_loop(slot, 1);
        for (int v = 0; v < 16; ++v) {
            mixer.play_slot(slot);
        }
        // Two bytes to a 16-bit sample.
        const std::size_t samples_per_buffer = mixer.buffer_bytes() / 2;
        std::int64_t samples = 0;
        double cpu = 0;
        for (auto _ : state) {
            const double before = process_cpu_seconds();
            samples +=
                static_cast<std::int64_t>(plat::test::wave_out_complete(6) * samples_per_buffer);
            // Cleared each time so that the record does not grow with the number of iterations;
            // its cost falls inside the measured CPU time.
            plat::test::wave_out_clear_capture();
            cpu += process_cpu_seconds() - before;
        }
        state.SetItemsProcessed(samples);
        state.counters["cpu_ns_per_sample"] = samples > 0 ? cpu * 1e9 / samples : 0;
        // CPU seconds per sample times the 22050 samples in a second of sound, as a percentage:
        // 1000 ns a sample would be 2.2% of a core.
        state.counters["core_share_pct"] = samples > 0 ? cpu / samples * 22050 * 100 : 0;
        mixer.close_output();
    }
    plat::test::set_module_path(nullptr, nullptr);
}

}  // namespace

void register_sound_benchmarks() {
    benchmark::RegisterBenchmark("adpcm decoding/kit", adpcm_kit);
    benchmark::RegisterBenchmark("adpcm decoding/libsndfile", adpcm_libsndfile);
    benchmark::RegisterBenchmark("mixer, 16 voices, per output sample/kit", mixer_voices);
}

}  // namespace bench

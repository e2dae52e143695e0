// One sound image as the game meets it: loaded whole, streamed, and played by the mixer over
// the headless device. A streamed sound must play exactly the samples of the same sound loaded
// whole, once and looped, and the mixer must play them as they are.
#include <cstddef>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_wave_out.h"
#include "sound/memory_sound.h"
#include "sound/mixer.h"
#include "sound/streamed_sound.h"

namespace {

using korv_fuzz::check;
using Samples = std::vector<std::int16_t>;

constexpr std::size_t BUFFER_SAMPLES = 496;  // one output buffer at 22050 Hz, 16-bit mono
constexpr std::size_t MAX_HEARD = 24 * BUFFER_SAMPLES;

// Refills the voice until it ends or limit samples have come out; each refill must progress.
Samples stream_out(sound::StreamedSound* voice, std::size_t limit, std::size_t max_refills) {
    Samples out;
    std::size_t refills = 0;
    while (out.size() < limit) {
        check(refills++ <= max_refills, "a streamed sound ends or gives samples at each refill");
        if (voice->refill() != 0) {
            break;
        }
        check(voice->sample_count > 0, "a refill that goes on has samples");
        out.insert(out.end(), voice->samples, voice->samples + voice->sample_count);
    }
    return out;
}

// Plays the slot and listens to what the mixer makes from then on; with expected given, that
// must be those samples and then silence.
void play_and_hear(sound::Mixer* mixer, std::int32_t slot, const Samples* expected_or_null) {
    const Samples none;
    const Samples& expected = expected_or_null != nullptr ? *expected_or_null : none;
    const std::int32_t voice = mixer->play_slot(slot);
    check(voice >= 0 || expected_or_null == nullptr, "a loaded sound finds an idle voice");
    const std::size_t length = expected.size() < MAX_HEARD ? expected.size() : MAX_HEARD;
    const std::size_t buffers = length / BUFFER_SAMPLES + 2;
    // Buffers already queued were mixed before the voice started.
    for (std::size_t played = 0; played < 6;) {
        const std::size_t now = plat::test::wave_out_complete(6 - played);
        check(now > 0 && !plat::test::wave_out_stalled(), "the mixer thread keeps writing");
        played += now;
    }
    plat::test::wave_out_clear_capture();
    for (std::size_t played = 0; played < buffers;) {
        const std::size_t now =
            plat::test::wave_out_complete(buffers - played < 6 ? buffers - played : 6);
        check(now > 0 && !plat::test::wave_out_stalled(), "the mixer thread keeps writing");
        played += now;
    }
    if (expected_or_null == nullptr) {
        return;
    }
    const Samples heard = plat::test::wave_out_captured_samples();
    for (std::size_t i = 0; i < heard.size() && i < length + BUFFER_SAMPLES; ++i) {
        check(heard[i] == (i < expected.size() ? expected[i] : 0),
              "the mixer plays a sound's samples at full volume, then silence");
    }
}

void through_mixer(const Samples& whole, bool whole_loaded) {
    plat::test::wave_out_reset_fake();
    sound::Mixer mixer;
    check(mixer.open_output(1, 1, 0, 4), "the headless output opens");
    for (std::size_t played = 0; played < 6;) {
        played += plat::test::wave_out_complete(6 - played);
    }
    const std::int32_t memory = mixer.load_memory_slot(u"s.dat", 0);
    const std::int32_t streamed = mixer.load_streamed_slot(u"s.dat", 0);
    check((memory >= 0) == whole_loaded, "the mixer loads what a sound loads");
    if (memory >= 0) {
        play_and_hear(&mixer, memory, &whole);
        mixer.unload_slot(memory);  // ends its voice, if the sound is longer than we listened
        check(streamed >= 0, "a sound that loads whole also streams");
        play_and_hear(&mixer, streamed, &whole);
    } else if (streamed >= 0) {
        // What it plays is not known here; looped, it must play on without a hang.
        mixer.set_slot_loop(streamed, 1);
        play_and_hear(&mixer, streamed, nullptr);
    }
    mixer.unload_all_slots();
    mixer.close_output();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korv_fuzz::write_program_file("s.dat", data, size);
    sound::MemorySound whole;
    const std::int32_t loaded = whole.load_riff(u"s.dat", 0);
    check(loaded == sound::SOUND_OK || loaded == sound::SOUND_FAILED ||
              loaded == sound::SOUND_NO_MEMORY,
          "a load succeeds or fails in one of its ways");
    const Samples samples = loaded == sound::SOUND_OK
                                ? Samples(whole.samples, whole.samples + whole.sample_count)
                                : Samples();

    sound::StreamedSound source;
    const std::int32_t opened = source.open_riff(u"s.dat", 0);
    if (loaded == sound::SOUND_OK) {
        check(opened == sound::SOUND_OK, "a sound that loads whole also opens to stream");
    }
    if (opened == sound::SOUND_OK) {
        sound::StreamedSound voice;
        if (voice.assign_from(&source) == sound::SOUND_OK) {
            const std::size_t block = voice.wave_format.block_align;
            const std::size_t max_refills = size / (2 * block) + 3;
            const Samples once = stream_out(&voice, size * 4 + 16, max_refills);
            if (loaded == sound::SOUND_OK) {
                check(once == samples,
                      "a streamed sound plays the samples of the sound loaded whole");
            }
            // Looped, it wraps to its start without a gap.
            sound::StreamedSound looped;
            check(looped.assign_from(&source) == sound::SOUND_OK, "a second voice assigns");
            looped.loop = true;
            const std::size_t limit = 3 * once.size();
            const Samples again = stream_out(&looped, limit, 3 * max_refills + 3);
            if (loaded == sound::SOUND_OK && !samples.empty()) {
                for (std::size_t i = 0; i < again.size() && i < limit; ++i) {
                    check(again[i] == samples[i % samples.size()],
                          "a looped stream repeats the whole sound without a gap");
                }
                check(again.size() >= limit, "a looped stream does not end");
            }
        } else {
            check(loaded != sound::SOUND_OK, "a voice takes a sound that loads whole");
        }
    }
    through_mixer(samples, loaded == sound::SOUND_OK);
    return 0;
}

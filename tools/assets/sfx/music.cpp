#include "tools/assets/sfx/music.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

constexpr double SECONDS_PER_BEAT = 60.0 / MUSIC_BEATS_PER_MINUTE;

struct Note {
    double beat;    // from the start of the piece
    double length;  // in beats
    int pitch;      // MIDI note number
    double velocity;
};

struct Chord {
    int pad[3];    // close voicing around middle D
    int bass;      // root in the second octave
    int arpeggio;  // where the broken chord starts
    bool minor;
};

enum ChordName { D, Bm, G, A, Fsm, Em };

constexpr Chord CHORDS[] = {
    {{62, 66, 69}, 38, 50, false},  // D
    {{62, 66, 71}, 47, 47, true},   // Bm
    {{62, 67, 71}, 43, 55, false},  // G
    {{61, 64, 69}, 45, 57, false},  // A
    {{61, 66, 69}, 42, 54, true},   // F#m
    {{64, 67, 71}, 40, 52, true},   // Em
};

// I-vi-IV-V twice, a turn through the relative minor, a lift on the dominant, and home.
constexpr ChordName BARS[MUSIC_BARS] = {D, Bm, G,  A, D, Fsm, G, A,  Bm, G,
                                        D, A,  Em, G, A, A,   D, Bm, G,  A};

// The tune, phrase by phrase; its last notes step up into its first.
constexpr Note MELODY[] = {
    // Bars 1-4.
    {0, 1.5, 78, 0.9},
    {1.5, 0.5, 76, 0.7},
    {2, 1, 74, 0.8},
    {3, 1, 69, 0.7},
    {4, 1.5, 71, 0.85},
    {5.5, 0.5, 73, 0.7},
    {6, 1, 74, 0.8},
    {7, 1, 78, 0.8},
    {8, 2, 79, 0.9},
    {10, 1, 78, 0.8},
    {11, 1, 76, 0.75},
    {12, 3, 76, 0.85},
    {15, 1, 73, 0.7},
    // Bars 5-8.
    {16, 1, 74, 0.85},
    {17, 1, 78, 0.8},
    {18, 1.5, 81, 0.9},
    {19.5, 0.5, 78, 0.7},
    {20, 1.5, 76, 0.85},
    {21.5, 0.5, 73, 0.7},
    {22, 2, 69, 0.8},
    {24, 1, 71, 0.8},
    {25, 1, 74, 0.8},
    {26, 1, 79, 0.9},
    {27, 1, 78, 0.8},
    {28, 2, 76, 0.85},
    {30, 1, 73, 0.75},
    {31, 1, 76, 0.75},
    // Bars 9-12: lower and slower while the broken chords carry the motion.
    {32, 3, 74, 0.8},
    {35, 1, 73, 0.7},
    {36, 2, 71, 0.8},
    {38, 2, 67, 0.75},
    {40, 3, 69, 0.8},
    {43, 1, 66, 0.7},
    {44, 2, 64, 0.75},
    {46, 2, 69, 0.8},
    // Bars 13-16.
    {48, 1, 67, 0.8},
    {49, 1, 71, 0.8},
    {50, 2, 76, 0.9},
    {52, 1, 74, 0.85},
    {53, 1, 71, 0.75},
    {54, 1, 67, 0.75},
    {55, 1, 71, 0.75},
    {56, 2, 73, 0.85},
    {58, 2, 76, 0.9},
    {60, 4, 69, 0.8},
    // Bars 17-20.
    {64, 1.5, 78, 0.9},
    {65.5, 0.5, 76, 0.7},
    {66, 1, 74, 0.8},
    {67, 1, 69, 0.7},
    {68, 1, 71, 0.8},
    {69, 1, 74, 0.8},
    {70, 2, 78, 0.85},
    {72, 1, 79, 0.9},
    {73, 1, 78, 0.8},
    {74, 1, 76, 0.8},
    {75, 1, 74, 0.75},
    {76, 2, 73, 0.8},
    {78, 2, 76, 0.85},
};

// Adds value at a sample index counted from the start of the piece, wrapping past its end so
// that whatever rings on at the end is heard at the start of the next pass.
void add_at(Signal& loop, std::size_t index, double value) {
    loop[index % loop.size()] += value;
}

std::size_t beat_sample(double beat) {
    return samples_in(beat * SECONDS_PER_BEAT);
}

// Held while the note lasts, then let go with the time constant release.
double hold_release(double t, double held, double attack, double release) {
    double rise = t < attack ? t / attack : 1.0;
    return t < held ? rise : rise * std::exp(-(t - held) / release);
}

void render_pad(Signal& loop, const Note& note, double gain) {
    double held = note.length * SECONDS_PER_BEAT;
    double hz = note_hz(note.pitch);
    std::size_t start = beat_sample(note.beat);
    for (std::size_t i = 0; i < samples_in(held + 2.0); ++i) {
        double t = static_cast<double>(i) / RATE;
        double tone = std::sin(TAU * hz * t) + 0.6 * std::sin(TAU * hz * 1.004 * t) +
                      0.6 * std::sin(TAU * hz * 0.996 * t) + 0.15 * std::sin(TAU * 2.0 * hz * t);
        add_at(loop, start + i, gain * note.velocity * tone * hold_release(t, held, 0.6, 0.45));
    }
}

void render_bass(Signal& loop, const Note& note, double gain) {
    double held = note.length * SECONDS_PER_BEAT;
    double hz = note_hz(note.pitch);
    std::size_t start = beat_sample(note.beat);
    for (std::size_t i = 0; i < samples_in(held + 0.5); ++i) {
        double t = static_cast<double>(i) / RATE;
        double tone = std::sin(TAU * hz * t) + 0.3 * std::sin(TAU * 2.0 * hz * t) +
                      0.08 * std::sin(TAU * 3.0 * hz * t);
        double level = hold_release(t, held, 0.01, 0.07) * (0.65 + 0.35 * std::exp(-t / 0.4));
        add_at(loop, start + i, gain * note.velocity * tone * level);
    }
}

// An electric-piano-like tone: frequency modulation that fades, leaving a soft sine.
void render_keys(Signal& loop, const Note& note, double gain) {
    double held = note.length * SECONDS_PER_BEAT;
    double hz = note_hz(note.pitch);
    std::size_t start = beat_sample(note.beat);
    for (std::size_t i = 0; i < samples_in(held + 1.2); ++i) {
        double t = static_cast<double>(i) / RATE;
        double index = 1.4 * std::exp(-t / 0.2) + 0.1;
        double tone = std::sin(TAU * hz * t + index * std::sin(TAU * hz * t));
        double level = attack_decay(t, 0.003, 0.9) * hold_release(t, held, 0.0001, 0.25);
        add_at(loop, start + i, gain * note.velocity * tone * level);
    }
}

// A breathy, rounded lead with a slow vibrato that sets in once the note has settled.
void render_lead(Signal& loop, const Note& note, double gain) {
    double held = note.length * SECONDS_PER_BEAT;
    double hz = note_hz(note.pitch);
    std::size_t start = beat_sample(note.beat);
    Noise breath(static_cast<std::uint32_t>(note.beat * 100.0) + 7u);
    LowPass breath_filter;
    double phase = 0.0;
    for (std::size_t i = 0; i < samples_in(held + 0.6); ++i) {
        double t = static_cast<double>(i) / RATE;
        double depth = t < 0.3 ? 0.0 : 0.004 * std::min((t - 0.3) / 0.4, 1.0);
        phase += TAU * hz * (1.0 + depth * std::sin(TAU * 5.0 * t)) / RATE;
        double tone = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.07 * std::sin(3.0 * phase);
        double air = breath_filter.step(breath.next(), 2.5 * hz) * attack_decay(t, 0.02, 0.12);
        double level = hold_release(t, held * 0.95, 0.045, 0.12);
        add_at(loop, start + i, gain * note.velocity * (tone + 0.5 * air) * level);
    }
}

void render_shaker(Signal& loop, double beat, double level, Noise& noise) {
    std::size_t start = beat_sample(beat);
    LowPass low;
    for (std::size_t i = 0; i < samples_in(0.12); ++i) {
        double t = static_cast<double>(i) / RATE;
        double raw = noise.next();
        add_at(loop, start + i,
               level * (raw - low.step(raw, 5000.0)) * attack_decay(t, 0.004, 0.022));
    }
}

void render_kick(Signal& loop, double beat, double level) {
    std::size_t start = beat_sample(beat);
    double phase = 0.0;
    for (std::size_t i = 0; i < samples_in(0.4); ++i) {
        double t = static_cast<double>(i) / RATE;
        phase += TAU * (45.0 + 50.0 * std::exp(-t / 0.03)) / RATE;
        add_at(loop, start + i, level * std::sin(phase) * attack_decay(t, 0.002, 0.12));
    }
}

void render_harmony(Signal& dry, Signal& send) {
    for (int bar = 0; bar < MUSIC_BARS; ++bar) {
        const Chord& chord = CHORDS[BARS[bar]];
        double first = bar * BEATS_PER_BAR;
        for (int pitch : chord.pad) {
            render_pad(send, Note{first, 4.0, pitch, 1.0}, 0.055);
        }
        render_bass(dry, Note{first, 1.8, chord.bass, 1.0}, 0.30);
        render_bass(dry, Note{first + 2.0, 0.9, chord.bass + 7, 0.8}, 0.30);
        render_bass(dry, Note{first + 3.0, 0.9, chord.bass + 12, 0.7}, 0.30);
        // The broken chords join from the second phrase on.
        if (bar >= 4) {
            const int major[8] = {0, 7, 12, 16, 19, 16, 12, 7};
            const int minor[8] = {0, 7, 12, 15, 19, 15, 12, 7};
            for (int step = 0; step < 8; ++step) {
                int pitch = chord.arpeggio + (chord.minor ? minor[step] : major[step]);
                double accent = step % 2 == 0 ? 1.0 : 0.75;
                render_keys(send, Note{first + 0.5 * step, 0.5, pitch, accent}, 0.085);
            }
        }
    }
}

void render_rhythm(Signal& dry) {
    Noise noise(53);
    for (int bar = 8; bar < MUSIC_BARS; ++bar) {
        double first = bar * BEATS_PER_BAR;
        for (int step = 0; step < 8; ++step) {
            render_shaker(dry, first + 0.5 * step, step % 2 == 1 ? 0.05 : 0.028, noise);
        }
        if (bar >= 12) {
            render_kick(dry, first, 0.32);
            render_kick(dry, first + 2.0, 0.24);
        }
    }
}

// A small room: four feedback combs into two all-passes. It runs over the loop twice and keeps
// the second pass, so the reverberation of the end carries into the start.
Signal reverberate(const Signal& send) {
    const std::size_t comb_lengths[4] = {1117, 1201, 1277, 1361};
    const std::size_t allpass_lengths[2] = {347, 113};
    std::vector<Signal> combs;
    for (std::size_t length : comb_lengths) {
        combs.emplace_back(length, 0.0);
    }
    std::vector<Signal> allpasses;
    for (std::size_t length : allpass_lengths) {
        allpasses.emplace_back(length, 0.0);
    }
    Signal out(send.size(), 0.0);
    std::size_t position = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < send.size(); ++i, ++position) {
            double sum = 0.0;
            for (Signal& comb : combs) {
                double& cell = comb[position % comb.size()];
                sum += cell;
                cell = send[i] + 0.8 * cell;
            }
            double value = 0.25 * sum;
            for (Signal& allpass : allpasses) {
                double& cell = allpass[position % allpass.size()];
                double delayed = cell;
                cell = value + 0.5 * delayed;
                value = delayed - 0.5 * cell;
            }
            out[i] = value;
        }
    }
    return out;
}

}  // namespace

Signal render_music() {
    Signal dry(MUSIC_SAMPLES, 0.0);
    Signal send(MUSIC_SAMPLES, 0.0);
    render_harmony(dry, send);
    for (const Note& note : MELODY) {
        render_lead(send, note, 0.16);
    }
    render_rhythm(dry);
    Signal room = reverberate(send);
    Signal mix(MUSIC_SAMPLES);
    for (std::size_t i = 0; i < MUSIC_SAMPLES; ++i) {
        mix[i] = dry[i] + send[i] + 0.35 * room[i];
    }
    return mix;
}

}  // namespace sfx

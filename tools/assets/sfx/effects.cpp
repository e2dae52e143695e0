/*
 * Synthesises the game's sound effects sample by sample. Each function works out the time t of a
 * sample, adds up tones and filtered noise shaped by attack_decay, and fades the end out. Phases
 * and filters carry over from one sample to the next, so the loops must run in order, with one
 * filter step per sample.
 */
#include "tools/assets/sfx/effects.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

// A struck bell: a sine whose own frequency modulates it, the modulation fading faster than
// the tone, which makes the strike bright and the ring pure.
double bell(double t, double hz, double ratio, double index, double decay) {
    // Lets crystal_sweep ask for notes that haven't begun; without it the exponential below would
    // grow for negative times.
    if (t < 0.0) {
        return 0.0;
    }
    double modulation = index * std::exp(-t / (decay * 0.25));
    return attack_decay(t, 0.002, decay) *
           std::sin(TAU * hz * t + modulation * std::sin(TAU * hz * ratio * t));
}

}  // namespace

Signal removal_tick() {
    Signal out(samples_in(0.14));
    Noise noise(11);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The higher bell is half as loud and dies sooner, so the lower one is left ringing.
        double ring =
            0.7 * bell(t, 2093.0, 2.0, 1.2, 0.035) + 0.35 * bell(t, 3136.0, 1.0, 0.6, 0.022);
        double snap = noise.next() * attack_decay(t, 0.0005, 0.002);
        out[i] = ring + 0.25 * snap;
    }
    fade_out(out, 0.04);
    return out;
}

Signal bomb_blast() {
    Signal out(samples_in(0.62));
    Noise noise(23);
    // Each filter remembers its own past, so the burst and the crackle can't share one.
    LowPass rumble;
    LowPass crackle_filter;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // The thump falls from 110 Hz toward 38 Hz as the air settles.
        double hz = 38.0 + 72.0 * std::exp(-t / 0.09);
        // The phase is summed step by step because hz changes; sin(TAU * hz * t) would bend the
        // pitch wrongly.
        phase += TAU * hz / RATE;
        double thump = std::sin(phase) * attack_decay(t, 0.004, 0.22);
        // Falls from 3450 Hz toward 250 Hz, so the burst starts bright and turns dull.
        double cutoff = 250.0 + 3200.0 * std::exp(-t / 0.07);
        double burst = rumble.step(noise.next(), cutoff) * attack_decay(t, 0.002, 0.16);
        double spark = noise.next();
        // Just the rare noise values beyond 0.985 get through, which makes separate pops instead
        // of a hiss.
        double crackle = crackle_filter.step(std::fabs(spark) > 0.985 ? spark : 0.0, 2500.0) *
                         attack_decay(t, 0.01, 0.12);
        // The parts can add up to more than 1; tanh rounds such peaks off smoothly and keeps them
        // within -1 to 1.
        out[i] = std::tanh(1.6 * (0.9 * thump + 1.4 * burst + 3.0 * crackle));
    }
    fade_out(out, 0.2);
    return out;
}

Signal selection_blip() {
    Signal out(samples_in(0.11));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        // Rises from 660 Hz toward 990 Hz and has reached about 869 Hz after 15 ms.
        double hz = 990.0 - 330.0 * std::exp(-t / 0.015);
        phase += TAU * hz / RATE;
        double body = std::sin(phase) + 0.15 * std::sin(2.0 * phase);
        out[i] = body * attack_decay(t, 0.006, 0.03);
    }
    fade_out(out, 0.03);
    return out;
}

Signal crystal_sweep() {
    // A rising run of the D major pentatonic scale, two octaves and a bit.
    const double notes[] = {74, 76, 78, 81, 83, 86, 88, 90, 93, 95, 98, 100};
    Signal out(samples_in(1.7));
    Noise noise(37);
    LowPass shimmer_low;
    LowPass shimmer_high;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double bells = 0.0;
        for (std::size_t n = 0; n < sizeof notes / sizeof notes[0]; ++n) {
            // Notes start 55 ms apart, the twelfth at 0.605 s, and weaken from 1 to 0.56 on the
            // way up.
            double start = 0.055 * static_cast<double>(n);
            bells += bell(t - start, note_hz(notes[n]), 3.5, 0.8, 0.32) * (1.0 - 0.04 * n);
        }
        // A band of noise whose centre climbs with the run.
        double centre = 1500.0 + 5000.0 * std::min(t / 0.8, 1.0);
        double raw = noise.next();
        // Both filters must get the same noise value, so that what lies below the band cancels.
        // The band runs from 1050 to 1950 Hz at first and from 4550 to 8450 Hz after 0.8 s.
        double band = shimmer_low.step(raw, centre * 1.3) - shimmer_high.step(raw, centre * 0.7);
        double shimmer = band * attack_decay(t, 0.25, 0.35);
        out[i] = 0.5 * bells + 0.6 * shimmer;
    }
    fade_out(out, 0.5);
    return out;
}

Signal menu_click() {
    Signal out(samples_in(0.05));
    Noise noise(41);
    LowPass body;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double raw = noise.next();
        // Noise less its low part leaves the bright edge of the click.
        double edge = (raw - body.step(raw, 1800.0)) * attack_decay(t, 0.0003, 0.0025);
        // The knock outlasts the higher ping, so the click ends on the lower tone.
        double knock = std::sin(TAU * 1250.0 * t) * attack_decay(t, 0.0005, 0.009);
        double ping = std::sin(TAU * 3500.0 * t) * attack_decay(t, 0.0003, 0.004);
        out[i] = 0.8 * edge + 0.7 * knock + 0.35 * ping;
    }
    fade_out(out, 0.015);
    return out;
}

}  // namespace sfx

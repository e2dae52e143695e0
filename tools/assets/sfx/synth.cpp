/*
 * Generators produce one sample per call, while fading and conversion work on a finished signal.
 * Noise and filter carry state between calls, so each sound needs its own instances, stepped once
 * per sample in order.
 */
#include "tools/assets/sfx/synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

double Noise::next() {
    // Unsigned wraparound is the modulus; the shift drops the low bits, which repeat soonest.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
}

double LowPass::step(double input, double cutoff_hz) {
    // For non-negative cutoffs k stays in 0 to 1, so the output can't overshoot; 1000 Hz gives
    // about 0.25.
    double k = 1.0 - std::exp(-TAU * cutoff_hz / RATE);
    value_ += k * (input - value_);
    return value_;
}

double attack_decay(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    // With zero attack this is skipped, avoiding division by zero.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

double note_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::size_t samples_in(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * RATE));
}

void fade_out(Signal& signal, double seconds) {
    std::size_t length = std::min(samples_in(seconds), signal.size());
    std::size_t first = signal.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        // Using i + 1 makes the very last gain zero.
        signal[first + i] *= 0.5 + 0.5 * std::cos(TAU * 0.5 * static_cast<double>(i + 1) /
                                                  static_cast<double>(length));
    }
}

std::vector<std::int16_t> to_pcm(const Signal& signal, double peak_dbfs) {
    double peak = 0.0;
    for (double value : signal) {
        peak = std::max(peak, std::fabs(value));
    }
    // Silence gets scale 0 instead of dividing by zero; peak_dbfs above 0 would exceed 16 bits.
    double scale = peak > 0.0 ? 32767.0 * std::pow(10.0, peak_dbfs / 20.0) / peak : 0.0;
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(signal[i] * scale));
    }
    return pcm;
}

}  // namespace sfx

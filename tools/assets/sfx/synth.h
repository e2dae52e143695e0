// Small building blocks for synthesising the game's sounds: noise, envelopes, filters, notes.
#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

constexpr double RATE = 22050.0;
constexpr double TAU = 6.283185307179586;

using Signal = std::vector<double>;

// Reproducible white noise in -1 .. 1.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next();

  private:
    std::uint32_t state_;
};

// A one-pole low-pass filter; its cutoff may move from sample to sample.
class LowPass {
  public:
    double step(double input, double cutoff_hz);

  private:
    double value_ = 0.0;
};

// Rises linearly over attack seconds, then falls exponentially with the time constant decay.
double attack_decay(double t, double attack, double decay);
// The frequency of a MIDI note number (69 = A 440 Hz).
double note_hz(double note);
// Samples in a stretch of seconds.
std::size_t samples_in(double seconds);

// Fades the last seconds of the signal out along a half cosine, so it ends without a click.
void fade_out(Signal& signal, double seconds);

// Scales the signal so its peak sits at peak_dbfs and converts it to 16-bit samples.
std::vector<std::int16_t> to_pcm(const Signal& signal, double peak_dbfs);

}  // namespace sfx

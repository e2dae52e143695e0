// The game's music: one calm piece in D major at 80 beats a minute, twenty bars long, composed
// as notes and rendered with a few simple instruments so that its end runs into its start.
#pragma once

#include "tools/assets/sfx/synth.h"

namespace sfx {

constexpr double MUSIC_BEATS_PER_MINUTE = 80.0;
constexpr int MUSIC_BARS = 20;
constexpr int BEATS_PER_BAR = 4;
// 60 s exactly: a whole number of 500-sample blocks, so the loop has no partial block.
constexpr std::size_t MUSIC_SAMPLES = 1323000;

Signal render_music();

}  // namespace sfx

// The particle pool's record: stars from removed pieces and rising score numbers.
#pragma once

#include <cstdint>

namespace play {

using ParticleKind = std::int32_t;
constexpr ParticleKind PARTICLE_STAR_SMALL = 1;
constexpr ParticleKind PARTICLE_STAR_MEDIUM = 2;
constexpr ParticleKind PARTICLE_STAR_LARGE = 3;
constexpr ParticleKind PARTICLE_SCORE = 4;

constexpr std::int32_t PARTICLE_POOL_SIZE = 512;

struct Particle {
    std::int32_t x;
    std::int32_t y;
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t age;
    ParticleKind kind;
    std::int32_t value;
};

}  // namespace play

// The particle pool: a fixed array whose live records are always the first particle_count.
#include "play/game_screen.h"

namespace play {

void GameScreen::add_particle(ParticleKind kind, std::int32_t x, std::int32_t y, std::int32_t dx,
                              std::int32_t dy, std::int32_t value) {
    if (particle_count < 0 || particle_count >= PARTICLE_POOL_SIZE) {
        // A full pool drops the newcomer; the live particles run on undisturbed.
        return;
    }
    particles[particle_count] = {x, y, dx, dy, 0, kind, value};
    particle_count += 1;
}

}  // namespace play

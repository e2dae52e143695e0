// The particle pool: a fixed array whose live records are always the first particle_count.
// Stars burst from removed pieces; score numbers rise from the cell that paid them.
#include <cstdio>

#include "layout/screen_layout.h"
#include "play/game_screen.h"
#include "play/random_draws.h"

namespace play {
namespace {

constexpr std::int32_t STAR_LIFE = 30;

bool is_star(ParticleKind kind) {
    return kind >= PARTICLE_STAR_SMALL && kind <= PARTICLE_STAR_LARGE;
}

}  // namespace

void GameScreen::add_particle(ParticleKind kind, std::int32_t x, std::int32_t y, std::int32_t dx,
                              std::int32_t dy, std::int32_t value) {
    if (particle_count < 0 || particle_count >= PARTICLE_POOL_SIZE) {
        // A full pool drops the newcomer; the live particles run on undisturbed.
        return;
    }
    particles[particle_count] = {x, y, dx, dy, 0, kind, value};
    particle_count += 1;
}

void GameScreen::spawn_stars(std::int32_t x, std::int32_t y, std::int32_t n) {
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t i = 0; i < n; ++i) {
        // The three draws are taken at every detail level, so the level never changes what
        // the generator gives the rest of the game.
        const ParticleKind kind = PARTICLE_STAR_SMALL + draw_below(3);
        const std::int32_t dx = l.star_dx[draw_below(6)];
        const std::int32_t dy = l.star_dy[draw_below(3)];
        if (options.detail_level >= 2) {
            add_particle(kind, x * l.cell_size, l.board_top + y * l.cell_size, dx, dy, 0);
        }
    }
}

std::int32_t GameScreen::update_particles(kit::Surface* surface) {
    const layout::ScreenLayout& l = layout::game_layout();
    if (particle_count > PARTICLE_POOL_SIZE) {
        particle_count = PARTICLE_POOL_SIZE;
    }
    for (std::int32_t i = 0; i < particle_count; ++i) {
        Particle& p = particles[i];
        draw_particle(surface, p.kind, p.x, p.y, p.age, p.value);
        p.x += p.dx;
        p.y += p.dy;
        p.age += 1;
        if (is_star(p.kind)) {
            p.dy += l.star_gravity;
            if (p.age >= STAR_LIFE) {
                particle_count -= 1;
                if (particle_count > 0) {
                    particles[i] = particles[particle_count];
                }
            }
        }
        // The record now in slot i may be one just moved there: it is retired by its own age.
        if (i < particle_count && particles[i].kind == PARTICLE_SCORE &&
            particles[i].age >= l.points_life) {
            particle_count -= 1;
            if (particle_count > 0) {
                particles[i] = particles[particle_count];
            }
        }
    }
    return 0;
}

std::int32_t GameScreen::draw_particle(kit::Surface* surface, ParticleKind kind, std::int32_t x,
                                       std::int32_t y, std::int32_t age, std::int32_t value) {
    const layout::ScreenLayout& l = layout::game_layout();
    if (is_star(kind)) {
        if (age < 0 || age >= STAR_LIFE) {
            return 0;
        }
        const std::int32_t size = kind - 1;
        kit::Surface* mask = star_zoom[size][STAR_LIFE - 1 - age];
        kit::Rect source{};
        clip_to_screen(x, y, kit::surface_width(mask), kit::surface_height(mask), source);
        return kit::surface_blit_alpha(surface, x, y, star_images[size], &source, mask, &source, 0,
                                       nullptr);
    }
    if (kind == PARTICLE_SCORE) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
        char16_t text[16];
        std::size_t i = 0;
        for (; digits[i] != '\0'; ++i) {
            text[i] = static_cast<char16_t>(digits[i]);
        }
        text[i] = u'\0';
        return draw_text_blended(image_store, surface, x, y, score_font, text,
                                 (l.points_life - age) * l.points_fade_step);
    }
    return 0;
}

}  // namespace play

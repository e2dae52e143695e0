#include "platform/random.h"

namespace plat {
namespace {

// The C standard's sample generator: portable, so seeded runs reproduce everywhere.
std::uint32_t& state() {
    static std::uint32_t value = 1;
    return value;
}

}  // namespace

void random_seed(std::uint32_t seed) {
    state() = seed;
}

std::int32_t random_next() {
    state() = state() * 1103515245u + 12345u;
    return static_cast<std::int32_t>((state() / 65536u) % 32768u);
}

}  // namespace plat

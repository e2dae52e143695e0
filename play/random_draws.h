// Draws from the platform's one generator, as the play screen takes them.
#pragma once

#include <cstdint>

#include "platform/random.h"
#include "play/board.h"

namespace play {

// The generator's next value mod n: 0 to n - 1.
inline std::int32_t draw_below(std::int32_t n) {
    return plat::random_next() % n;
}

inline std::int32_t draw_colour() {
    return draw_below(COLOUR_COUNT);
}

}  // namespace play

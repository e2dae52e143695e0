// Score arithmetic kept within 32 bits: a damaged saved game may hold any level or score.
#pragma once

#include <cstdint>
#include <limits>

namespace play {

inline std::int32_t saturate_s32(std::int64_t value) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : (value > high ? high : value));
}

inline std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
    return saturate_s32(static_cast<std::int64_t>(a) + b);
}

}  // namespace play

// The one platform random generator; the same sequence in every backend.
#pragma once

#include <cstdint>

namespace plat {

void random_seed(std::uint32_t seed);
// A value from 0 to RANDOM_MAX.
std::int32_t random_next();
constexpr std::int32_t RANDOM_MAX = 32767;

}  // namespace plat

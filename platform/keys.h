// Key codes of the device's eight hardware keys, as key messages carry them.
#pragma once

#include <cstdint>

namespace plat {

constexpr std::uint32_t KEY_CODE_UP = 0x26;
constexpr std::uint32_t KEY_CODE_DOWN = 0x28;
constexpr std::uint32_t KEY_CODE_LEFT = 0x25;
constexpr std::uint32_t KEY_CODE_RIGHT = 0x27;
constexpr std::uint32_t KEY_CODE_START = 0x0D;
constexpr std::uint32_t KEY_CODE_A = 0xC1;
constexpr std::uint32_t KEY_CODE_B = 0xC2;
constexpr std::uint32_t KEY_CODE_C = 0xC3;

}  // namespace plat

// Result codes of the graphics kit and the system.
#pragma once

#include <cstdint>

namespace kit {

using Result = std::int32_t;

constexpr Result code(std::uint32_t value) {
    return static_cast<Result>(value);
}

constexpr Result S_OK = 0;
constexpr Result E_FAIL = code(0x80004005);
constexpr Result E_OUTOFMEMORY = code(0x8007000E);
constexpr Result E_INVALIDARG = code(0x80070057);

constexpr Result FRAME_LATE = code(0x486600F0);  // a success: the frame ran late
constexpr Result IMAGE_UNDECODABLE = code(0xC8660070);
constexpr Result BLIT_OUTSIDE = code(0xC86600E0);
constexpr Result NEEDS_16BIT_DISPLAY = code(0xC8660110);
constexpr Result DISPLAY_DRIVER_MISSING = code(0xC8660120);
constexpr Result DISPLAY_LOST = code(0xC8660150);

inline bool failed(Result result) {
    return result < 0;
}

}  // namespace kit

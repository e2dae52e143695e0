// Basic types of the handheld's system services, as the game code sees them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct Window;  // opaque; owned by the platform
using WindowHandle = Window*;
using InstanceHandle = void*;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wparam,
                               LParam lparam);

// Window messages (the handheld's numbering).
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t MM_WOM_DONE = 0x03BD;  // wave-out buffer played

constexpr std::uint32_t SC_CLOSE = 0xF060;
constexpr std::uint32_t KEY_REPEAT_BIT = 1u << 30;  // lParam of WM_KEYDOWN: key was down

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;

constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// Longest path the platform accepts, in characters including the terminator: Linux paths run
// far longer than the handheld's 260.
constexpr std::size_t MAX_PATH_CHARS = 4096;

struct Message {
    WindowHandle window;  // null for a thread message
    std::uint32_t message;
    WParam wparam;
    LParam lparam;
};

// What WM_CREATE's lParam points at: its first member is the creation parameter.
struct CreateRecord {
    void* create_param;
};

// Stylus points travel in lParam as two signed 16-bit halves.
inline LParam pack_point(int x, int y) {
    return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
inline int point_x(LParam lparam) {
    return static_cast<std::int16_t>(lparam & 0xFFFF);
}
inline int point_y(LParam lparam) {
    return static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
}

}  // namespace plat

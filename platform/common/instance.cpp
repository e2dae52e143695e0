#include "platform/common/instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/wide_text.h"

namespace plat {
namespace {

constexpr char RAISE_REQUEST[] = "raise\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// An abstract socket address: no file to go stale when a program dies.
socklen_t make_address(const std::u16string& class_name, const std::u16string& title,
                       sockaddr_un* address) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over both names and the display
    const std::string text = utf8_from_wide(class_name.c_str()) + '\x1f' +
                             utf8_from_wide(title.c_str()) + '\x1f' + instance_display();
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    const int length = std::snprintf(address->sun_path + 1, sizeof address->sun_path - 1,
                                     "tolva-korvanes.%u.%016llx", static_cast<unsigned>(getuid()),
                                     static_cast<unsigned long long>(hash));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// An abstract name carries no permissions: anyone on the machine may take it or call it, so
// only a program of the same user counts as the game.
bool same_user(int fd) {
    ucred peer = {};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}

// Never blocks: a program whose queue of callers is full is as good as not there.
int connect_to(const std::u16string& class_name, const std::u16string& title) {
    sockaddr_un address;
    const socklen_t length = make_address(class_name, title, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || !same_user(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string instance_display() {
    // SDL tries X11 before Wayland unless told otherwise.
    const std::string driver = environment("SDL_VIDEODRIVER");
    const bool wayland_first = driver.compare(0, 7, "wayland") == 0;
    std::string x_display = environment("DISPLAY");
    if (!x_display.empty() && !wayland_first) {
        // Screens of one X server are one display: ":0" and ":0.1" find each other.
        const std::size_t colon = x_display.rfind(':');
        if (colon != std::string::npos) {
            const std::size_t dot = x_display.find('.', colon);
            if (dot != std::string::npos) {
                x_display.erase(dot);
            }
        }
        return "x11:" + x_display;
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (!wayland.empty() || wayland_first) {
        return "wayland:" + (wayland.empty() ? std::string("wayland-0") : wayland);
    }
    return std::string();
}

int instance_listen(const std::u16string& class_name, const std::u16string& title) {
    sockaddr_un address;
    const socklen_t length = make_address(class_name, title, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void instance_close(int listener) {
    if (listener >= 0) {
        close(listener);
    }
}

bool instance_exists(const std::u16string& class_name, const std::u16string& title) {
    const int fd = connect_to(class_name, title);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

bool instance_request_raise(const std::u16string& class_name, const std::u16string& title) {
    const int fd = connect_to(class_name, title);
    if (fd < 0) {
        return false;
    }
    const ssize_t sent = send(fd, RAISE_REQUEST, sizeof RAISE_REQUEST - 1, MSG_NOSIGNAL);
    close(fd);
    return sent == static_cast<ssize_t>(sizeof RAISE_REQUEST - 1);
}

bool instance_raise_requested(int listener) {
    bool requested = false;
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return requested;  // no more callers waiting
        }
        if (!same_user(fd)) {
            close(fd);  // not heard, and not waited for
            continue;
        }
        // A caller that connected only to look for us sends nothing and closes at once.
        timeval limit = {0, 100000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char request[sizeof RAISE_REQUEST] = {};
        const ssize_t got = recv(fd, request, sizeof request - 1, MSG_WAITALL);
        close(fd);
        if (got == static_cast<ssize_t>(sizeof RAISE_REQUEST - 1) &&
            std::memcmp(request, RAISE_REQUEST, sizeof RAISE_REQUEST - 1) == 0) {
            requested = true;
        }
    }
}

}  // namespace plat

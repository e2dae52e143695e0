// Finding the running program from a second start: the first one listens on a socket named
// from its window's class and title, the user and the display, and answers requests to come
// forward. A start on another display does not see it and opens its own window.
#pragma once

#include <string>

namespace plat {

// The display that SDL will connect to, as it goes into the socket's name: "x11:" and the X
// display without its screen, or "wayland:" and the Wayland display; empty without either.
std::string instance_display();

// Starts listening for the window; -1 when the name is taken or sockets fail.
int instance_listen(const std::u16string& class_name, const std::u16string& title);
void instance_close(int listener);
// True when a program listens under these names.
bool instance_exists(const std::u16string& class_name, const std::u16string& title);
// Asks that program to bring its window forward; false when it cannot be reached.
bool instance_request_raise(const std::u16string& class_name, const std::u16string& title);
// True when a request to come forward arrived since the last call; never blocks for long.
bool instance_raise_requested(int listener);

}  // namespace plat

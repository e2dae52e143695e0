// Finding the running program from a second start: the first one listens on a socket named
// from its window's class and title and the user, and answers requests to come forward.
#pragma once

#include <string>

namespace plat {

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

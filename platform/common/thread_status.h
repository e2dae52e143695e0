// What the backends may ask about the threads that sync.cpp makes.
#pragma once

#include "platform/sync.h"

namespace plat::detail {

// True while the thread exists and its procedure has not returned (or been cancelled).
bool thread_is_running(ThreadId thread);

}  // namespace plat::detail

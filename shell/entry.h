// The program's entry: fills the start-up record and runs the one game application.
#pragma once

#include "kit/results.h"
#include "platform/types.h"

namespace shell {

// Returns the program's exit status: 0, or the failing result code.
kit::Result WinMain(plat::InstanceHandle instance);

}  // namespace shell

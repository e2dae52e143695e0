// The program's entry: fills the start-up record and runs the one game application.
#pragma once

#include "kit/results.h"
#include "platform/types.h"
#include "shell/app_base.h"

namespace shell {

// The start-up record this program runs with.
AppConfig game_config(plat::InstanceHandle instance);

// Returns the program's exit status: 0, or the failing result code (also when the game could
// not start for want of gfx.dat).
kit::Result WinMain(plat::InstanceHandle instance);

}  // namespace shell

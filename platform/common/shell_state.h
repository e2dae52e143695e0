// Shell state both backends keep alike: the screen size and the registered icons.
#pragma once

#include "platform/shell.h"

namespace plat {
namespace shell_state {

void set_screen_size(int width, int height);
// The images registered for an icon id, or null (count 0) when none were.
const IconImage* icon(std::uint32_t resource_id, int* count);
void forget_icons();

}  // namespace shell_state
}  // namespace plat

// The program's icon, resource 101, in three sizes, and the C++ source that registers it.
#pragma once

#include <string>

#include "tools/assets/gfx/image.h"

namespace gfx {

constexpr int ICON_SIZES[] = {16, 32, 64};

Image icon_image(int size);
// A source file defining register_game_icon(), which hands the three pictures to the shell.
std::string icon_source();

}  // namespace gfx

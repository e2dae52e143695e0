// The 480x640 program's layout and build values: linked into that program alone.
#include "layout/layouts.h"

namespace layout {

const ScreenLayout& game_layout() {
    return VGA_LAYOUT;
}
const BuildValues& build_values() {
    return VGA_BUILD;
}

}  // namespace layout

// Linked into the 480x640 program.
#include "layout/layouts.h"

namespace layout {

const ScreenLayout& game_layout() {
    return VGA_LAYOUT;
}
const BuildValues& build_values() {
    return VGA_BUILD;
}

}  // namespace layout

// Linked into the 240x320 program.
#include "layout/layouts.h"

namespace layout {

const ScreenLayout& game_layout() {
    return QVGA_LAYOUT;
}
const BuildValues& build_values() {
    return QVGA_BUILD;
}

}  // namespace layout

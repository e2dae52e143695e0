// The 240x320 program's layout and build values: linked into that program alone.
#include "layout/layouts.h"

namespace layout {

const ScreenLayout& game_layout() {
    return QVGA_LAYOUT;
}
const BuildValues& build_values() {
    return QVGA_BUILD;
}

}  // namespace layout

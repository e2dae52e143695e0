// Linux entry: sets up the platform for this program's screen and runs the game's entry.
#include <cstdio>

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "shell/entry.h"

int main() {
    const layout::ScreenLayout& screen = layout::game_layout();
    plat::startup({screen.screen_width, screen.screen_height, "Korvanes"});
    const kit::Result result = shell::WinMain(nullptr);
    plat::shutdown();
    if (result != 0) {
        std::fprintf(stderr, "Korvanes ended with result 0x%08x\n",
                     static_cast<unsigned>(result));
        return 1;
    }
    return 0;
}

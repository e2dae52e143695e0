// Linux entry: sets up the platform for this program's screen and runs the game's entry.
#include <cstdio>

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "shell/entry.h"

#if defined(KORV_HAS_ICON)
#include "tools/assets/gfx/game_icon.h"
#endif

int main() {
    const layout::ScreenLayout& screen = layout::game_layout();
    plat::startup({screen.screen_width, screen.screen_height, KORV_PROGRAM_NAME});
#if defined(KORV_HAS_ICON)
    register_game_icon();
#endif
    const kit::Result result = shell::WinMain(plat::program_instance());
    plat::shutdown();
    if (result != 0) {
        // The system keeps only 8 bits of an exit status; the whole code goes to the log,
        // unless the program has already said there what went wrong.
        if (!plat::diagnostic_reported()) {
            std::fprintf(stderr, "%s ended with result 0x%08x\n", KORV_PROGRAM_NAME,
                         static_cast<unsigned>(result));
        }
        return 1;
    }
    return 0;
}

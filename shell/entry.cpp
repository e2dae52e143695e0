#include "shell/entry.h"

#include "layout/screen_layout.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "shell/game_app.h"

namespace shell {

AppConfig game_config(plat::InstanceHandle instance) {
    AppConfig config = {};
    config.instance = instance;
    config.title = u"Tolva Korvanes";
    config.frame_rate = 23;
    config.display_flags = layout::build_values().display_flags;
    config.icon_id = 101;
    return config;
}

kit::Result WinMain(plat::InstanceHandle instance) {
    const layout::BuildValues& build = layout::build_values();
    const AppConfig config = game_config(instance);

    char16_t class_name[TEXT_CAPACITY];
    make_class_name(config.title, class_name, TEXT_CAPACITY);
    // A second start only brings the first forward, so it asks nothing of the shell.
    if (plat::find_window(class_name, config.title) == nullptr &&
        !plat::close_programs_until_free(build.free_memory_request)) {
        plat::show_out_of_memory_message();
        return kit::E_FAIL;
    }
    GameApp app(config);
    const kit::Result result = app.run();
    // A failure before the window existed has no box; the text still goes where it can be read.
    if (!app.error_shown() && app.error_text()[0] != 0) {
        plat::report_diagnostic(app.error_text());
    }
    // A start that could not go on ends its loop in order, but it is no success.
    return kit::failed(result) ? result : app.startup_failure();
}

}  // namespace shell

// korvanes.cfg of any content read by the whole game as it starts: the splash, the loading,
// and the first screen with the 480x640 program's own data, closed by the headless backend
// after a few virtual seconds. The game ends cleanly and the file survives it.
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/shell.h"
#include "platform/test/test_backend.h"
#include "shell/entry.h"
#include "shell/settings_store.h"

namespace {

using korv_fuzz::check;

void link_data_files() {
    static const bool linked = [] {
        for (const char* name : {"gfx.dat", "sfx.dat", "music.dat"}) {
            const std::string target = std::string(KORV_VGA_DATA_DIR) + "/" + name;
            const std::string link = korv_fuzz::program_folder() + "/" + name;
            ::unlink(link.c_str());
            check(::symlink(target.c_str(), link.c_str()) == 0, "the data files are at hand");
        }
        return true;
    }();
    (void)linked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    link_data_files();
    korv_fuzz::write_program_file("korvanes.cfg", data, size);
    plat::test::reset();
    plat::test::set_run_limits(40, 8000);
    check(shell::WinMain(plat::program_instance()) == kit::S_OK, "the game starts and ends");
    check(plat::test::run_limit_reached(), "the game ran until the backend closed it");
    const korv_fuzz::Bytes after = korv_fuzz::read_program_file("korvanes.cfg");
    const bool whole = size >= shell::SETTINGS_FILE_SIZE;
    check(after.size() == (whole ? size : shell::SETTINGS_FILE_SIZE),
          "the settings are written whole at exit and the bytes after them kept");
    // Nothing was played, so a whole file the menu starts from comes back unchanged.
    const korv_fuzz::Bytes before(data, data + size);
    const std::int32_t resume = whole ? testkit::le32(before, shell::RESUME_MODE_OFFSET) : 0;
    if (whole && (resume < 1 || resume > 4)) {
        check(before == after, "a game that only started writes the file back byte for byte");
    }
    return 0;
}

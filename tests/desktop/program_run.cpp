/*
 * Runs one real program as a child process in a temporary folder and lets a test look at it from
 * outside. The constructor lays out the folder; settings have to be written before start for the
 * program to find them, and its output goes to a file there. wait_exit collects the exit status
 * once and remembers it, while state and scheduled read what Linux shows of the process under
 * /proc.
 */
#include "tests/desktop/program_run.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

Bytes read_all(const std::string& path) {
    // A file that cannot be opened reads as empty, with no error raised; settings() relies on
    // this.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The program is copied, not linked: it finds its data and writes its settings beside the
// file it was started from.
ProgramRun::ProgramRun(const std::string& program) : name_(fs::path(program).filename()) {
    const fs::path from = fs::path(program).parent_path();
    fs::copy_file(program, fs::path(folder_.path()) / name_);
    for (const char* data : {"gfx.dat", "sfx.dat", "music.dat"}) {
        fs::create_symlink(from / data, fs::path(folder_.path()) / data);
    }
}

ProgramRun::~ProgramRun() {
    // pid_ is -1 when nothing was started or the end was already seen, so a number the system may
    // have given to another process is not passed on.
    stop(pid_);
}

void ProgramRun::write_settings(const Bytes& settings) const {
    std::ofstream out(folder_.path() + "/korvanes.cfg", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(settings.data()),
              static_cast<std::streamsize>(settings.size()));
}

Bytes ProgramRun::settings() const {
    return read_all(folder_.path() + "/korvanes.cfg");
}

bool ProgramRun::start(const std::string& display) {
    pid_ = spawn({"./" + name_},
                 {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                  "LSAN_OPTIONS=suppressions=" KORV_SOURCE_DIR "/tests/desktop/system_leaks.supp"},
                 folder_.path(), folder_.path() + "/output.txt");
    return pid_ > 0;
}

int ProgramRun::wait_exit(milliseconds limit) {
    // Once the status is known, later calls return it at once. A wait that runs out leaves pid_ as
    // it was, so the caller can ask again.
    if (exit_status_ < 0 && pid_ > 0) {
        exit_status_ = desktop_test::wait_exit(pid_, limit);
        if (exit_status_ >= 0) {
            pid_ = -1;
        }
    }
    return exit_status_;
}

std::string ProgramRun::output() const {
    const Bytes text = read_all(folder_.path() + "/output.txt");
    return std::string(text.begin(), text.end());
}

std::string ProgramRun::state() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    const Bytes status = read_all(proc + "/status");
    const std::string text(status.begin(), status.end());
    const std::size_t at = text.find("State:");
    const Bytes wchan = read_all(proc + "/wchan");
    // If there is no State line, both finds give npos, the length comes out as 0 and that part is
    // empty.
    return text.substr(at == std::string::npos ? 0 : at, text.find('\n', at) - at) + ", in " +
           std::string(wchan.begin(), wchan.end());
}

ProgramRun::Scheduled ProgramRun::scheduled() const {
    Scheduled seen;
    const std::string id = std::to_string(pid_);
    // The main thread's task number equals the process number. If the file cannot be read, the
    // counts stay 0.
    std::ifstream in("/proc/" + id + "/task/" + id + "/schedstat");
    std::uint64_t waited = 0;
    in >> seen.run_ns >> waited >> seen.slices;
    return seen;
}

}  // namespace desktop_test

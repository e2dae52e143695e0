// One of the real programs, started on an X screen from a folder of its own: the program and its
// data files side by side, as a player installs them, with the test's settings file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/desktop/x_screen.h"
#include "tests/support/temp_folder.h"

namespace desktop_test {

using Bytes = std::vector<std::uint8_t>;

class ProgramRun {
  public:
    // program: the build's program, e.g. <build>/Korvanes/Korvanes; its data files are beside it.
    explicit ProgramRun(const std::string& program);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    void write_settings(const Bytes& settings) const;
    Bytes settings() const;  // empty when there is no file

    // Started on the display, with SDL's dummy sound output so that the mixer runs.
    bool start(const std::string& display);
    // The exit status once it has ended, at most limit from now; -1 while it still runs.
    int wait_exit(milliseconds limit);
    pid_t pid() const { return pid_; }
    // What it wrote to its standard output and error, and where it is now (for messages).
    std::string output() const;
    std::string state() const;

    // The main thread's time on a processor and the number of times it was put on one.
    struct Scheduled {
        std::uint64_t run_ns = 0;
        std::uint64_t slices = 0;
    };
    Scheduled scheduled() const;

  private:
    testkit::TempFolder folder_;
    std::string name_;
    pid_t pid_ = -1;
    int exit_status_ = -1;
};

}  // namespace desktop_test

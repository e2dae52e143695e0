// What every fuzz target shares: a program folder of its own in memory-backed storage, the
// files written into it, and a check that stops the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/bytes.h"

namespace korv_fuzz {

using testkit::Bytes;

// The folder that stands for the program's own ("\game\"), made once per process and removed
// as it ends.
const std::string& program_folder();
void write_program_file(const std::string& name, const std::uint8_t* data, std::size_t size);
Bytes read_program_file(const std::string& name);

// Aborts (which libFuzzer reports with the input) when a promise of the format is broken.
void check(bool condition, const char* what);

// A gfx.dat whose root folder holds one file, stored or deflated.
Bytes one_file_archive(const std::string& name, const Bytes& content, bool packed);

}  // namespace korv_fuzz

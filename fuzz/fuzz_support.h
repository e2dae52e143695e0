// What every fuzz target shares: a program folder of its own in memory-backed storage, the
// files written into it, and a check that stops the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv_fuzz {

using Bytes = std::vector<std::uint8_t>;

// The folder that stands for the program's own ("\game\"), made once per process.
const std::string& program_folder();
void write_program_file(const std::string& name, const std::uint8_t* data, std::size_t size);
Bytes read_program_file(const std::string& name);

// Aborts (which libFuzzer reports with the input) when a promise of the format is broken.
void check(bool condition, const char* what);

// Little-endian writers and the archive's length-prefixed, even-padded names.
void put_le(Bytes& out, std::uint64_t value, int bytes);
void put_le_at(Bytes& out, std::size_t at, std::uint32_t value);
void put_name(Bytes& out, const std::string& name);

// A gfx.dat of one root folder holding the given files, each stored or deflated.
struct ArchiveFile {
    std::string name;
    Bytes content;
    bool packed;
};
Bytes small_archive(const std::vector<ArchiveFile>& files);

}  // namespace korv_fuzz

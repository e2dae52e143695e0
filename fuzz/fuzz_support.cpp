/*
 * Stages a target's input on disk and reads back what the game code left there. The first use of
 * program_folder makes a temporary folder and names it to the headless backend as the module's
 * place; reads and writes go through it, so the folder exists before a file in it is touched. A
 * failed check prints its message and aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/test/test_backend.h"
#include "platform/test/test_files.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"

namespace korv_fuzz {
namespace {

// In memory where the system has that, as every run writes its input there.
std::filesystem::path memory_backed() {
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
}

struct ProgramFolder {
    testkit::TempFolder folder{memory_backed()};
    // The folder member is built before this body runs, so its path exists when it is registered.
    ProgramFolder() { plat::test::set_module_path(u"\\game\\Korvanes", folder.path().c_str()); }
};

}  // namespace

const std::string& program_folder() {
    static const ProgramFolder program;
    return program.folder.path();
}

void write_program_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((program_folder() + "/" + name).c_str(), "wb");
    check(file != nullptr, "the program folder takes files");
    // An empty input still leaves an empty file, replacing the one from the run before.
    if (size > 0) {
        check(std::fwrite(data, 1, size, file) == size, "a program file is written whole");
    }
    std::fclose(file);
}

Bytes read_program_file(const std::string& name) {
    std::ifstream in(program_folder() + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

Bytes one_file_archive(const std::string& name, const Bytes& content, bool packed) {
    return testkit::build_archive(
               testkit::folder_node("/", {testkit::file_node(name, content, packed)}))
        .bytes;
}

}  // namespace korv_fuzz

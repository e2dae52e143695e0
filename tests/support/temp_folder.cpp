/*
 * Creates a randomly named folder on construction, works on files beneath it by joining names to
 * the stored path, and deletes the whole tree on destruction.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <random>

#include "tests/support/handheld_text.h"

namespace testkit {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::filesystem::path& base) {
    std::random_device seed;
    std::mt19937_64 draw(seed());
    // create_directory returns false when the name is already taken, so another is drawn; other
    // failures, such as a missing base, throw and end the loop.
    for (;;) {
        const std::filesystem::path candidate = base / ("korv-test-" + std::to_string(draw()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
}

TempFolder::~TempFolder() {
    // The overload taking an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u16string TempFolder::handheld_path(const std::string& name) const {
    return testkit::handheld_path(path_ + "/" + name);
}

void TempFolder::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::remove(const std::string& name) const {
    std::filesystem::remove(path_ + "/" + name);
}

}  // namespace testkit

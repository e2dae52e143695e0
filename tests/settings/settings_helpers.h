// A program folder of its own for each test, and the settings file's bytes as the test sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/settings_store.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_folder.h"

namespace korv_test {

using Bytes = std::vector<std::uint8_t>;

constexpr char16_t SETTINGS_NAME[] = u"korvanes.cfg";

// Little-endian words written and read by the test itself, never by the store.
using testkit::le32;
using testkit::put_le32;

// One 32-bit field of the file: where it lies and how the store reaches it.
struct Field {
    std::string name;
    std::size_t offset;
    std::function<std::int32_t(const shell::SettingsStore&)> get;
    // Stores value and returns what the store is expected to hold (help flags can only be set).
    std::function<std::int32_t(shell::SettingsStore*, std::int32_t)> put;
};
// Every 32-bit field of the file, in file order.
const std::vector<Field>& every_field();

// A file image holding a distinct value in every field, and a non-zero block.
Bytes patterned_image();

class ProgramFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string path_of(const std::string& name) const { return folder_ + "/" + name; }
    std::string settings_path() const { return path_of("korvanes.cfg"); }
    void write_file(const std::string& path, const Bytes& bytes) const;
    Bytes read_file(const std::string& path) const;
    bool exists(const std::string& path) const;

    testkit::TempFolder temp_;  // removed with the fixture
    std::string folder_;
};

}  // namespace korv_test

// Any file of any length and content loads without harm, takes exactly its whole fields, and
// comes back from a save with those bytes unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "shell/settings_store.h"
#include "tests/settings/settings_helpers.h"

namespace korv_test {
namespace {

using shell::SettingsStore;

using DamagedSettingsFile = ProgramFolder;

// Where the file's fields end: a load reads each whole or not at all.
constexpr std::size_t FIELD_ENDS[] = {255, 259,  263,  267,  271,  275,  279,  283,  287,
                                      823, 1359, 1895, 2431, 2435, 2439, 2443, 2447, 2451};

std::size_t whole_fields_in(std::size_t length) {
    std::size_t covered = 0;
    for (std::size_t end : FIELD_ENDS) {
        covered = end <= length ? end : covered;
    }
    return covered;
}

// The end of the file field that holds the 32-bit value at offset.
std::size_t field_end_of(std::size_t offset) {
    return *std::upper_bound(std::begin(FIELD_ENDS), std::end(FIELD_ENDS), offset);
}

TEST_F(DamagedSettingsFile, FileCutAtAnyLengthTakesOnlyItsWholeFields) {
    const Bytes image = patterned_image();
    for (std::size_t length = 0; length <= image.size(); ++length) {
        SCOPED_TRACE(length);
        write_file(settings_path(), Bytes(image.begin(), image.begin() + length));
        SettingsStore store;
        std::vector<std::int32_t> before;
        for (const Field& field : every_field()) {
            before.push_back(field.put(&store, -3));  // a value the file never holds
        }
        std::int32_t existed = 0;
        ASSERT_EQ(store.load_from_file(SETTINGS_NAME, &existed), 0);
        ASSERT_EQ(existed, 1);
        const std::size_t covered = whole_fields_in(length);
        for (std::size_t i = 0; i < every_field().size(); ++i) {
            const Field& field = every_field()[i];
            const bool read = field_end_of(field.offset) <= covered;
            ASSERT_EQ(field.get(store), read ? le32(image, field.offset) : before[i]) << field.name;
        }
    }
}

TEST_F(DamagedSettingsFile, RandomFilesLoadAndComeBackUnchanged) {
    std::mt19937 random(20240601);
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 6000)(random);
        Bytes file(length);
        for (std::uint8_t& byte : file) {
            byte = static_cast<std::uint8_t>(random());
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << length << " bytes");
        write_file(settings_path(), file);
        SettingsStore store;
        std::int32_t existed = 0;
        ASSERT_EQ(store.load_from_file(SETTINGS_NAME, &existed), 0);
        ASSERT_EQ(store.save_to_file(SETTINGS_NAME), 0);
        const Bytes saved = read_file(settings_path());
        ASSERT_EQ(saved.size(), std::max<std::size_t>(length, 2451));
        const std::size_t kept = std::max(whole_fields_in(length), length > 2451 ? length : 0);
        ASSERT_TRUE(std::equal(file.begin(), file.begin() + kept, saved.begin()));
    }
}

}  // namespace
}  // namespace korv_test

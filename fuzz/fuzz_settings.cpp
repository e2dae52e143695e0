// korvanes.cfg of any length and content: a load takes its whole fields, and a save writes them
// back byte for byte with the defaults in the fields the file did not hold whole and every
// byte after the settings kept.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "shell/settings_store.h"

namespace {

using korv_fuzz::Bytes;
using korv_fuzz::check;

struct FieldSpan {
    std::size_t offset, size;
};

// The file's fields as the store reads them: each whole or not at all.
constexpr FieldSpan FIELDS[] = {
    {0, 255},    {255, 4},  {259, 4},  {263, 4},   {267, 4},   {271, 4},
    {275, 4},    {279, 4},  {283, 4},  {287, 536}, {823, 536}, {1359, 536},
    {1895, 536}, {2431, 4}, {2435, 4}, {2439, 4},  {2443, 4},  {2447, 4},
};

Bytes defaults_image() {
    Bytes image(shell::SETTINGS_FILE_SIZE, 0);
    const std::uint8_t options[4] = {3, 3, 2, 3};
    for (std::size_t k = 0; k < 4; ++k) {
        image[shell::OPTIONS_OFFSET + 4 * k] = options[k];
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korv_fuzz::write_program_file("korvanes.cfg", data, size);
    shell::SettingsStore store;
    std::int32_t existed = 0;
    check(store.load_from_file(u"korvanes.cfg", &existed) == 0 && existed == 1,
          "any file loads and is known to exist");
    check(store.save_to_file(u"korvanes.cfg") == 0, "a loaded store saves");
    Bytes expected = defaults_image();
    for (const FieldSpan& field : FIELDS) {
        if (field.offset + field.size <= size) {
            std::memcpy(expected.data() + field.offset, data + field.offset, field.size);
        }
    }
    if (size > expected.size()) {
        expected.insert(expected.end(), data + expected.size(), data + size);
    }
    const Bytes saved = korv_fuzz::read_program_file("korvanes.cfg");
    check(saved == expected,
          "a save keeps every whole field it read and every byte after the settings");
    // What was saved comes back the same through a second store.
    shell::SettingsStore again;
    check(again.load_from_file(u"korvanes.cfg", &existed) == 0 &&
              again.save_to_file(u"korvanes.cfg") == 0 &&
              korv_fuzz::read_program_file("korvanes.cfg") == saved,
          "a saved file loads and saves to the same bytes");
    return 0;
}

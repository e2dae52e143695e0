/*
 * Builds a table that ties each 32-bit word of the settings file to its offset and to the store
 * calls that read and write it, so that a test can walk file and store side by side. Options, best
 * scores, saved games, help flags and the resume mode are added in the order they lie in the file.
 * The patterned image is filled through the same table, so table and image cannot disagree about
 * an offset. The fixture points the platform's file layer at a temporary folder before a test body
 * uses any path.
 */
#include "tests/settings/settings_helpers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/test/test_files.h"

namespace korv_test {

using shell::SettingsStore;

namespace {

std::vector<Field> option_fields() {
    // The store hands over and takes the four options only together, so each field is a view of
    // one slot, k, in that group. The order of the names must match both the argument order and
    // the order in the file.
    std::vector<Field> fields;
    const char* names[] = {"sound_level", "music_level", "tap_mode", "detail_level"};
    for (int k = 0; k < 4; ++k) {
        auto get = [k](const SettingsStore& store) {
            std::int32_t v[4];
            store.get_options(&v[0], &v[1], &v[2], &v[3]);
            return v[k];
        };
        // Reads all four options first so that writing one leaves the other three as they were.
        auto put = [k](SettingsStore* store, std::int32_t value) {
            std::int32_t v[4];
            store->get_options(&v[0], &v[1], &v[2], &v[3]);
            v[k] = value;
            store->put_options(v[0], v[1], v[2], v[3]);
            return value;
        };
        fields.push_back({names[k], shell::settings_offset(shell::SECTION_OPTIONS, k), get, put});
    }
    return fields;
}

// Modes count from 1 but the section index from 0, hence mode - 1. A saved game is 64 cells of two
// words, then six progress words.
void add_saved_game(std::vector<Field>* fields, std::int32_t mode) {
    const std::size_t base = shell::settings_offset(shell::SECTION_SAVED_GAMES, mode - 1);
    const std::string game = "mode " + std::to_string(mode) + " ";
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Cells run along x first: x = 3, y = 2 is cell 3 + 8 * 2 = 19, so it starts 19 cell
            // sizes past the base.
            const std::size_t at =
                base + shell::SAVED_CELL_SIZE * static_cast<std::size_t>(x + 8 * y);
            const std::string cell = game + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            fields->push_back({cell + " kind", at,
                               [=](const SettingsStore& s) { return s.get_saved_kind(mode, x, y); },
                               [=](SettingsStore* s, std::int32_t v) {
                                   s->put_saved_cell(mode, x, y, v, s->get_saved_bomb(mode, x, y));
                                   return v;
                               }});
            // Kind and bomb share one store call, so each setter passes back the other's current
            // value; otherwise setting the bomb would wipe the kind just set.
            fields->push_back({cell + " bomb", at + 4,
                               [=](const SettingsStore& s) { return s.get_saved_bomb(mode, x, y); },
                               [=](SettingsStore* s, std::int32_t v) {
                                   s->put_saved_cell(mode, x, y, s->get_saved_kind(mode, x, y), v);
                                   return v;
                               }});
        }
    }
    const char* names[] = {"level",          "score",         "level_target",
                           "level_progress", "time_capacity", "time_left"};
    for (int k = 0; k < 6; ++k) {
        // Names, PROGRESS_FIELDS and the words in the file are matched by position alone, so
        // reordering one means reordering all three.
        const auto field = play::PROGRESS_FIELDS[k];
        auto get = [=](const SettingsStore& s) {
            play::GameProgress v = {};
            s.get_saved_progress(mode, &v);
            return v.*field;
        };
        // Changes one member of a copy of the whole progress record and stores the copy, which
        // keeps the other five values.
        auto put = [=](SettingsStore* s, std::int32_t value) {
            play::GameProgress v = {};
            s->get_saved_progress(mode, &v);
            v.*field = value;
            s->put_saved_progress(mode, v);
            return value;
        };
        fields->push_back({game + names[k],
                           base + shell::SAVED_PROGRESS_OFFSET + 4 * static_cast<std::size_t>(k),
                           get, put});
    }
}

std::vector<Field> build_every_field() {
    std::vector<Field> fields = option_fields();
    for (std::int32_t mode = 1; mode <= 4; ++mode) {
        fields.push_back({"best score " + std::to_string(mode),
                          shell::settings_offset(shell::SECTION_BEST_SCORES, mode - 1),
                          [=](const SettingsStore& s) { return s.get_best_score(mode); },
                          [=](SettingsStore* s, std::int32_t v) {
                              s->put_best_score(mode, v);
                              return v;
                          }});
    }
    for (std::int32_t mode = 1; mode <= 4; ++mode) {
        add_saved_game(&fields, mode);
    }
    for (std::int32_t mode = 1; mode <= 4; ++mode) {
        // The setter takes no value: whatever is asked for, the flag becomes 1, and 1 is what the
        // caller must expect back.
        fields.push_back({"help shown " + std::to_string(mode),
                          shell::settings_offset(shell::SECTION_HELP_SHOWN, mode - 1),
                          [=](const SettingsStore& s) { return s.get_help_shown(mode); },
                          [=](SettingsStore* s, std::int32_t) {
                              s->put_help_shown(mode);
                              return 1;
                          }});
    }
    fields.push_back({"resume_mode", shell::settings_offset(shell::SECTION_RESUME_MODE),
                      [](const SettingsStore& s) { return s.get_resume_mode(); },
                      [](SettingsStore* s, std::int32_t v) {
                          s->put_resume_mode(v);
                          return v;
                      }});
    return fields;
}

}  // namespace

const std::vector<Field>& every_field() {
    // Built on the first call and kept until exit, so references to its entries stay valid between
    // calls. The entries hold no store; the caller passes one in.
    static const std::vector<Field> fields = build_every_field();
    return fields;
}

Bytes patterned_image() {
    Bytes image(shell::SETTINGS_FILE_SIZE);
    for (std::size_t i = 0; i < shell::RESERVED_BLOCK_SIZE; ++i) {
        // Neighbouring bytes differ, starting A5, A4, A7, so a shifted or dropped byte in the
        // block shows up in a comparison.
        image[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    }
    std::uint32_t value = 0x12345678u;
    for (const Field& field : every_field()) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
        // run and platform.
        value = value * 1103515245u + 12345u;  // distinct, of every sign and size
        put_le32(&image, field.offset, static_cast<std::int32_t>(value));
    }
    return image;
}

void ProgramFolder::SetUp() {
    // Must come first: the module path below and path_of() are both built from folder_.
    folder_ = temp_.path();
    plat::test::reset_files();
    plat::test::set_module_path(u"\\Program Files\\Korvanes\\Korvanes", folder_.c_str());
}

void ProgramFolder::TearDown() {
    plat::test::reset_files();
}

// Replaces the whole file, and empty bytes leave an empty file. A failed assertion here leaves
// only this helper; the calling test goes on with the failure recorded.
void ProgramFolder::write_file(const std::string& path, const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

Bytes ProgramFolder::read_file(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep whitespace and zero bytes. A file that cannot be opened gives
    // empty bytes, just like an empty file; exists() tells the two apart.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ProgramFolder::exists(const std::string& path) const {
    return std::filesystem::exists(path);
}

}  // namespace korv_test

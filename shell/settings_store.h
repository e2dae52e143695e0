// Options, best scores, saved games and flags, kept between runs in korvanes.cfg.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "play/game_values.h"

namespace shell {

using play::GameOptions;
using play::GameProgress;
using play::MODE_COUNT;
using play::SavedCell;
using play::SavedGame;

// The layout of korvanes.cfg. Every value is a signed 32-bit little-endian word; nothing after
// the 255-byte block is aligned.
constexpr std::size_t RESERVED_BLOCK_SIZE = 255;
constexpr std::size_t SAVED_GAME_SIZE = 536;
constexpr std::size_t SETTINGS_FILE_SIZE = 2451;
// Within a saved game: 64 cells of kind and bomb in the order x + 8y, then the six values of
// its progress in the order of GameProgress.
constexpr std::size_t SAVED_CELL_SIZE = 8;
constexpr std::size_t SAVED_PROGRESS_OFFSET = 512;

// The sections of the file in file order. A section is count fields of field_size bytes, one after
// another; a load reads each field with one call, and takes it only when it arrived whole.
enum SettingsSection : std::size_t {
    SECTION_RESERVED_BLOCK,
    SECTION_OPTIONS,  // sound_level, music_level, tap_mode, detail_level
    SECTION_BEST_SCORES,
    SECTION_SAVED_GAMES,
    SECTION_HELP_SHOWN,
    SECTION_RESUME_MODE,
    SETTINGS_SECTION_COUNT
};

struct SettingsFileSection {
    const char* name;
    std::size_t offset;
    std::size_t field_size;
    std::size_t count;
};

inline constexpr SettingsFileSection SETTINGS_FILE_SECTIONS[SETTINGS_SECTION_COUNT] = {
    {"reserved block", 0, RESERVED_BLOCK_SIZE, 1},
    {"options", 255, 4, 4},
    {"best scores", 271, 4, MODE_COUNT},
    {"saved games", 287, SAVED_GAME_SIZE, MODE_COUNT},
    {"help shown", 2431, 4, MODE_COUNT},
    {"resume mode", 2447, 4, 1},
};

// Where field index (from 0; for the tables by mode, mode - 1) of a section begins.
constexpr std::size_t settings_offset(SettingsSection section, std::size_t index = 0) {
    return SETTINGS_FILE_SECTIONS[section].offset +
           index * SETTINGS_FILE_SECTIONS[section].field_size;
}

// Where each section begins, by name.
constexpr std::size_t OPTIONS_OFFSET = settings_offset(SECTION_OPTIONS);
constexpr std::size_t BEST_SCORES_OFFSET = settings_offset(SECTION_BEST_SCORES);
constexpr std::size_t SAVED_GAMES_OFFSET = settings_offset(SECTION_SAVED_GAMES);
constexpr std::size_t HELP_SHOWN_OFFSET = settings_offset(SECTION_HELP_SHOWN);
constexpr std::size_t RESUME_MODE_OFFSET = settings_offset(SECTION_RESUME_MODE);

// Modes are 1 to 4; an operation given any other mode reads as its table says and changes
// nothing. x and y are 0 to 7 and are not tested.
class SettingsStore {
  public:
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void set_defaults();
    // 0, or 1 when a read failed; *existed tells whether the file was there.
    std::int32_t load_from_file(const char16_t* name, std::int32_t* existed);
    // 0, or 1 when the file could not be written; the old file then stays as it was. The
    // first failure is said on standard error.
    std::int32_t save_to_file(const char16_t* name);
    // The file beside the program, opened for reading by us alone; a missing file is not made
    // (the first save makes it). Null when it is missing or cannot be opened, and also when the
    // program's path names no folder or the full path does not fit; *existed is then left as
    // it was.
    plat::File* open_settings_file(const char16_t* name, std::int32_t* existed);

    void get_options(std::int32_t* sound_level, std::int32_t* music_level, std::int32_t* tap_mode,
                     std::int32_t* detail_level) const;
    void put_options(std::int32_t sound_level, std::int32_t music_level, std::int32_t tap_mode,
                     std::int32_t detail_level);
    std::int32_t get_best_score(std::int32_t mode) const;
    void put_best_score(std::int32_t mode, std::int32_t score);
    std::int32_t get_saved_kind(std::int32_t mode, std::int32_t x, std::int32_t y) const;
    std::int32_t get_saved_bomb(std::int32_t mode, std::int32_t x, std::int32_t y) const;
    void put_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t kind,
                        std::int32_t bomb);
    void get_saved_progress(std::int32_t mode, GameProgress* progress) const;
    void put_saved_progress(std::int32_t mode, const GameProgress& progress);
    std::int32_t get_help_shown(std::int32_t mode) const;
    void put_help_shown(std::int32_t mode);
    std::int32_t get_resume_mode() const;
    void put_resume_mode(std::int32_t mode);
    void clear_saved_game(std::int32_t mode);
    std::int32_t any_saved_cell(std::int32_t mode) const;

  private:
    // Every 32-bit value of the store with its offset in the file, in file order: the one
    // place that ties the values to the file, walked by both encode and decode.
    template <typename Store, typename Visit>
    static void each_value(Store& store, Visit visit);
    // The whole file image, written and read byte by byte in little-endian order.
    void encode(std::uint8_t* image) const;
    void decode(const std::uint8_t* image);
    std::int32_t read_fields();
    // A save's new image, holding the old file's bytes after SETTINGS_FILE_SIZE; false when
    // they cannot be read, so that a save never drops them.
    bool image_with_tail(std::uint8_t** image, std::size_t* tail_size);
    bool write_file(const char16_t* path);

    plat::File* file_handle_ = nullptr;
    std::uint8_t reserved_block_[RESERVED_BLOCK_SIZE];
    GameOptions options_;
    std::int32_t best_scores_[MODE_COUNT];
    SavedGame saved_games_[MODE_COUNT];
    std::int32_t help_shown_[MODE_COUNT];
    std::int32_t resume_mode_;
    bool save_failure_told_ = false;
};

}  // namespace shell

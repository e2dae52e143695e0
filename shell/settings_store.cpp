#include "shell/settings_store.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>

#include "platform/little_endian.h"
#include "platform/wide_string.h"

namespace shell {
namespace {

constexpr bool sections_follow_each_other() {
    std::size_t end = 0;
    for (const SettingsFileSection& section : SETTINGS_FILE_SECTIONS) {
        if (section.offset != end) {
            return false;
        }
        end += section.field_size * section.count;
    }
    return end == SETTINGS_FILE_SIZE;
}

constexpr std::size_t largest_field() {
    std::size_t largest = 0;
    for (const SettingsFileSection& section : SETTINGS_FILE_SECTIONS) {
        largest = section.field_size > largest ? section.field_size : largest;
    }
    return largest;
}

constexpr std::size_t LARGEST_FIELD = largest_field();

static_assert(sections_follow_each_other(), "each section begins where the one before ends");
static_assert(play::BOARD_CELLS * SAVED_CELL_SIZE == SAVED_PROGRESS_OFFSET, "the cells come first");
static_assert(SAVED_PROGRESS_OFFSET + std::size(play::PROGRESS_FIELDS) * 4 == SAVED_GAME_SIZE,
              "then the six values");

constexpr std::int32_t DEFAULT_SOUND_LEVEL = 3;
constexpr std::int32_t DEFAULT_MUSIC_LEVEL = 3;
constexpr std::int32_t DEFAULT_TAP_MODE = 2;  // TAP_SELECT
constexpr std::int32_t DEFAULT_DETAIL_LEVEL = 3;

// The file of that name in the program's folder. A folder whose path is too long reads as
// having no file: a load takes the defaults and a save fails.
bool settings_path(const char16_t* name, char16_t* path) {
    return plat::program_file_path(name, path, plat::MAX_PATH_CHARS) != 0;
}

// The file at path when it is there; *existed tells whether it is.
plat::File* open_existing(const char16_t* path, plat::FileOpen how, std::int32_t* existed) {
    *existed = plat::file_exists(path) ? 1 : 0;
    return *existed != 0 ? plat::file_open(path, how) : nullptr;
}

}  // namespace

SettingsStore::SettingsStore() {
    set_defaults();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::set_defaults() {
    std::memset(reserved_block_, 0, sizeof reserved_block_);
    options_ = {DEFAULT_SOUND_LEVEL, DEFAULT_MUSIC_LEVEL, DEFAULT_TAP_MODE, DEFAULT_DETAIL_LEVEL};
    std::memset(best_scores_, 0, sizeof best_scores_);
    std::memset(saved_games_, 0, sizeof saved_games_);
    std::memset(help_shown_, 0, sizeof help_shown_);
    resume_mode_ = 0;
}

plat::File* SettingsStore::open_settings_file(const char16_t* name, std::int32_t* existed) {
    char16_t path[plat::MAX_PATH_CHARS];
    // Read-only: a file the player may not write still gives back its scores and saved games.
    return settings_path(name, path) ? open_existing(path, plat::FileOpen::ReadExclusive, existed)
                                     : nullptr;
}

// A file that exists but could not be opened leaves a null handle here, so every read fails
// and every value stays.
std::int32_t SettingsStore::load_from_file(const char16_t* name, std::int32_t* existed) {
    std::int32_t found = 0;
    file_handle_ = open_settings_file(name, &found);
    *existed = found;
    std::int32_t result = 0;
    if (found == 0) {
        set_defaults();
    } else {
        result = read_fields();
    }
    plat::file_close(file_handle_);
    file_handle_ = nullptr;
    return result;
}

// A field takes the bytes read only when the whole field arrived; the end of the file is no
// failure.
std::int32_t SettingsStore::read_fields() {
    std::uint8_t image[SETTINGS_FILE_SIZE];
    encode(image);
    plat::file_seek(file_handle_, 0, plat::SeekFrom::Start);
    std::int32_t failed = 0;
    for (const SettingsFileSection& section : SETTINGS_FILE_SECTIONS) {
        for (std::size_t k = 0; k < section.count; ++k) {
            std::uint8_t field[LARGEST_FIELD];
            const std::size_t size = section.field_size;
            const std::int64_t got = plat::file_read(file_handle_, field, size);
            if (got < 0) {
                failed = 1;
            } else if (static_cast<std::size_t>(got) == size) {
                std::memcpy(image + section.offset + k * size, field, size);
            }
        }
    }
    decode(image);
    return failed;
}

// The whole new file is built in memory, the old file's bytes after the image included, and
// handed over in one replace: a save cut short by a crash or a full disk leaves the old file.
// The old file is opened for writing first, though nothing is written through it: a file the
// player may not write, or that another program holds, stays as it is.
std::int32_t SettingsStore::save_to_file(const char16_t* name) {
    char16_t path[plat::MAX_PATH_CHARS];
    if (!settings_path(name, path)) {
        plat::wide_copy(path, plat::MAX_PATH_CHARS, name);
    } else if (write_file(path)) {
        return 0;
    }
    // Play goes on; saying it once is enough for the player to learn where the file is.
    if (!save_failure_told_) {
        save_failure_told_ = true;
        plat::report_file_problem(path, u"cannot be written", plat::file_last_error());
    }
    return 1;
}

bool SettingsStore::write_file(const char16_t* path) {
    std::int32_t existed = 0;
    file_handle_ = open_existing(path, plat::FileOpen::ReadWriteExclusive, &existed);
    std::uint8_t* image = nullptr;
    std::size_t tail_size = 0;
    bool written = false;
    if ((existed == 0 || file_handle_ != nullptr) && image_with_tail(&image, &tail_size)) {
        encode(image);
        written = plat::file_replace(path, image, SETTINGS_FILE_SIZE + tail_size);
    }
    delete[] image;
    plat::file_close(file_handle_);
    file_handle_ = nullptr;
    return written;
}

// Allocates the new file's image and fills its part after SETTINGS_FILE_SIZE from the old file
// (none when there is no old file).
bool SettingsStore::image_with_tail(std::uint8_t** image, std::size_t* tail_size) {
    constexpr auto image_bytes = static_cast<std::int64_t>(SETTINGS_FILE_SIZE);
    const std::int64_t size = file_handle_ != nullptr ? plat::file_size(file_handle_) : 0;
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const std::int64_t tail = size > image_bytes ? size - image_bytes : 0;
    *tail_size = static_cast<std::size_t>(tail);
    *image = new (std::nothrow) std::uint8_t[SETTINGS_FILE_SIZE + *tail_size];
    if (*image == nullptr) {
        return false;
    }
    // A tail that cannot be read fails the save: the new file must not drop it.
    return tail == 0 ||
           (plat::file_seek(file_handle_, image_bytes, plat::SeekFrom::Start) == image_bytes &&
            plat::file_read(file_handle_, *image + SETTINGS_FILE_SIZE, *tail_size) == tail);
}

template <typename Store, typename Visit>
void SettingsStore::each_value(Store& store, Visit visit) {
    auto& o = store.options_;
    std::size_t k = 0;
    for (auto* value : {&o.sound_level, &o.music_level, &o.tap_mode, &o.detail_level}) {
        visit(settings_offset(SECTION_OPTIONS, k++), *value);
    }
    for (std::size_t m = 0; m < MODE_COUNT; ++m) {
        visit(settings_offset(SECTION_BEST_SCORES, m), store.best_scores_[m]);
    }
    for (std::size_t m = 0; m < MODE_COUNT; ++m) {
        auto& game = store.saved_games_[m];
        const std::size_t base = settings_offset(SECTION_SAVED_GAMES, m);
        for (std::size_t c = 0; c < play::BOARD_CELLS; ++c) {
            visit(base + SAVED_CELL_SIZE * c, game.saved_cells[c].kind);
            visit(base + SAVED_CELL_SIZE * c + 4, game.saved_cells[c].bomb);
        }
        k = 0;
        for (auto field : play::PROGRESS_FIELDS) {
            visit(base + SAVED_PROGRESS_OFFSET + 4 * k++, game.progress.*field);
        }
    }
    for (std::size_t m = 0; m < MODE_COUNT; ++m) {
        visit(settings_offset(SECTION_HELP_SHOWN, m), store.help_shown_[m]);
    }
    visit(settings_offset(SECTION_RESUME_MODE), store.resume_mode_);
}

void SettingsStore::encode(std::uint8_t* image) const {
    std::memcpy(image + settings_offset(SECTION_RESERVED_BLOCK), reserved_block_,
                RESERVED_BLOCK_SIZE);
    each_value(*this, [image](std::size_t offset, std::int32_t value) {
        plat::write_le32(image + offset, static_cast<std::uint32_t>(value));
    });
}

void SettingsStore::decode(const std::uint8_t* image) {
    std::memcpy(reserved_block_, image + settings_offset(SECTION_RESERVED_BLOCK),
                RESERVED_BLOCK_SIZE);
    each_value(*this, [image](std::size_t offset, std::int32_t& value) {
        value = plat::read_le_s32(image + offset);
    });
}

void SettingsStore::get_options(std::int32_t* sound_level, std::int32_t* music_level,
                                std::int32_t* tap_mode, std::int32_t* detail_level) const {
    *sound_level = options_.sound_level;
    *music_level = options_.music_level;
    *tap_mode = options_.tap_mode;
    *detail_level = options_.detail_level;
}

void SettingsStore::put_options(std::int32_t sound_level, std::int32_t music_level,
                                std::int32_t tap_mode, std::int32_t detail_level) {
    options_ = {sound_level, music_level, tap_mode, detail_level};
}

std::int32_t SettingsStore::get_best_score(std::int32_t mode) const {
    return play::is_game_mode(mode) ? best_scores_[mode - 1] : 0;
}

void SettingsStore::put_best_score(std::int32_t mode, std::int32_t score) {
    if (play::is_game_mode(mode)) {
        best_scores_[mode - 1] = score;
    }
}

std::int32_t SettingsStore::get_saved_kind(std::int32_t mode, std::int32_t x,
                                           std::int32_t y) const {
    return play::is_game_mode(mode) ? saved_games_[mode - 1].saved_cells[x + 8 * y].kind : 0;
}

std::int32_t SettingsStore::get_saved_bomb(std::int32_t mode, std::int32_t x,
                                           std::int32_t y) const {
    return play::is_game_mode(mode) ? saved_games_[mode - 1].saved_cells[x + 8 * y].bomb : 0;
}

void SettingsStore::put_saved_cell(std::int32_t mode, std::int32_t x, std::int32_t y,
                                   std::int32_t kind, std::int32_t bomb) {
    if (play::is_game_mode(mode)) {
        saved_games_[mode - 1].saved_cells[x + 8 * y] = {kind, bomb};
    }
}

void SettingsStore::get_saved_progress(std::int32_t mode, GameProgress* progress) const {
    if (play::is_game_mode(mode)) {
        *progress = saved_games_[mode - 1].progress;
    }
}

void SettingsStore::put_saved_progress(std::int32_t mode, const GameProgress& progress) {
    if (play::is_game_mode(mode)) {
        saved_games_[mode - 1].progress = progress;
    }
}

std::int32_t SettingsStore::get_help_shown(std::int32_t mode) const {
    return play::is_game_mode(mode) ? help_shown_[mode - 1] : 1;
}

void SettingsStore::put_help_shown(std::int32_t mode) {
    if (play::is_game_mode(mode)) {
        help_shown_[mode - 1] = 1;
    }
}

std::int32_t SettingsStore::get_resume_mode() const {
    return resume_mode_;
}

void SettingsStore::put_resume_mode(std::int32_t mode) {
    resume_mode_ = mode;
}

void SettingsStore::clear_saved_game(std::int32_t mode) {
    if (play::is_game_mode(mode)) {
        saved_games_[mode - 1] = SavedGame{};
    }
}

std::int32_t SettingsStore::any_saved_cell(std::int32_t mode) const {
    if (!play::is_game_mode(mode)) {
        return 0;
    }
    for (const SavedCell& cell : saved_games_[mode - 1].saved_cells) {
        if (cell.kind != 0 || cell.bomb != 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace shell

#include "shell/settings_store.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>

#include "platform/little_endian.h"

namespace shell {
namespace {

static_assert(64 * 8 + 6 * 4 == SAVED_GAME_SIZE, "a saved game is 64 cells and six values");
static_assert(RESUME_MODE_OFFSET + 4 == SETTINGS_FILE_SIZE, "resume_mode ends the file");

// The file's fields in their order; a load reads each with one call of its size.
constexpr std::size_t FIELD_SIZES[] = {
    RESERVED_BLOCK_SIZE, 4, 4, 4, 4, 4, 4, 4, 4, SAVED_GAME_SIZE, SAVED_GAME_SIZE, SAVED_GAME_SIZE,
    SAVED_GAME_SIZE,     4, 4, 4, 4, 4};

constexpr std::int32_t DEFAULT_SOUND_LEVEL = 3;
constexpr std::int32_t DEFAULT_MUSIC_LEVEL = 3;
constexpr std::int32_t DEFAULT_TAP_MODE = 2;  // TAP_SELECT
constexpr std::int32_t DEFAULT_DETAIL_LEVEL = 3;

std::uint8_t* put32(std::uint8_t* at, std::int32_t value) {
    plat::write_le32(at, static_cast<std::uint32_t>(value));
    return at + 4;
}

const std::uint8_t* take32(const std::uint8_t* at, std::int32_t* value) {
    *value = plat::read_le_s32(at);
    return at + 4;
}

std::uint8_t* put_game(std::uint8_t* at, const SavedGame& game) {
    for (const SavedCell& cell : game.saved_cells) {
        at = put32(put32(at, cell.kind), cell.bomb);
    }
    const GameProgress& p = game.progress;
    for (std::int32_t value :
         {p.level, p.score, p.level_target, p.level_progress, p.time_capacity, p.time_left}) {
        at = put32(at, value);
    }
    return at;
}

const std::uint8_t* take_game(const std::uint8_t* at, SavedGame* game) {
    for (SavedCell& cell : game->saved_cells) {
        at = take32(take32(at, &cell.kind), &cell.bomb);
    }
    GameProgress& p = game->progress;
    for (std::int32_t* value :
         {&p.level, &p.score, &p.level_target, &p.level_progress, &p.time_capacity, &p.time_left}) {
        at = take32(at, value);
    }
    return at;
}

// The file of that name in the program's folder.
bool settings_path(const char16_t* name, char16_t* path) {
    return plat::program_file_path(name, path, plat::MAX_PATH_CHARS) != 0;
}

plat::File* open_path(const char16_t* path, std::int32_t* existed) {
    *existed = plat::file_exists(path) ? 1 : 0;
    return plat::file_open(path, plat::FileOpen::ReadWriteExclusive);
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
    return settings_path(name, path) ? open_path(path, existed) : nullptr;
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
    std::size_t offset = 0;
    for (std::size_t size : FIELD_SIZES) {
        std::uint8_t field[SAVED_GAME_SIZE];
        const std::int64_t got = plat::file_read(file_handle_, field, size);
        if (got < 0) {
            failed = 1;
        } else if (static_cast<std::size_t>(got) == size) {
            std::memcpy(image + offset, field, size);
        }
        offset += size;
    }
    decode(image);
    return failed;
}

// The whole new file is built in memory, the old file's bytes after the image included, and
// handed over in one replace: a save cut short by a crash or a full disk leaves the old file.
std::int32_t SettingsStore::save_to_file(const char16_t* name) {
    char16_t path[plat::MAX_PATH_CHARS];
    std::int32_t existed = 0;
    file_handle_ = settings_path(name, path) ? open_path(path, &existed) : nullptr;
    if (file_handle_ == nullptr) {
        return 1;
    }
    std::uint8_t* image = nullptr;
    std::size_t tail_size = 0;
    std::int32_t result = 1;
    if (image_with_tail(&image, &tail_size)) {
        encode(image);
        result = plat::file_replace(path, image, SETTINGS_FILE_SIZE + tail_size) ? 0 : 1;
    }
    delete[] image;
    plat::file_close(file_handle_);
    file_handle_ = nullptr;
    return result;
}

// Allocates the new file's image and fills its part after SETTINGS_FILE_SIZE from the old file.
bool SettingsStore::image_with_tail(std::uint8_t** image, std::size_t* tail_size) {
    constexpr auto image_bytes = static_cast<std::int64_t>(SETTINGS_FILE_SIZE);
    const std::int64_t size = plat::file_size(file_handle_);
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const std::int64_t tail = size > image_bytes ? size - image_bytes : 0;
    *tail_size = static_cast<std::size_t>(tail);
    *image = new (std::nothrow) std::uint8_t[SETTINGS_FILE_SIZE + *tail_size];
    if (*image == nullptr) {
        return false;
    }
    return tail == 0 ||
           (plat::file_seek(file_handle_, image_bytes, plat::SeekFrom::Start) == image_bytes &&
            plat::file_read(file_handle_, *image + SETTINGS_FILE_SIZE, *tail_size) == tail);
}

void SettingsStore::encode(std::uint8_t* image) const {
    std::memcpy(image, reserved_block_, RESERVED_BLOCK_SIZE);
    std::uint8_t* at = image + OPTIONS_OFFSET;
    for (std::int32_t value :
         {options_.sound_level, options_.music_level, options_.tap_mode, options_.detail_level}) {
        at = put32(at, value);
    }
    for (std::int32_t score : best_scores_) {
        at = put32(at, score);
    }
    for (const SavedGame& game : saved_games_) {
        at = put_game(at, game);
    }
    for (std::int32_t shown : help_shown_) {
        at = put32(at, shown);
    }
    put32(at, resume_mode_);
}

void SettingsStore::decode(const std::uint8_t* image) {
    std::memcpy(reserved_block_, image, RESERVED_BLOCK_SIZE);
    const std::uint8_t* at = image + OPTIONS_OFFSET;
    for (std::int32_t* value : {&options_.sound_level, &options_.music_level, &options_.tap_mode,
                                &options_.detail_level}) {
        at = take32(at, value);
    }
    for (std::int32_t& score : best_scores_) {
        at = take32(at, &score);
    }
    for (SavedGame& game : saved_games_) {
        at = take_game(at, &game);
    }
    for (std::int32_t& shown : help_shown_) {
        at = take32(at, &shown);
    }
    take32(at, &resume_mode_);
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

void SettingsStore::get_saved_progress(std::int32_t mode, std::int32_t* level, std::int32_t* score,
                                       std::int32_t* level_target, std::int32_t* level_progress,
                                       std::int32_t* time_capacity, std::int32_t* time_left) const {
    if (!play::is_game_mode(mode)) {
        return;
    }
    const GameProgress& p = saved_games_[mode - 1].progress;
    *level = p.level;
    *score = p.score;
    *level_target = p.level_target;
    *level_progress = p.level_progress;
    *time_capacity = p.time_capacity;
    *time_left = p.time_left;
}

void SettingsStore::put_saved_progress(std::int32_t mode, std::int32_t level, std::int32_t score,
                                       std::int32_t level_target, std::int32_t level_progress,
                                       std::int32_t time_capacity, std::int32_t time_left) {
    if (play::is_game_mode(mode)) {
        saved_games_[mode - 1].progress = {level,          score,         level_target,
                                           level_progress, time_capacity, time_left};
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

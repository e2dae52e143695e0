// Faults the tests ask for: files that will not open, and replaces cut short.
#include <mutex>

#include "platform/files.h"
#include "platform/test/test_files.h"
#include "platform/wide_string.h"

namespace plat {
namespace {

// One lock covers all the faults, since a test may set them while another thread is opening files.
struct FileFaults {
    std::mutex lock;
    char16_t refused[MAX_PATH_CHARS] = {};  // empty: none
    char16_t write_refused[MAX_PATH_CHARS] = {};
    detail::ReplaceCut cut = {detail::ReplaceStage::None, 0, 0};
};

FileFaults& faults() {
    static FileFaults state;
    return state;
}

// Returns a pointer into path, not a copy. A path without a backslash comes back whole, and one
// that ends in a backslash gives an empty name.
const char16_t* name_of(const char16_t* path) {
    const char16_t* name = path;
    for (const char16_t* c = path; *c != 0; ++c) {
        if (*c == u'\\') {
            name = c + 1;
        }
    }
    return name;
}

bool names(const char16_t* path, const char16_t* name) {
    // The empty check keeps an unset slot from matching a path that ends in a backslash, whose
    // name is empty as well. The whole name must match, so refusing "a.dat" leaves "a.dat.tmp"
    // alone.
    return name[0] != 0 && wide_equal(name_of(path), name);
}

// name into a fault's slot; null or too long empties it.
void keep_name(char16_t (&slot)[MAX_PATH_CHARS], const char16_t* name) {
    if (name == nullptr || !wide_copy(slot, MAX_PATH_CHARS, name)) {
        slot[0] = 0;
    }
}

}  // namespace

namespace detail {

bool backend_refuses_open(const char16_t* path) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    return names(path, state.refused);
}

bool backend_refuses_write(const char16_t* path) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    return names(path, state.write_refused);
}

// Reads and clears under one hold of the lock, so a cut is handed out once and the replace after
// it runs whole.
ReplaceCut backend_take_replace_cut() {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    const ReplaceCut cut = state.cut;
    state.cut = {ReplaceStage::None, 0, 0};
    return cut;
}

}  // namespace detail

namespace test {

// There is one slot, so a second name takes the place of the first.
void refuse_open(const char16_t* name) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    keep_name(state.refused, name);
}

void refuse_write(const char16_t* name) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    keep_name(state.write_refused, name);
}

void cut_next_replace(ReplaceStage stage, std::size_t bytes, int error) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    state.cut = {stage, bytes, error};
}

// Takes no lock itself: each call below locks the plain mutex on its own, and holding it here
// would deadlock.
void reset_files() {
    set_module_path(nullptr, nullptr);
    refuse_open(nullptr);
    refuse_write(nullptr);
    cut_next_replace(ReplaceStage::None);
}

}  // namespace test
}  // namespace plat

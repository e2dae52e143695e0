// Faults the tests ask for: files that will not open, and replaces cut short.
#include <mutex>

#include "platform/files.h"
#include "platform/test/test_files.h"
#include "platform/wide_string.h"

namespace plat {
namespace {

struct FileFaults {
    std::mutex lock;
    char16_t refused[MAX_PATH_CHARS] = {};  // empty: none
    detail::ReplaceCut cut = {detail::ReplaceStage::None, 0};
};

FileFaults& faults() {
    static FileFaults state;
    return state;
}

const char16_t* name_of(const char16_t* path) {
    const char16_t* name = path;
    for (const char16_t* c = path; *c != 0; ++c) {
        if (*c == u'\\') {
            name = c + 1;
        }
    }
    return name;
}

}  // namespace

namespace detail {

bool backend_refuses_open(const char16_t* path) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.refused[0] != 0 && wide_equal(name_of(path), state.refused);
}

ReplaceCut backend_take_replace_cut() {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    const ReplaceCut cut = state.cut;
    state.cut = {ReplaceStage::None, 0};
    return cut;
}

}  // namespace detail

namespace test {

void refuse_open(const char16_t* name) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    std::size_t i = 0;
    for (; name != nullptr && name[i] != 0 && i + 1 < MAX_PATH_CHARS; ++i) {
        state.refused[i] = name[i];
    }
    state.refused[i] = 0;
}

void cut_next_replace(ReplaceStage stage, std::size_t bytes) {
    FileFaults& state = faults();
    std::lock_guard<std::mutex> guard(state.lock);
    state.cut = {stage, bytes};
}

void reset_files() {
    set_module_path(nullptr, nullptr);
    refuse_open(nullptr);
    cut_next_replace(ReplaceStage::None);
}

}  // namespace test
}  // namespace plat

// The real backend opens every path where it names, and never cuts a replace short.
#include "platform/common/file_backend.h"

namespace plat::detail {

bool backend_map_path(const char16_t* path, char* out, std::size_t capacity) {
    return linux_path_of(path, out, capacity);
}

bool backend_refuses_open(const char16_t*) {
    return false;
}

bool backend_refuses_write(const char16_t*) {
    return false;
}

ReplaceCut backend_take_replace_cut() {
    return {ReplaceStage::None, 0, 0};
}

}  // namespace plat::detail

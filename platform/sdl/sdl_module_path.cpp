// The program's own path, as the handheld reports it.
#include "platform/common/file_backend.h"
#include "platform/files.h"

namespace plat {

bool module_file_name(char16_t* out, std::size_t capacity) {
    return detail::linux_module_file_name(out, capacity);
}

}  // namespace plat

// The headless backend's files: a program folder that tests choose, and faults on demand.
#pragma once

#include <cerrno>
#include <cstddef>

#include "platform/common/file_backend.h"

namespace plat::test {

using detail::ReplaceStage;

// From now on module_file_name gives module_path, and every path inside its folder (up to its
// last backslash) is found inside real_folder instead (without a real folder, where it names).
// A null module_path gives back the test program's own path.
void set_module_path(const char16_t* module_path, const char* real_folder);

// Files whose name (the text after the last backslash) is name can no longer be opened,
// created or replaced, as when another program holds them or the folder is read-only. A
// replace writes its new file beside the old one under the old name followed by ".tmp".
// Null lets every file open again.
void refuse_open(const char16_t* name);
// Files whose name is name open only for reading, as a read-only file does for an ordinary
// user (the tests run as root, who may write anything). Null lifts it.
void refuse_write(const char16_t* name);

// The next file_replace stops at stage and fails with the system's reason error, leaving the
// disk as a power failure (or a full disk) there would; at ReplaceStage::Write the new file has
// received its first bytes bytes.
void cut_next_replace(ReplaceStage stage, std::size_t bytes = 0, int error = EIO);

// Everything above back to how the backend starts.
void reset_files();

}  // namespace plat::test

// Files over POSIX descriptors; paths arrive in the handheld's form and are mapped by the backend.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/file_backend.h"
#include "platform/common/wide_text.h"
#include "platform/shell.h"
#include "platform/wide_string.h"

namespace plat {

struct File {
    int fd;
};

// Gives its bytes back to the system when it goes.
struct FileMapping {
    void* address = MAP_FAILED;
    std::size_t size = 0;

    FileMapping() = default;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping() {
        if (address != MAP_FAILED) {
            munmap(address, size);
        }
    }
};

namespace {

// One read or write call never asks for more, so its count always fits its result.
constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 30;
// As many links as the system itself follows in one path.
constexpr int MAX_LINK_HOPS = 40;

// The handheld keeps the reason of a thread's last failed call; so do we, for the file calls.
int& last_error() {
    thread_local int error = 0;
    return error;
}

// Keeps why the call failed, for file_last_error; a failing path then reads as one line.
bool failure(int error) {
    last_error() = error;
    return false;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, std::min(size, CHUNK_BYTES));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return failure(written < 0 ? errno : EIO);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::int64_t read_all(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, bytes + total, std::min(size - total, CHUNK_BYTES));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(total);
}

// The handheld's share modes: a lock held elsewhere refuses the open. Where the file system
// keeps no locks, the file is opened without one rather than not at all.
bool share(int fd, FileOpen mode) {
    const int kind = mode == FileOpen::ReadExisting ? LOCK_SH : LOCK_EX;
    return ::flock(fd, kind | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Why an opened descriptor is still no file of ours, or 0: only regular files count (a folder,
// a pipe or a device is none), and a lock held elsewhere refuses it. It is switched back to
// blocking on the way.
int refusal_of(int fd, FileOpen mode) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return errno;
    }
    return share(fd, mode) ? 0 : EWOULDBLOCK;
}

// Opened without blocking, so that a pipe in the file's place cannot hang us.
int open_regular(const char* path, FileOpen mode) {
    const int access = mode == FileOpen::ReadWriteExclusive ? O_RDWR : O_RDONLY;
    const int fd = ::open(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failure(errno);
        return -1;
    }
    const int refusal = refusal_of(fd, mode);
    if (refusal != 0) {
        ::close(fd);
        failure(refusal);
        return -1;
    }
    return fd;
}

bool map_for_open(const char16_t* path, char* out) {
    if (path == nullptr || !detail::backend_map_path(path, out, detail::MAX_LINUX_PATH_BYTES)) {
        return failure(EINVAL);
    }
    return !detail::backend_refuses_open(path) || failure(EACCES);
}

// The new file takes the old one's permissions, so a replace changes only the contents.
bool keep_mode(const char* target, int fd) {
    struct stat info;
    return ::stat(target, &info) != 0 || ::fchmod(fd, info.st_mode & 07777) == 0 || failure(errno);
}

// The rename reaches the disk only with its folder. Some file systems cannot sync a folder;
// there the rename is as safe as they make it.
bool sync_folder(const char* target) {
    char folder[detail::MAX_LINUX_PATH_BYTES];
    const char* slash = std::strrchr(target, '/');
    const std::size_t length = slash == target ? 1 : static_cast<std::size_t>(slash - target);
    std::memcpy(folder, target, length);
    folder[length] = 0;
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return failure(errno);
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || failure(errno);
    ::close(fd);
    return synced;
}

// The file an absolute path names once its symbolic links are followed, into out: a replace
// puts its new file where that file is (or, for a dangling link, where it is to be), and the
// link stays a link.
bool follow_links(const char* path, char* out) {
    constexpr std::size_t capacity = detail::MAX_LINUX_PATH_BYTES;
    std::size_t length = std::strlen(path);
    if (length >= capacity) {
        return failure(ENAMETOOLONG);
    }
    std::memcpy(out, path, length + 1);
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info;
        if (::lstat(out, &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        char target[capacity];
        const ssize_t got = ::readlink(out, target, capacity);
        if (got < 0) {
            return failure(errno);
        }
        length = static_cast<std::size_t>(got);
        // A relative target lies in the link's own folder.
        const std::size_t folder =
            target[0] == '/' ? 0 : static_cast<std::size_t>(std::strrchr(out, '/') - out) + 1;
        if (folder + length >= capacity) {
            return failure(ENAMETOOLONG);
        }
        std::memcpy(out + folder, target, length);
        out[folder + length] = 0;
    }
    return failure(ELOOP);
}

// Writes the new contents beside the target and renames them over it. A cut stops at its stage
// and leaves the disk as a power failure there would: no clean-up, and a failed result.
bool replace_file(const char* target, const void* data, std::size_t size,
                  const detail::ReplaceCut& cut) {
    using detail::ReplaceStage;
    static const char suffix[] = ".tmp";
    char temp[detail::MAX_LINUX_PATH_BYTES];
    const std::size_t length = std::strlen(target);
    if (length + sizeof suffix > sizeof temp) {
        return failure(ENAMETOOLONG);
    }
    std::memcpy(temp, target, length);
    std::memcpy(temp + length, suffix, sizeof suffix);
    if (cut.stage == ReplaceStage::Create) {
        return failure(cut.error);
    }
    ::unlink(temp);  // left by a save that never finished
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        return failure(errno);
    }
    const bool cut_in_write = cut.stage == ReplaceStage::Write;
    const bool written = write_all(fd, data, cut_in_write ? std::min(cut.bytes, size) : size);
    if (cut_in_write || cut.stage == ReplaceStage::Sync) {
        ::close(fd);
        return failure(cut.error);
    }
    bool kept = written && keep_mode(target, fd) && (::fsync(fd) == 0 || failure(errno));
    const bool closed = ::close(fd) == 0;
    kept = kept && (closed || failure(errno));
    if (cut.stage == ReplaceStage::Rename) {
        return failure(cut.error);
    }
    if (!kept || ::rename(temp, target) != 0) {
        const int error = kept ? errno : last_error();
        ::unlink(temp);
        return failure(error);
    }
    return (cut.stage != ReplaceStage::SyncFolder || failure(cut.error)) && sync_folder(target);
}

// path followed by ".tmp", in the handheld's form.
bool temp_name_of(const char16_t* path, char16_t* out) {
    static const char16_t suffix[] = u".tmp";
    const std::size_t length = wide_length(path);
    if (length + sizeof suffix / sizeof suffix[0] > MAX_PATH_CHARS) {
        return false;
    }
    std::copy(path, path + length, out);
    std::copy(suffix, suffix + sizeof suffix / sizeof suffix[0], out + length);
    return true;
}

// The open file's size in bytes, when the file can be held whole.
ReadWholeResult whole_size(File* file, std::size_t* out) {
    const std::int64_t size = file_size(file);
    if (size < 0) {
        failure(errno);
        return ReadWholeResult::ReadError;
    }
    if (size == 0) {
        return ReadWholeResult::Empty;
    }
    if (static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max()) {
        failure(EFBIG);
        return ReadWholeResult::OutOfMemory;
    }
    *out = static_cast<std::size_t>(size);
    return ReadWholeResult::Ok;
}

ReadWholeResult read_whole(File* file, std::uint8_t** out_data, std::size_t* out_size) {
    std::size_t count = 0;
    const ReadWholeResult sized = whole_size(file, &count);
    if (sized != ReadWholeResult::Ok) {
        return sized;
    }
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[count]);
    if (data == nullptr) {
        failure(ENOMEM);
        return ReadWholeResult::OutOfMemory;
    }
    const std::int64_t got = file_read(file, data.get(), count);
    if (got != static_cast<std::int64_t>(count)) {
        failure(got < 0 ? errno : EIO);  // a file cut short while it was read
        return ReadWholeResult::ReadError;
    }
    *out_data = data.release();
    *out_size = count;
    return ReadWholeResult::Ok;
}

// The descriptor may go once this returns: the mapping keeps the file.
ReadWholeResult map_whole(File* file, std::unique_ptr<FileMapping>* out) {
    std::size_t count = 0;
    const ReadWholeResult sized = whole_size(file, &count);
    if (sized != ReadWholeResult::Ok) {
        return sized;
    }
    std::unique_ptr<FileMapping> mapping(new (std::nothrow) FileMapping);
    if (mapping == nullptr) {
        failure(ENOMEM);
        return ReadWholeResult::OutOfMemory;
    }
    mapping->address = mmap(nullptr, count, PROT_READ, MAP_PRIVATE, file->fd, 0);
    if (mapping->address == MAP_FAILED) {
        failure(errno);
        return ReadWholeResult::OutOfMemory;
    }
    mapping->size = count;
    *out = std::move(mapping);
    return ReadWholeResult::Ok;
}

}  // namespace

File* file_open(const char16_t* path, FileOpen mode) {
    last_error() = 0;
    char linux_path[detail::MAX_LINUX_PATH_BYTES];
    if (!map_for_open(path, linux_path)) {
        return nullptr;
    }
    if (mode == FileOpen::ReadWriteExclusive && detail::backend_refuses_write(path)) {
        failure(EACCES);
        return nullptr;
    }
    const int fd = open_regular(linux_path, mode);
    if (fd < 0) {
        return nullptr;
    }
    File* file = new (std::nothrow) File{fd};
    if (file == nullptr) {
        ::close(fd);
        failure(ENOMEM);
    }
    return file;
}

int file_last_error() {
    return last_error();
}

void file_close(File* file) {
    if (file != nullptr) {
        ::close(file->fd);  // also gives back the share lock
        delete file;
    }
}

std::int64_t file_read(File* file, void* buffer, std::size_t size) {
    return file == nullptr ? -1 : read_all(file->fd, buffer, size);
}

bool file_write(File* file, const void* data, std::size_t size) {
    return file != nullptr && write_all(file->fd, data, size);
}

std::int64_t file_seek(File* file, std::int64_t offset, SeekFrom from) {
    if (file == nullptr) {
        return -1;
    }
    const int whence = from == SeekFrom::Start     ? SEEK_SET
                       : from == SeekFrom::Current ? SEEK_CUR
                                                   : SEEK_END;
    return ::lseek(file->fd, static_cast<off_t>(offset), whence);
}

std::int64_t file_size(File* file) {
    struct stat info;
    if (file == nullptr || ::fstat(file->fd, &info) != 0) {
        return -1;
    }
    return info.st_size;
}

bool file_exists(const char16_t* path) {
    char linux_path[detail::MAX_LINUX_PATH_BYTES];
    struct stat info;
    return path != nullptr &&
           detail::backend_map_path(path, linux_path, detail::MAX_LINUX_PATH_BYTES) &&
           ::stat(linux_path, &info) == 0;
}

bool file_replace(const char16_t* path, const void* data, std::size_t size) {
    last_error() = 0;
    char16_t temp_name[MAX_PATH_CHARS];
    if (path == nullptr || !temp_name_of(path, temp_name)) {
        return failure(EINVAL);
    }
    // The new file is made beside the one it replaces, under its name followed by ".tmp".
    if (detail::backend_refuses_open(temp_name)) {
        return failure(EACCES);
    }
    char named[detail::MAX_LINUX_PATH_BYTES];
    char target[detail::MAX_LINUX_PATH_BYTES];
    return map_for_open(path, named) && follow_links(named, target) &&
           replace_file(target, data, size, detail::backend_take_replace_cut());
}

ReadWholeResult file_read_whole(const char16_t* path, std::uint8_t** out_data,
                                std::size_t* out_size) {
    File* file = file_open(path, FileOpen::ReadExisting);
    if (file == nullptr) {
        return ReadWholeResult::NotFound;
    }
    const ReadWholeResult result = read_whole(file, out_data, out_size);
    file_close(file);
    return result;
}

ReadWholeResult file_map_whole(const char16_t* path, FileMapping** out_mapping,
                               const std::uint8_t** out_data, std::size_t* out_size) {
    File* file = file_open(path, FileOpen::ReadExisting);
    if (file == nullptr) {
        return ReadWholeResult::NotFound;
    }
    std::unique_ptr<FileMapping> mapping;
    const ReadWholeResult result = map_whole(file, &mapping);
    file_close(file);
    if (result != ReadWholeResult::Ok) {
        return result;
    }
    *out_data = static_cast<const std::uint8_t*>(mapping->address);
    *out_size = mapping->size;
    *out_mapping = mapping.release();
    return ReadWholeResult::Ok;
}

void file_unmap(FileMapping* mapping) {
    delete mapping;  // the handle's end: its destructor unmaps
}

void report_file_problem(const char16_t* path, const char16_t* problem, int system_error) {
    char where[detail::MAX_LINUX_PATH_BYTES];
    const bool mapped =
        path != nullptr && detail::backend_map_path(path, where, detail::MAX_LINUX_PATH_BYTES);
    std::string line = mapped ? std::string(where) : utf8_from_wide(path);
    line += ": ";
    line += utf8_from_wide(problem);
    if (system_error != 0) {
        char reason[256];
        line += ": ";
        line += strerror_r(system_error, reason, sizeof reason);
    }
    // Every UTF-8 byte gives at most one UTF-16 unit.
    std::vector<char16_t> text(line.size() + 1);
    if (detail::utf8_to_utf16(line.c_str(), text.data(), text.size())) {
        report_diagnostic(text.data());
    }
}

}  // namespace plat

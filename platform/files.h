// Files, named by paths in the handheld's form ("\folder\name", backslashes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace plat {

// The running program's full path, e.g. u"\home\me\Korvanes\Korvanes".
// False when it does not fit in capacity characters (terminator included).
bool module_file_name(char16_t* out, std::size_t capacity);

// The full name of the file called name, into out: an absolute name (a backslash first, or a drive
// letter, a colon and a backslash) as it is; any other after the program's folder (up to and
// including the last backslash of its path). Returns the length of out, or 0 when there is no
// folder or the whole does not fit in capacity characters (terminator included).
std::size_t program_file_path(const char16_t* name, char16_t* out, std::size_t capacity);

struct File;  // opaque

// No open creates a file: only file_replace makes one.
enum class FileOpen {
    ReadExisting,        // read-only, shared for reading; fails when missing
    ReadExclusive,       // read-only, shared with nobody; fails when missing
    ReadWriteExclusive,  // read+write, shared with nobody; fails when missing
};
enum class SeekFrom { Start, Current, End };

// Null when the file cannot be opened (missing, locked by another program, not allowed).
File* file_open(const char16_t* path, FileOpen mode);
// Why the last file_open, file_replace, file_read_whole or file_map_whole of this thread
// failed, as the system's error number; 0 when it succeeded or the system gave no reason (an
// empty file).
int file_last_error();
void file_close(File* file);
// Reads up to size bytes, retrying short reads; returns the bytes read (less only at the end),
// or -1 on an error.
std::int64_t file_read(File* file, void* buffer, std::size_t size);
// Writes all size bytes; false on any failure.
bool file_write(File* file, const void* data, std::size_t size);
// Returns the new position, or -1 when it cannot be set.
std::int64_t file_seek(File* file, std::int64_t offset, SeekFrom from);
std::int64_t file_size(File* file);

// True when the file's attributes can be read (it exists).
bool file_exists(const char16_t* path);

// Replaces the file as a whole: the bytes go to a new file beside it, reach the disk, and
// are renamed over the old one. A failure leaves the old file as it was. Where the path is a
// symbolic link, the file it points to is replaced (made, when the link dangles) and the link
// stays.
bool file_replace(const char16_t* path, const void* data, std::size_t size);

// Whole-file read for read-only data; 0 on success, otherwise one of the results below.
enum class ReadWholeResult { Ok, NotFound, Empty, OutOfMemory, ReadError };
// On success *out_data is allocated with new[] and must be freed with delete[].
ReadWholeResult file_read_whole(const char16_t* path, std::uint8_t** out_data,
                                std::size_t* out_size);

// A whole file mapped read-only, for data that is read in place and never written.
struct FileMapping;  // opaque
// On success the file's bytes stay at *out_data until file_unmap. An empty file cannot be
// mapped (Empty); a mapping the system refuses is OutOfMemory, and the caller may read the
// file whole instead.
ReadWholeResult file_map_whole(const char16_t* path, FileMapping** out_mapping,
                               const std::uint8_t** out_data, std::size_t* out_size);
void file_unmap(FileMapping* mapping);

// Says on standard error what went wrong with a file, where a Linux user looks: the file's
// path on this system, the problem, and the system's reason for system_error when it is not 0
// ("/home/me/Korvanes/korvanes.cfg: cannot be written: Permission denied").
void report_file_problem(const char16_t* path, const char16_t* problem, int system_error);

}  // namespace plat

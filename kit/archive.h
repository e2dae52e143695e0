// Read-only image archive ("gfx.dat"): a tree of named entries, stored or deflated.
//
// File layout (little-endian): "GDvf", version 1, the offset just past the directory, then the
// directory from offset 12: the root folder "/" and every other node in pre-order. A node is a
// 16-bit child count (0xFFFF for a file), a length-prefixed name padded to an even length and,
// for a file, its unpacked size, its zlib stream's length (0 when stored) and its data offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/results.h"

namespace plat {
struct FileMapping;
}

namespace kit {

class GraphicsCore;

constexpr Result ARCHIVE_FILE_NOT_FOUND = code(0xC8660170);
constexpr Result ARCHIVE_NOT_OPEN = code(0xC8660180);
constexpr Result ARCHIVE_PATH_NOT_FOUND = code(0xC8660190);
constexpr Result ARCHIVE_BAD_MAGIC = code(0xC8660200);
constexpr Result ARCHIVE_BAD_VERSION = code(0xC8660210);
constexpr Result ARCHIVE_BAD_DIRECTORY = code(0xC8660220);
constexpr Result ARCHIVE_INFLATE_FAILED = code(0xC8660240);
constexpr Result ENTRY_NOT_OPEN = code(0xC8660250);
constexpr Result ARCHIVE_INFLATE_VERSION = code(0xC8660260);
constexpr Result ARCHIVE_ENTRIES_OPEN = code(0xC8660270);

constexpr std::uint16_t ARCHIVE_FILE_NODE = 0xFFFF;  // child count of a file node

// Guards against hostile directories: nesting this deep or this many nodes is refused as a bad
// directory (the game's archive has two levels and 63 nodes).
constexpr std::int32_t ARCHIVE_MAX_DEPTH = 32;
constexpr std::int32_t ARCHIVE_MAX_NODES = 65536;

// Longest name a lookup can match: lengths are compared as signed 8-bit numbers.
constexpr std::int32_t ARCHIVE_MAX_NAME = 127;

// One node of the directory tree. Names point into the archive's file bytes.
struct ArchiveNode {
    std::uint16_t child_count;  // ARCHIVE_FILE_NODE for a file
    std::uint8_t name_length;
    const std::uint8_t* name;
    std::uint32_t size;                       // files: unpacked length
    std::uint32_t packed_size;                // files: zlib stream length, 0 when stored
    std::uint32_t data_offset;                // files: where the content or the stream begins
    std::unique_ptr<ArchiveNode[]> children;  // folders: child_count nodes in stored order
};

class ArchiveEntry;

class Archive {
  public:
    explicit Archive(GraphicsCore* core);
    // Closes the archive if it is still open.
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool is_open() const { return data_ != nullptr; }
    const ArchiveNode* root() const { return root_.get(); }
    const std::uint8_t* data() const { return data_; }
    std::size_t data_size() const { return size_; }
    std::int32_t open_entry_count() const { return open_entries_; }

    // Adopts a whole archive file read into memory (new[]), parsing its header and directory.
    // On failure the bytes are freed and the archive stays closed.
    Result open_bytes(std::uint8_t* data, std::size_t size);
    // The same over a file mapped whole, which the archive then unmaps when it closes.
    Result open_mapped(plat::FileMapping* mapping, const std::uint8_t* data, std::size_t size);
    Result close();

    // The file node at an 8-bit path such as "/Menu/options.png".
    Result find(const char* path, std::size_t length, const ArchiveNode** out) const;

  private:
    friend class ArchiveEntry;
    void attach(ArchiveEntry* entry);
    void detach(ArchiveEntry* entry);

    Result adopt(const std::uint8_t* data, std::size_t size);

    struct Unmap {
        void operator()(plat::FileMapping* mapping) const;
    };

    GraphicsCore* core_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<std::uint8_t[]> owned_bytes_;        // data_ when read whole
    std::unique_ptr<plat::FileMapping, Unmap> mapping_;  // data_'s mapping when mapped
    std::unique_ptr<ArchiveNode> root_;
    ArchiveEntry* first_entry_ = nullptr;  // open entries, so that closing can cut them loose
    std::int32_t open_entries_ = 0;
};

// Opens the archive file. Names starting with "\" or a drive ("C:\") are used as they stand;
// any other name is taken from the program's own folder.
Result archive_open(Archive* archive, const char16_t* path);
// The file archive_open opens for a name, into out; false when the name makes no path that
// fits in capacity characters.
bool archive_file_path(const char16_t* name, char16_t* out, std::size_t capacity);
// Closes it; ARCHIVE_ENTRIES_OPEN when entries were still open (it is closed all the same, and
// those entries read as not open from then on).
Result archive_close(Archive* archive);

// Turns a wide archive path into the 8-bit bytes the directory holds. False for characters
// outside 7-bit ASCII (no game name has one) or a path that does not fit.
bool archive_path_bytes(const char16_t* path, char* out, std::size_t capacity, std::size_t* length);
constexpr std::size_t ARCHIVE_MAX_PATH = 1024;  // bytes, terminator included

// One file of an archive, opened by path, read whole, closed.
class ArchiveEntry {
  public:
    ArchiveEntry();
    // Closes the entry if it is still open.
    virtual ~ArchiveEntry();
    ArchiveEntry(const ArchiveEntry&) = delete;
    ArchiveEntry& operator=(const ArchiveEntry&) = delete;

    // E_INVALIDARG for a null archive or path, ARCHIVE_NOT_OPEN, ARCHIVE_PATH_NOT_FOUND, or
    // ARCHIVE_BAD_DIRECTORY when the entry's data would reach past the end of the file.
    Result open(Archive* archive, const char16_t* path);
    Result open(Archive* archive, const char* path);
    Result close();

    bool is_open() const { return archive_ != nullptr; }
    Result size(std::uint32_t* out) const;
    Result packed(bool* out) const;

    // The whole content: stored bytes straight from the archive, packed ones inflated into a
    // buffer the entry keeps until it is read again or closed. Every read starts the stream
    // afresh. A stream that would give more than the entry's size is cut at its size.
    Result read(const std::uint8_t** data, std::size_t* length);

  private:
    friend class Archive;
    Result open_node(Archive* archive, const ArchiveNode* node);
    Result inflate_content(std::size_t* produced);
    void cut_loose();  // detaches from the archive and forgets it

    Archive* archive_ = nullptr;
    const ArchiveNode* node_ = nullptr;
    std::unique_ptr<std::uint8_t[]> buffer_;
    ArchiveEntry* next_ = nullptr;
    ArchiveEntry* previous_ = nullptr;
};

}  // namespace kit

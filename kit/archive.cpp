// Opening, parsing and closing the image archive, and finding a file in its tree.
#include "kit/archive.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/types.h"

namespace kit {

namespace {

constexpr std::uint32_t HEADER_SIZE = 12;
constexpr std::uint32_t FILE_FIELDS_SIZE = 12;
// The fewest bytes a node takes before the directory's end: its count and its length byte (an
// empty name's pad byte is not counted against the end).
constexpr std::uint32_t SMALLEST_NODE = 3;

// Walks the directory; every read is checked against directory_end, which itself lies inside
// the file, so no damaged directory can make the parser read outside the bytes it holds.
class DirectoryParser {
  public:
    DirectoryParser(const std::uint8_t* data, std::uint32_t directory_end)
        : data_(data), end_(directory_end) {}

    Result parse(ArchiveNode* node, std::int32_t depth) {
        if (depth > ARCHIVE_MAX_DEPTH) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        Result result = parse_head(node);
        if (result != S_OK) {
            return result;
        }
        if (node->child_count == ARCHIVE_FILE_NODE) {
            return parse_file_fields(node);
        }
        return parse_children(node, depth);
    }

  private:
    bool crosses_end(std::uint64_t bytes) const { return cursor_ + bytes > end_; }

    Result parse_head(ArchiveNode* node) {
        node->children = nullptr;
        node->size = node->packed_size = node->data_offset = 0;
        if (crosses_end(2)) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        node->child_count = plat::read_le16(data_ + cursor_);
        cursor_ += 2;
        if (crosses_end(1)) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        const std::uint32_t length = data_[cursor_];
        if (crosses_end(length + 1)) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        node->name_length = static_cast<std::uint8_t>(length);
        node->name = data_ + cursor_ + 1;
        // The pad byte keeps every node at an even offset; it is never read, so the last one
        // may lie past the directory's end.
        cursor_ += length + 1 + ((length + 1) & 1);
        return S_OK;
    }

    Result parse_file_fields(ArchiveNode* node) {
        if (crosses_end(FILE_FIELDS_SIZE)) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        node->size = plat::read_le32(data_ + cursor_);
        node->packed_size = plat::read_le32(data_ + cursor_ + 4);
        node->data_offset = plat::read_le32(data_ + cursor_ + 8);
        cursor_ += FILE_FIELDS_SIZE;
        return S_OK;
    }

    Result parse_children(ArchiveNode* node, std::int32_t depth) {
        const std::uint32_t count = node->child_count;
        if (count == 0) {
            return S_OK;
        }
        // Each child takes at least a few bytes, so a count the directory cannot hold is refused
        // before anything is allocated for it.
        nodes_ += count;
        if (nodes_ > ARCHIVE_MAX_NODES ||
            crosses_end(static_cast<std::uint64_t>(count) * SMALLEST_NODE)) {
            return ARCHIVE_BAD_DIRECTORY;
        }
        node->children.reset(new (std::nothrow) ArchiveNode[count]);
        if (node->children == nullptr) {
            return E_OUTOFMEMORY;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            node->children[i] = ArchiveNode{ARCHIVE_FILE_NODE, 0, nullptr, 0, 0, 0, nullptr};
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const Result result = parse(&node->children[i], depth + 1);
            if (result != S_OK) {
                return result;
            }
        }
        return S_OK;
    }

    const std::uint8_t* data_;
    std::uint64_t end_;
    std::uint64_t cursor_ = HEADER_SIZE;
    std::int64_t nodes_ = 1;  // the root
};

// A header cut short fails at the first field it lacks: the magic, the version, the directory.
Result check_header(const std::uint8_t* data, std::size_t size, std::uint32_t* directory_end) {
    if (size < 4 || std::memcmp(data, "GDvf", 4) != 0) {
        return ARCHIVE_BAD_MAGIC;
    }
    if (size < 8 || plat::read_le32(data + 4) != 1) {
        return ARCHIVE_BAD_VERSION;
    }
    if (size < HEADER_SIZE) {
        return ARCHIVE_BAD_DIRECTORY;
    }
    *directory_end = plat::read_le32(data + 8);
    if (*directory_end > size) {
        return ARCHIVE_BAD_DIRECTORY;
    }
    return S_OK;
}

Result read_result(plat::ReadWholeResult result) {
    switch (result) {
        case plat::ReadWholeResult::Ok:
            return S_OK;
        case plat::ReadWholeResult::Empty:  // an empty file cannot be mapped
        case plat::ReadWholeResult::OutOfMemory:
            return E_OUTOFMEMORY;
        case plat::ReadWholeResult::NotFound:
        case plat::ReadWholeResult::ReadError:
            break;
    }
    return ARCHIVE_FILE_NOT_FOUND;
}

bool name_matches(const ArchiveNode& node, const char* component, std::size_t length) {
    // Lengths compare as signed 8-bit numbers, so stored names of 128 bytes or more never match.
    const auto stored = static_cast<std::int8_t>(node.name_length);
    return stored >= 0 && static_cast<std::size_t>(stored) == length &&
           std::memcmp(node.name, component, length) == 0;
}

}  // namespace

void Archive::Unmap::operator()(plat::FileMapping* mapping) const {
    plat::file_unmap(mapping);
}

Archive::Archive(GraphicsCore* core) : core_(core) {}

Archive::~Archive() {
    close();
}

Result Archive::open_bytes(std::uint8_t* data, std::size_t size) {
    close();
    owned_bytes_.reset(data);
    return adopt(data, size);
}

Result Archive::open_mapped(plat::FileMapping* mapping, const std::uint8_t* data,
                            std::size_t size) {
    close();
    mapping_.reset(mapping);
    return adopt(data, size);
}

Result Archive::adopt(const std::uint8_t* data, std::size_t size) {
    std::uint32_t directory_end = 0;
    Result result = check_header(data, size, &directory_end);
    if (result == S_OK) {
        root_.reset(new (std::nothrow)
                        ArchiveNode{ARCHIVE_FILE_NODE, 0, nullptr, 0, 0, 0, nullptr});
        result = root_ == nullptr ? E_OUTOFMEMORY
                                  : DirectoryParser(data, directory_end).parse(root_.get(), 0);
    }
    data_ = data;
    size_ = size;
    if (result != S_OK) {
        close();
    }
    return result;
}

Result Archive::close() {
    const Result result = open_entries_ > 0 ? ARCHIVE_ENTRIES_OPEN : S_OK;
    while (first_entry_ != nullptr) {
        first_entry_->cut_loose();
    }
    root_.reset();
    owned_bytes_.reset();
    mapping_.reset();
    data_ = nullptr;
    size_ = 0;
    return result;
}

Result Archive::find(const char* path, std::size_t length, const ArchiveNode** out) const {
    if (path == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    if (!is_open()) {
        return ARCHIVE_NOT_OPEN;
    }
    const std::size_t root_length = root_->name_length;
    if (length == 0 || path[0] != '/' || root_length > length ||
        std::memcmp(path, root_->name, root_length) != 0) {
        return ARCHIVE_PATH_NOT_FOUND;
    }
    const ArchiveNode* folder = root_.get();
    std::size_t start = root_length;
    while (true) {
        std::size_t end = start;
        while (end < length && path[end] != '/') {
            ++end;
        }
        const std::size_t component = end - start;
        const bool last = end == length;
        if (component == 0 || component > ARCHIVE_MAX_NAME || folder->child_count == 0 ||
            folder->child_count == ARCHIVE_FILE_NODE) {
            return ARCHIVE_PATH_NOT_FOUND;
        }
        const ArchiveNode* found = nullptr;
        for (std::uint32_t i = 0; i < folder->child_count && found == nullptr; ++i) {
            if (name_matches(folder->children[i], path + start, component)) {
                found = &folder->children[i];
            }
        }
        // The first child of that name decides, whatever its kind.
        if (found == nullptr || (found->child_count == ARCHIVE_FILE_NODE) != last) {
            return ARCHIVE_PATH_NOT_FOUND;
        }
        if (last) {
            *out = found;
            return S_OK;
        }
        folder = found;
        start = end + 1;
    }
}

void Archive::attach(ArchiveEntry* entry) {
    entry->previous_ = nullptr;
    entry->next_ = first_entry_;
    if (first_entry_ != nullptr) {
        first_entry_->previous_ = entry;
    }
    first_entry_ = entry;
    ++open_entries_;
}

void Archive::detach(ArchiveEntry* entry) {
    if (entry->previous_ != nullptr) {
        entry->previous_->next_ = entry->next_;
    } else {
        first_entry_ = entry->next_;
    }
    if (entry->next_ != nullptr) {
        entry->next_->previous_ = entry->previous_;
    }
    entry->next_ = entry->previous_ = nullptr;
    --open_entries_;
}

Result archive_open(Archive* archive, const char16_t* path) {
    if (archive == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    archive->close();
    const std::unique_ptr<char16_t[]> full(new (std::nothrow) char16_t[plat::MAX_PATH_CHARS]);
    if (full == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (!archive_file_path(path, full.get(), plat::MAX_PATH_CHARS)) {
        return ARCHIVE_FILE_NOT_FOUND;
    }
    // Mapped, so that stored pictures decode in place and the file never sits in the heap; read
    // whole where the system will not map it.
    plat::FileMapping* mapping = nullptr;
    const std::uint8_t* mapped = nullptr;
    std::size_t size = 0;
    const plat::ReadWholeResult how = plat::file_map_whole(full.get(), &mapping, &mapped, &size);
    if (how == plat::ReadWholeResult::Ok) {
        return archive->open_mapped(mapping, mapped, size);
    }
    std::uint8_t* data = nullptr;
    const Result result = how == plat::ReadWholeResult::OutOfMemory
                              ? read_result(plat::file_read_whole(full.get(), &data, &size))
                              : read_result(how);
    return result == S_OK ? archive->open_bytes(data, size) : result;
}

// An absolute name as it is; any other in the program's folder.
bool archive_file_path(const char16_t* name, char16_t* out, std::size_t capacity) {
    return name != nullptr && plat::program_file_path(name, out, capacity) != 0;
}

Result archive_close(Archive* archive) {
    if (archive == nullptr) {
        return E_INVALIDARG;
    }
    return archive->close();
}

bool archive_path_bytes(const char16_t* path, char* out, std::size_t capacity,
                        std::size_t* length) {
    if (path == nullptr || capacity == 0) {
        return false;
    }
    std::size_t i = 0;
    for (; path[i] != 0; ++i) {
        if (path[i] > 0x7F || i + 1 >= capacity) {
            return false;
        }
        out[i] = static_cast<char>(path[i]);
    }
    out[i] = 0;
    *length = i;
    return true;
}

}  // namespace kit

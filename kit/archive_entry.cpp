// One file of the image archive: opened by path, read whole (stored or inflated), closed.
#include <zlib.h>

#include <memory>
#include <new>

#include "kit/archive.h"
#include "kit/image_decode.h"

namespace kit {

namespace {

// Deflate cannot expand input by more than about 1032 times, so a declared size beyond that is
// one the stream can never fill; the buffer is made no larger than the stream could produce.
constexpr std::uint64_t MAX_INFLATE_RATIO = 1032;

// Every entry is an image, and none we decode needs more than MAX_IMAGE_FILE_BYTES: a damaged
// size or a stream that inflates further gets no bigger buffer, only what fits in that.
std::uint32_t inflate_capacity(const ArchiveNode& node) {
    std::uint64_t bound = static_cast<std::uint64_t>(node.packed_size) * MAX_INFLATE_RATIO;
    if (bound > MAX_IMAGE_FILE_BYTES) {
        bound = MAX_IMAGE_FILE_BYTES;
    }
    return node.size < bound ? node.size : static_cast<std::uint32_t>(bound);
}

bool lies_inside(const ArchiveNode& node, std::size_t file_size) {
    const std::uint64_t length = node.packed_size != 0 ? node.packed_size : node.size;
    return static_cast<std::uint64_t>(node.data_offset) + length <= file_size;
}

Result inflate_failure(int status) {
    switch (status) {
        case Z_MEM_ERROR:
            return E_OUTOFMEMORY;
        case Z_VERSION_ERROR:
            return ARCHIVE_INFLATE_VERSION;
        default:
            return ARCHIVE_INFLATE_FAILED;
    }
}

}  // namespace

ArchiveEntry::ArchiveEntry() = default;

ArchiveEntry::~ArchiveEntry() {
    if (is_open()) {
        cut_loose();
    }
}

Result ArchiveEntry::open(Archive* archive, const char16_t* path) {
    if (archive == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    char bytes[ARCHIVE_MAX_PATH];
    std::size_t length = 0;
    if (!archive_path_bytes(path, bytes, sizeof bytes, &length)) {
        return archive->is_open() ? ARCHIVE_PATH_NOT_FOUND : ARCHIVE_NOT_OPEN;
    }
    return open(archive, bytes);
}

Result ArchiveEntry::open(Archive* archive, const char* path) {
    if (archive == nullptr || path == nullptr) {
        return E_INVALIDARG;
    }
    std::size_t length = 0;
    while (path[length] != 0) {
        ++length;
    }
    const ArchiveNode* node = nullptr;
    const Result result = archive->find(path, length, &node);
    return result != S_OK ? result : open_node(archive, node);
}

Result ArchiveEntry::open_node(Archive* archive, const ArchiveNode* node) {
    close();
    // Only this entry is refused: the rest of the archive reads on.
    if (!lies_inside(*node, archive->data_size())) {
        return ARCHIVE_BAD_DIRECTORY;
    }
    archive_ = archive;
    node_ = node;
    archive->attach(this);
    return S_OK;
}

Result ArchiveEntry::close() {
    if (!is_open()) {
        return ENTRY_NOT_OPEN;
    }
    cut_loose();
    return S_OK;
}

void ArchiveEntry::cut_loose() {
    archive_->detach(this);
    buffer_.reset();
    archive_ = nullptr;
    node_ = nullptr;
}

Result ArchiveEntry::size(std::uint32_t* out) const {
    if (!is_open()) {
        return ENTRY_NOT_OPEN;
    }
    *out = node_->size;
    return S_OK;
}

Result ArchiveEntry::packed(bool* out) const {
    if (!is_open()) {
        return ENTRY_NOT_OPEN;
    }
    *out = node_->packed_size != 0;
    return S_OK;
}

Result ArchiveEntry::read(const std::uint8_t** data, std::size_t* length) {
    if (!is_open()) {
        return ENTRY_NOT_OPEN;
    }
    if (data == nullptr || length == nullptr) {
        return E_INVALIDARG;
    }
    if (node_->packed_size == 0) {
        *data = archive_->data() + node_->data_offset;
        *length = node_->size;
        return S_OK;
    }
    buffer_.reset();
    std::size_t produced = 0;
    const Result result = inflate_content(&produced);
    if (result != S_OK) {
        buffer_.reset();
        return result;
    }
    *data = buffer_.get();
    *length = produced;
    return S_OK;
}

Result ArchiveEntry::inflate_content(std::size_t* produced) {
    const std::uint32_t capacity = inflate_capacity(*node_);
    // One spare byte keeps the buffer non-empty for a zero-length entry.
    buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(capacity) + 1]);
    if (buffer_ == nullptr) {
        return E_OUTOFMEMORY;
    }
    z_stream stream{};
    int status = inflateInit(&stream);
    if (status != Z_OK) {
        return inflate_failure(status);
    }
    // zlib's input pointer is not const in older headers; it never writes through it.
    stream.next_in = const_cast<Bytef*>(archive_->data() + node_->data_offset);
    stream.avail_in = node_->packed_size;
    stream.next_out = buffer_.get();
    stream.avail_out = capacity;
    status = inflate(&stream, Z_SYNC_FLUSH);
    *produced = stream.total_out;
    inflateEnd(&stream);
    return status == Z_OK || status == Z_STREAM_END ? S_OK : inflate_failure(status);
}

}  // namespace kit

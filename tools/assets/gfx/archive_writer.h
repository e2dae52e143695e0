// Writes the image archive: "GDvf", version 1, the directory end, then the tree of folders
// and files in pre-order (names length-prefixed, padded to an even node length), then the
// contents back to back, each stored as it is or as a zlib stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

class ArchiveWriter {
  public:
    ArchiveWriter();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // path is "/name" or "/Folder/name"; folders are made on the way, in the order first met.
    // False for a malformed path, a name outside 1..127 bytes, or a name taken in its folder.
    bool add_file(const std::string& path, const std::vector<std::uint8_t>& content, bool packed);
    // The whole archive; empty when a packed entry could not be compressed.
    std::vector<std::uint8_t> bytes() const;

    struct Node;

  private:
    std::unique_ptr<Node> root_;
};

}  // namespace gfx

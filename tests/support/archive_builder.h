// A small archive writer for tests: builds gfx.dat-style bytes from a tree, and lets a test
// find the bytes of each node so that it can damage them on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace testkit {

struct TreeNode {
    std::string name;
    bool is_file = false;
    Bytes content;
    bool packed = false;
    std::vector<TreeNode> children;
};

TreeNode file_node(const std::string& name, const Bytes& content, bool packed = false);
TreeNode folder_node(const std::string& name, const std::vector<TreeNode>& children);

struct BuiltArchive {
    Bytes bytes;
    std::uint32_t directory_end = 0;
    // By path ("/", "/Menu", "/Menu/a.png"; a repeated name gets "#2", "#3"...): where the node
    // starts, and for a file where its size, packed size and data offset fields start.
    std::map<std::string, std::size_t> node_at;
    std::map<std::string, std::size_t> fields_at;
};

// Header, the pre-order directory with the pad rule, then every content back to back. Packed
// contents are complete zlib streams.
BuiltArchive build_archive(const TreeNode& root);

Bytes zlib_stream(const Bytes& content);
Bytes text_bytes(const std::string& text);

}  // namespace testkit

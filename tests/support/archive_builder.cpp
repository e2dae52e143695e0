/*
 * Turns a tree of TreeNodes into archive bytes and records where each node landed. build_archive
 * writes the header with an empty directory end, then Writer::node adds the directory recursively,
 * leaving packed size and offset at zero because the contents have no place yet. Writer::finish
 * then appends the contents and fills in those fields, so it must run once, after the whole tree
 * is written.
 */
#include "tests/support/archive_builder.h"

#include <zlib.h>

#include <cstdlib>

namespace testkit {

namespace {

struct PendingContent {
    std::size_t fields_at;
    Bytes stored;  // the bytes that go into the file: raw or the zlib stream
};

class Writer {
  public:
    void node(const TreeNode& node, const std::string& path) {
        const int copy = ++seen_[path];
        // A second "/Menu" gets the key "/Menu#2", but its children still build on the plain path:
        // an a.png in both is found as "/Menu/a.png" and "/Menu/a.png#2".
        const std::string key = copy == 1 ? path : path + "#" + std::to_string(copy);
        built_.node_at[key] = built_.bytes.size();
        append_le(built_.bytes, node.is_file ? 0xFFFF : node.children.size(), 2);
        built_.bytes.push_back(static_cast<std::uint8_t>(node.name.size()));
        built_.bytes.insert(built_.bytes.end(), node.name.begin(), node.name.end());
        // The length byte and the name together must take an even number of bytes: "Menu" takes 5
        // and gets a pad byte, "a.png" takes 6 and gets none. The length byte limits names to 255
        // bytes.
        if ((node.name.size() + 1) % 2 != 0) {
            built_.bytes.push_back(0);
        }
        if (node.is_file) {
            built_.fields_at[key] = built_.bytes.size();
            pending_.push_back(
                {built_.bytes.size(), node.packed ? zlib_stream(node.content) : node.content});
            append_le(built_.bytes, static_cast<std::uint32_t>(node.content.size()), 4);
            append_le(built_.bytes, 0, 4);
            append_le(built_.bytes, 0, 4);
            return;
        }
        const std::string prefix = path == "/" ? "/" : path + "/";
        for (const TreeNode& child : node.children) {
            this->node(child, prefix + child.name);
        }
    }

    BuiltArchive finish(const std::vector<bool>& packed) {
        built_.directory_end = static_cast<std::uint32_t>(built_.bytes.size());
        put32(built_.bytes, 8, built_.directory_end);
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const PendingContent& content = pending_[i];
            // A packed size of 0 marks raw content. The offset counts from the start of the
            // archive and is read before the content is appended.
            put32(built_.bytes, content.fields_at + 4,
                  packed[i] ? static_cast<std::uint32_t>(content.stored.size()) : 0);
            put32(built_.bytes, content.fields_at + 8,
                  static_cast<std::uint32_t>(built_.bytes.size()));
            built_.bytes.insert(built_.bytes.end(), content.stored.begin(), content.stored.end());
        }
        return built_;
    }

    BuiltArchive built_;
    std::vector<PendingContent> pending_;
    std::map<std::string, int> seen_;
};

// Must visit files in the same order as Writer::node, since finish matches the two lists by index.
// A file node must have no children: node() would skip them, while this walk would not.
void collect_packed(const TreeNode& node, std::vector<bool>* packed) {
    if (node.is_file) {
        packed->push_back(node.packed);
    }
    for (const TreeNode& child : node.children) {
        collect_packed(child, packed);
    }
}

}  // namespace

TreeNode file_node(const std::string& name, const Bytes& content, bool packed) {
    TreeNode node;
    node.name = name;
    node.is_file = true;
    node.content = content;
    node.packed = packed;
    return node;
}

TreeNode folder_node(const std::string& name, const std::vector<TreeNode>& children) {
    TreeNode node;
    node.name = name;
    node.children = children;
    return node;
}

BuiltArchive build_archive(const TreeNode& root) {
    Writer writer;
    writer.built_.bytes = {'G', 'D', 'v', 'f', 1, 0, 0, 0, 0, 0, 0, 0};
    writer.node(root, "/");
    std::vector<bool> packed;
    collect_packed(root, &packed);
    return writer.finish(packed);
}

Bytes zlib_stream(const Bytes& content) {
    // compressBound gives the worst-case size; compress2 then sets length to the bytes really
    // used, and the resize drops the rest.
    uLongf length = compressBound(static_cast<uLong>(content.size()));
    Bytes stream(length);
    if (compress2(stream.data(), &length, content.data(), static_cast<uLong>(content.size()), 9) !=
        Z_OK) {
        std::abort();
    }
    stream.resize(length);
    return stream;
}

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace testkit

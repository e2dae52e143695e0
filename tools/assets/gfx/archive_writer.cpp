/*
 * Collects files into a tree of named nodes and serialises it on request into one archive. Adding
 * a file checks its path, creates the folders it needs and keeps a copy of the content.
 * Serialising first walks the tree to compress and list the contents, then measures the directory
 * to work out where each content will lie, and finally writes header, directory and data. The
 * listing and the directory writer must visit files in the same order, because a shared index is
 * all that ties a file to its offset.
 */
#include "tools/assets/gfx/archive_writer.h"

#include <zlib.h>

namespace gfx {

namespace {

// Stands in the 16-bit field where a folder has its child count, which is why MAX_CHILDREN stops
// one short of it.
constexpr std::uint16_t FILE_NODE = 0xFFFF;
constexpr std::size_t MAX_NAME = 127;
constexpr std::size_t MAX_CHILDREN = 0xFFFE;

// Low byte first: 0x1234 is written as 34 12. Bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The name's length byte and bytes, plus the pad that keeps every node an even length.
std::size_t name_field_size(const std::string& name) {
    // "a.png" takes 1 + 5 = 6 bytes and needs no pad; "ab.png" takes 7 and is padded to 8.
    const std::size_t size = 1 + name.size();
    return size + (size % 2);
}

bool deflate_bytes(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
    // length to the real size and the second resize trims to it.
    uLongf length = compressBound(static_cast<uLong>(in.size()));
    out.resize(length);
    if (compress2(out.data(), &length, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK) {
        return false;
    }
    out.resize(length);
    return true;
}

}  // namespace

// A folder uses children, a file uses content and packed. Apart from the root's "/", a name is a
// single path part without slashes.
struct ArchiveWriter::Node {
    std::string name;
    bool folder = false;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::uint8_t> content;
    bool packed = false;

    Node* child(const std::string& child_name) const {
        for (const auto& c : children) {
            if (c->name == child_name) {
                return c.get();
            }
        }
        return nullptr;
    }
};

namespace {

using Node = ArchiveWriter::Node;

// Must count exactly what write_node emits, since the content offsets rest on it. A root holding
// just "a.png" takes 2 + 2 for itself and 2 + 6 + 12 for the file, 24 bytes in all; the 12 are
// three 32-bit fields.
std::size_t directory_size(const Node& node) {
    std::size_t size = 2 + name_field_size(node.name);
    if (!node.folder) {
        return size + 12;
    }
    for (const auto& c : node.children) {
        size += directory_size(*c);
    }
    return size;
}

// The contents in the order the directory lists them, each with its packed form if any.
struct Content {
    // Points into the writer's tree, so it is valid only while the tree is unchanged; bytes() uses
    // it within one call.
    const Node* node;
    std::vector<std::uint8_t> packed;
};

bool collect(const Node& node, std::vector<Content>& contents) {
    if (!node.folder) {
        Content c{&node, {}};
        if (node.packed && !deflate_bytes(node.content, c.packed)) {
            return false;
        }
        contents.push_back(std::move(c));
        return true;
    }
    for (const auto& child : node.children) {
        if (!collect(*child, contents)) {
            return false;
        }
    }
    return true;
}

// next_content is passed by reference through the recursion so that it counts files across the
// whole tree, advancing once per file in the order collect listed them.
void write_node(const Node& node, const std::vector<Content>& contents, std::size_t& next_content,
                const std::vector<std::uint32_t>& offsets, std::vector<std::uint8_t>& out) {
    put16(out, node.folder ? static_cast<std::uint32_t>(node.children.size()) : FILE_NODE);
    out.push_back(static_cast<std::uint8_t>(node.name.size()));
    out.insert(out.end(), node.name.begin(), node.name.end());
    if ((1 + node.name.size()) % 2 != 0) {
        out.push_back(0);
    }
    if (!node.folder) {
        const Content& c = contents[next_content];
        put32(out, static_cast<std::uint32_t>(node.content.size()));
        // Zero for a file stored as it is, because collect leaves packed empty; a zlib stream is
        // never empty, so the two cases stay apart.
        put32(out, static_cast<std::uint32_t>(c.packed.size()));
        put32(out, offsets[next_content]);
        ++next_content;
        return;
    }
    for (const auto& child : node.children) {
        write_node(*child, contents, next_content, offsets, out);
    }
}

}  // namespace

// Made with its name rather than assigned one: GCC 12 warns wrongly (-Wrestrict) about a short
// literal assigned to a std::string under C++20.
ArchiveWriter::ArchiveWriter() : root_(new Node{"/", true, {}, {}, false}) {}

ArchiveWriter::~ArchiveWriter() = default;

bool ArchiveWriter::add_file(const std::string& path, const std::vector<std::uint8_t>& content,
                             bool packed) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    // The whole path is split and checked before the tree is touched. An empty part, as in "/a//b"
    // or "/a/", is refused.
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // For the last part slash is npos and the count becomes huge; substr cuts it at the end of
        // the path.
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part.size() > MAX_NAME) {
            return false;
        }
        parts.push_back(part);
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    Node* folder = root_.get();
    // A refused path leaves the tree as it was: a folder made here starts empty, so nothing below
    // it can be taken or full, and failures arise only while walking existing folders.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Node* next = folder->child(parts[i]);
        if (next == nullptr) {
            if (folder->children.size() >= MAX_CHILDREN) {
                return false;
            }
            folder->children.emplace_back(new Node);
            next = folder->children.back().get();
            next->name = parts[i];
            next->folder = true;
        } else if (!next->folder) {
            return false;
        }
        folder = next;
    }
    // Files and folders share one set of names, so a file cannot take the name of a folder beside
    // it.
    if (folder->child(parts.back()) != nullptr || folder->children.size() >= MAX_CHILDREN) {
        return false;
    }
    folder->children.emplace_back(new Node);
    Node* file = folder->children.back().get();
    file->name = parts.back();
    file->content = content;
    file->packed = packed;
    return true;
}

std::vector<std::uint8_t> ArchiveWriter::bytes() const {
    std::vector<Content> contents;
    if (!collect(*root_, contents)) {
        return {};
    }
    // The header is 12 bytes: four of signature, the version and this value. With the 24-byte
    // directory of a lone "/a.png" the first content starts at 36.
    const std::size_t directory_end = 12 + directory_size(*root_);
    std::vector<std::uint32_t> offsets;
    std::size_t offset = directory_end;
    for (const Content& c : contents) {
        offsets.push_back(static_cast<std::uint32_t>(offset));
        // Has to choose the same form as the loop that appends the data below, or every later
        // offset would be wrong.
        offset += c.node->packed ? c.packed.size() : c.node->content.size();
    }
    std::vector<std::uint8_t> out;
    out.reserve(offset);
    for (const char c : {'G', 'D', 'v', 'f'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    put32(out, 1);
    put32(out, static_cast<std::uint32_t>(directory_end));
    std::size_t next_content = 0;
    write_node(*root_, contents, next_content, offsets, out);
    for (const Content& c : contents) {
        const auto& data = c.node->packed ? c.packed : c.node->content;
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace gfx

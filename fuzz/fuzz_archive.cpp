// gfx.dat as the reader meets it: opened from any bytes, then every file it names looked up
// the way the format says a lookup goes, read, and read again.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kit/archive.h"
#include "kit/graphics.h"
#include "kit/image_decode.h"

namespace {

using korv_fuzz::check;

// The node belongs to the archive's tree, so it may be used only while the archive is open.
struct Named {
    std::string path;
    const kit::ArchiveNode* node;
};

// Every file node with the path that names it, in pre-order; names a path cannot spell (empty,
// holding "/" or a zero byte, too long to match) are left out.
void collect(const kit::ArchiveNode& folder, const std::string& path, int depth,
             std::vector<Named>* out) {
    check(depth <= kit::ARCHIVE_MAX_DEPTH, "the tree is no deeper than the reader allows");
    for (std::uint32_t i = 0; i < folder.child_count; ++i) {
        const kit::ArchiveNode& child = folder.children[i];
        const std::string name(reinterpret_cast<const char*>(child.name), child.name_length);
        // The length 2 puts the zero byte into the set; from a plain literal the string would end
        // before it and only "/" would be searched for. Skipping a folder here also leaves out
        // everything below it.
        if (name.empty() || name.size() > kit::ARCHIVE_MAX_NAME ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
            continue;
        }
        // A file is marked by a special value in child_count, so this test must come before any
        // descent: collect would take that value for a number of children.
        if (child.child_count == kit::ARCHIVE_FILE_NODE) {
            out->push_back({path + "/" + name, &child});
        } else {
            collect(child, path + "/" + name, depth + 1, out);
        }
    }
}

// The lookup as the format gives it: in each folder the first child of that name, which must
// be a folder until the last component and a file there.
const kit::ArchiveNode* expected_lookup(const kit::ArchiveNode& root, const std::string& path) {
    const kit::ArchiveNode* folder = &root;
    // Starts past the leading "/". For "/a/b" the first part is "a", ending at 2; the next starts
    // at 3, finds no further "/" and is the last.
    std::size_t at = 1;
    while (true) {
        const std::size_t end = path.find('/', at);
        const std::string part = path.substr(at, end == std::string::npos ? end : end - at);
        const kit::ArchiveNode* found = nullptr;
        // Stops at the first match and never tries a later one: if a file "a" comes before a
        // folder "a", "/a/b" is not found.
        for (std::uint32_t i = 0; i < folder->child_count && found == nullptr; ++i) {
            const kit::ArchiveNode& child = folder->children[i];
            if (child.name_length == part.size() &&
                std::memcmp(child.name, part.data(), part.size()) == 0) {
                found = &child;
            }
        }
        const bool last = end == std::string::npos;
        // The comparison rejects both wrong kinds at once, a file before the last component and a
        // folder at it. It also ensures that the next round walks the children of a real folder.
        if (found == nullptr || part.empty() ||
            (found->child_count == kit::ARCHIVE_FILE_NODE) != last) {
            return nullptr;
        }
        if (last) {
            return found;
        }
        folder = found;
        at = end + 1;
    }
}

void read_entry(kit::Archive* archive, const Named& named) {
    const kit::ArchiveNode* node = named.node;
    // Local, so it is closed on every return and does not count as open when the archive is closed
    // later.
    kit::ArchiveEntry entry;
    const kit::Result opened = entry.open(archive, named.path.c_str());
    // A packed size of zero marks an entry stored as it is, which then takes `size` bytes in the
    // file.
    const std::uint64_t stored = node->packed_size != 0 ? node->packed_size : node->size;
    // Added in 64 bits, since a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10
    // and seem to lie inside.
    const bool inside = std::uint64_t{node->data_offset} + stored <= archive->data_size();
    check((opened == kit::S_OK) == inside, "an entry opens exactly when its data lies inside");
    if (opened != kit::S_OK) {
        check(opened == kit::ARCHIVE_BAD_DIRECTORY, "an entry outside the file is refused");
        return;
    }
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    const kit::Result first = entry.read(&data, &length);
    if (node->packed_size == 0) {
        // Comparing the pointers shows that nothing was copied.
        check(first == kit::S_OK && length == node->size &&
                  data == archive->data() + node->data_offset,
              "a stored entry is its bytes in place");
    } else if (first == kit::S_OK) {
        check(length <= node->size && length <= kit::MAX_IMAGE_FILE_BYTES,
              "an inflated entry is never longer than its size or the largest image");
        // Copied before the second read, which may reuse the memory `data` points to.
        const std::vector<std::uint8_t> copy(data, data + length);
        check(entry.read(&data, &length) == kit::S_OK && length == copy.size() &&
                  std::equal(copy.begin(), copy.end(), data),
              "reading again gives the same bytes");
    } else {
        check(first == kit::ARCHIVE_INFLATE_FAILED || first == kit::E_OUTOFMEMORY,
              "a damaged stream fails to inflate");
    }
    // Zeroed because the release below runs on every path that gets here, even when nothing was
    // decoded.
    kit::DecodedImage image{};
    if (first == kit::S_OK && kit::decode_image(data, length, &image) == kit::S_OK) {
        check(kit::image_size_allowed(image.width, image.height), "decoded images are bounded");
    }
    kit::release_decoded_image(&image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::GraphicsCore core;
    kit::Archive archive(&core);
    // A heap block of exactly the input's size lets an address sanitizer catch a read past its
    // end; an empty input still gets one byte. Nothing here deletes it once it is passed to
    // open_bytes, even when the open fails.
    auto* copy = new (std::nothrow) std::uint8_t[size > 0 ? size : 1];
    if (copy == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(copy, data, size);
    }
    if (archive.open_bytes(copy, size) != kit::S_OK) {
        check(!archive.is_open(), "a failed open leaves the archive closed");
        return 0;
    }
    const kit::ArchiveNode* root = archive.root();
    check(root != nullptr, "an open archive has a root");
    if (root->child_count == kit::ARCHIVE_FILE_NODE) {
        // A root that is a file holds nothing to find.
        const kit::ArchiveNode* found = nullptr;
        check(archive.find("/a", 2, &found) == kit::ARCHIVE_PATH_NOT_FOUND,
              "a root file holds nothing");
        return 0;
    }
    std::vector<Named> files;
    collect(*root, "", 0, &files);
    const bool root_is_slash = root->name_length == 1 && root->name[0] == '/';
    for (const Named& named : files) {
        const kit::ArchiveNode* found = nullptr;
        const kit::Result result = archive.find(named.path.c_str(), named.path.size(), &found);
        // With any other root name there is no independent answer, so the lookup's own node is
        // used and the check only demands that success and a node go together.
        const kit::ArchiveNode* expected =
            root_is_slash ? expected_lookup(*root, named.path) : found;
        check((result == kit::S_OK) == (expected != nullptr) && found == expected,
              "a lookup finds the first child of each name, of the right kind");
        if (result != kit::S_OK) {
            check(result == kit::ARCHIVE_PATH_NOT_FOUND, "what a lookup misses is not found");
            continue;
        }
        // Two files of the same name share a path, and the lookup gives the first for both. The
        // second is not read, as its sizes and offset would be checked against the first one's
        // data.
        if (expected == named.node) {
            read_entry(&archive, named);
        }
        if (!root_is_slash) {
            continue;
        }
        // "/a/" ends in an empty component, which no child may match, even though "/a" was just
        // found.
        const std::string beyond = named.path + "/";
        check(archive.find(beyond.c_str(), beyond.size(), &found) == kit::ARCHIVE_PATH_NOT_FOUND,
              "a path ending in / finds nothing");
        check(archive.find(named.path.c_str() + 1, named.path.size() - 1, &found) ==
                  kit::ARCHIVE_PATH_NOT_FOUND,
              "a path without the leading / finds nothing");
    }
    // Closing with an entry open still closes.
    if (!files.empty()) {
        // Declared after the archive and still alive when it closes, so its destructor runs
        // against a closed archive. The first file may lie outside the data, hence the test that
        // it opened.
        kit::ArchiveEntry open_entry;
        if (open_entry.open(&archive, files.front().path.c_str()) == kit::S_OK) {
            check(kit::archive_close(&archive) == kit::ARCHIVE_ENTRIES_OPEN && !archive.is_open(),
                  "closing with entries open closes all the same");
            check(!open_entry.is_open(), "entries of a closed archive read as not open");
        }
    }
    return 0;
}

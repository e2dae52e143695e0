/*
 * Parses an image archive held in memory and looks into the PNG pictures stored in it. parse
 * copies the bytes and walks the directory tree once, leaving a flat list of files whose offsets
 * point into that copy. find picks an entry by its full path and content unpacks it, so a
 * successful parse has to come first. The PNG functions work on plain byte vectors and share no
 * state with the reader.
 */
#include "tests/assets/gfx_reader.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace assets_test {

namespace {

constexpr int MAX_DEPTH = 16;

std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) |
           b[at + 3];
}

}  // namespace

// A failure part way leaves the entries read so far in files_, so the list counts only after true.
bool GfxReader::parse(const std::vector<std::uint8_t>& bytes) {
    bytes_ = bytes;
    files_.clear();
    if (bytes_.size() < 12 || std::memcmp(bytes_.data(), "GDvf", 4) != 0 || le32(bytes_, 4) != 1) {
        return false;
    }
    directory_end_ = le32(bytes_, 8);
    if (directory_end_ > bytes_.size()) {
        return false;
    }
    std::size_t cursor = 12;
    return parse_node(cursor, "", 0);
}

// Reads one node and, for a folder, its children in turn, leaving cursor on the next sibling; the
// loop at the end relies on that.
bool GfxReader::parse_node(std::size_t& cursor, const std::string& folder, int depth) {
    if (depth > MAX_DEPTH || cursor + 2 > directory_end_) {
        return false;
    }
    const std::uint32_t children = le16(bytes_, cursor);
    cursor += 2;
    const std::size_t length = bytes_[cursor];
    if (cursor + length + 1 > directory_end_) {
        return false;
    }
    const std::string name(bytes_.begin() + static_cast<long>(cursor) + 1,
                           bytes_.begin() + static_cast<long>(cursor + 1 + length));
    // Length byte, name and pad together fill an even number of bytes: "ab" takes 1 + 2 + 1 = 4,
    // "/" takes 2 with no pad.
    cursor += length + 1 + ((length + 1) % 2);
    if (depth == 0 && (children == 0xFFFF || name != "/")) {
        return false;
    }
    if (children == 0xFFFF) {
        if (cursor + 12 > directory_end_) {
            return false;
        }
        ArchiveFile file;
        file.path = folder + "/" + name;
        file.size = le32(bytes_, cursor);
        file.packed_size = le32(bytes_, cursor + 4);
        file.data_offset = le32(bytes_, cursor + 8);
        cursor += 12;
        // A packed size of 0 marks content stored as it is, so size then tells how many bytes it
        // takes up.
        const std::uint64_t stored = file.packed_size != 0 ? file.packed_size : file.size;
        // The sum is made in 64 bits because two 32-bit values could wrap round to a small number
        // and pass.
        if (file.data_offset < directory_end_ ||
            static_cast<std::uint64_t>(file.data_offset) + stored > bytes_.size()) {
            return false;
        }
        files_.push_back(file);
        return true;
    }
    // The root adds nothing to the path, so its children become "/Menu" and not "//Menu".
    const std::string inside = depth == 0 ? "" : folder + "/" + name;
    for (std::uint32_t i = 0; i < children; ++i) {
        if (!parse_node(cursor, inside, depth + 1)) {
            return false;
        }
    }
    return true;
}

const ArchiveFile* GfxReader::find(const std::string& path) const {
    for (const ArchiveFile& f : files_) {
        if (f.path == path) {
            return &f;
        }
    }
    return nullptr;
}

// The entry must come from this reader's own list, since its offset is used here without another
// check.
bool GfxReader::content(const ArchiveFile& file, std::vector<std::uint8_t>& out) const {
    if (file.packed_size == 0) {
        out.assign(bytes_.begin() + file.data_offset,
                   bytes_.begin() + file.data_offset + file.size);
        return true;
    }
    out.assign(file.size + 1, 0);  // one spare byte shows a stream that is too long
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(bytes_.data() + file.data_offset);
    z.avail_in = file.packed_size;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    // A cut or damaged stream does not reach Z_STREAM_END; one that ends early, or runs into the
    // spare byte, gives the wrong count.
    if (result != Z_STREAM_END || produced != file.size) {
        return false;
    }
    out.resize(file.size);
    return true;
}

bool read_png_header(const std::vector<std::uint8_t>& png, PngHeader& header) {
    static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. The data therefore starts at 16.
    if (png.size() < 33 || std::memcmp(png.data(), SIGNATURE, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    header.width = be32(png, 16);
    header.height = be32(png, 20);
    header.bit_depth = png[24];
    header.colour_type = png[25];
    header.interlace = png[28];
    return true;
}

bool decode_png(const std::vector<std::uint8_t>& png, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return false;
    }
    // Set after the begin call, which fills in the file's own format; the finish call converts to
    // this one, 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Alpha is ignored. For 255, 130, 7 the parts are 31, 32 and 0, which gives 0xFC00.
std::uint16_t rgb565(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// A file that can't be opened gives the same empty vector as an empty file, and parse refuses
// both.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::vector<std::uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return out;
    }
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    std::fclose(f);
    return out;
}

}  // namespace assets_test

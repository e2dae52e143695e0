/*
 * Produces PNG files in memory, in two ways. Complete pictures go through libpng, whose write
 * callback appends each piece to a byte vector. Files whose declared size need not match their
 * data are put together chunk by chunk instead, with lengths and checksums computed here, since a
 * regular writer expects the rows to fit the header.
 */
#include "tests/support/test_images.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace testkit {

namespace {

// The io pointer is the vector encode_png handed to png_set_write_fn, which has to outlive the
// writing.
void append_to(png_structp png, png_bytep data, std::size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// The writer is only ever given valid pictures; a failure is a broken test.
void writer_error(png_structp, png_const_charp) {
    // libpng does not allow its error handler to return, and no setjmp is set up here to jump back
    // to.
    std::abort();
}

// Highest byte first, as PNG stores its numbers: 0x00000102 becomes 00 00 01 02.
void append_be32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length counts the body alone, while the CRC covers type and body but not the length; hence
// start is taken after the length is written. type must have four characters.
void append_chunk(Bytes& bytes, const char* type, const Bytes& body) {
    append_be32(bytes, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    append_be32(bytes, static_cast<std::uint32_t>(crc32(0, bytes.data() + start,
                                                        static_cast<uInt>(bytes.size() - start))));
}

}  // namespace

Bytes encode_png(const PngPicture& picture) {
    Bytes out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writer_error, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append_to, no_flush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.colour_type,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& entry : picture.palette) {
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!picture.palette_alpha.empty()) {
        png_set_tRNS(png, info, picture.palette_alpha.data(),
                     static_cast<int>(picture.palette_alpha.size()), nullptr);
    }
    // A picture sets either palette_alpha or key, as both end up in the same tRNS chunk.
    if (!picture.key.empty()) {
        png_color_16 key{};
        key.gray = picture.key[0];
        if (picture.key.size() == 3) {
            key.red = picture.key[0];
            key.green = picture.key[1];
            key.blue = picture.key[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The row length is derived from the data, so height must be at least 1 and rows must hold
    // whole rows: 24 bytes at height 2 give 12 each.
    const std::size_t row_bytes = picture.rows.size() / picture.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(const_cast<png_bytep>(picture.rows.data() + row_bytes * y));
    }
    // Takes the full set of rows at once and makes all the passes itself when the picture is
    // interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes png_with_declared_size(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    append_be32(header, width);
    append_be32(header, height);
    // Bit depth 8, colour type 6 (RGBA), then the default compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    append_chunk(bytes, "IHDR", header);
    // Filter type 0 and one RGBA pixel, which is complete data for a declared 1x1 and too short
    // for anything larger.
    const Bytes row = {0, 1, 2, 3, 4};
    append_chunk(bytes, "IDAT", zlib_stream(row));
    append_chunk(bytes, "IEND", {});
    return bytes;
}

}  // namespace testkit

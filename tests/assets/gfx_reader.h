// A reader of the image archive written for the tests alone, from the format's description:
// it shares no code with the game's reader or with the art tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets_test {

struct ArchiveFile {
    std::string path;  // "/name.png" or "/Menu/name.png"
    std::uint32_t size = 0;
    std::uint32_t packed_size = 0;
    std::uint32_t data_offset = 0;
};

class GfxReader {
  public:
    // False for anything that breaks the format: magic, version, nodes crossing the directory
    // end, contents outside the file.
    bool parse(const std::vector<std::uint8_t>& bytes);
    std::uint32_t directory_end() const { return directory_end_; }
    const std::vector<ArchiveFile>& files() const { return files_; }
    const ArchiveFile* find(const std::string& path) const;
    // The unpacked content; false when a zlib stream is broken or its length is wrong.
    bool content(const ArchiveFile& file, std::vector<std::uint8_t>& out) const;

  private:
    bool parse_node(std::size_t& cursor, const std::string& folder, int depth);

    std::vector<std::uint8_t> bytes_;
    std::uint32_t directory_end_ = 0;
    std::vector<ArchiveFile> files_;
};

// What a PNG's header says about it.
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = -1, interlace = -1;
};
bool read_png_header(const std::vector<std::uint8_t>& png, PngHeader& header);

// A decoded picture: 8-bit RGBA, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return &rgba[(y * width + x) * 4]; }
};
bool decode_png(const std::vector<std::uint8_t>& png, Picture& picture);

// The RGB565 value the game's colour load makes of a pixel (bits dropped, not rounded).
std::uint16_t rgb565(const std::uint8_t* rgba);

std::vector<std::uint8_t> read_file(const std::string& path);

}  // namespace assets_test

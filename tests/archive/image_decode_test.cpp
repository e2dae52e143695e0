// Decoding archive images: every PNG colour type and depth, BMP, hostile files, and the
// colour and alpha surfaces made from them.
#include "kit/image_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kit/archive.h"
#include "kit/graphics.h"
#include "kit/surface.h"
#include "tests/support/archive_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"

namespace {

using testkit::Bytes;
using RGBA = std::array<std::uint8_t, 4>;

constexpr int WIDTH = 5;  // odd, so packed rows end inside a byte
// Ten pixels in all. The second row shows whether the decoder starts each row on a fresh byte
// instead of carrying on inside the last byte of the first.
constexpr int HEIGHT = 2;

// Samples of one pixel in the file's own depth, and what the pixel must decode to.
struct Pixel {
    // In file order: one grey sample or palette index, or red, green and blue, with alpha last
    // when the colour type has it.
    std::vector<std::uint16_t> samples;
    RGBA expected;
};

// The cases below leave out trailing members, which then stay empty and mean no palette, no
// palette alpha or no transparent colour.
struct ColourCase {
    const char* what;
    int colour_type;
    int depth;
    std::vector<Pixel> pixels;  // WIDTH * HEIGHT, rows top to bottom
    std::vector<std::array<std::uint8_t, 3>> palette;
    // May be shorter than the palette; entries beyond its end count as opaque.
    Bytes palette_alpha;
    // One sample for grey, three for RGB, in the file's own depth.
    std::vector<std::uint16_t> key;
};

// Packs samples as PNG lays them out, first pixel in the highest bits, each row starting on a new
// byte. At depth 2 the grey samples 0,3,2,1,0 give 00111001 (0x39) and then a padded 0x00; the
// next row, 3,2,1,0,3, gives 0xE4 and 0xC0.
Bytes pack_rows(const ColourCase& c) {
    Bytes rows;
    for (int y = 0; y < HEIGHT; ++y) {
        std::uint32_t bits = 0;
        int used = 0;
        for (int x = 0; x < WIDTH; ++x) {
            for (std::uint16_t sample : c.pixels[y * WIDTH + x].samples) {
                // PNG stores 16-bit samples high byte first. They bypass the bit buffer, so used
                // stays 0 and nothing is flushed at the end of the row.
                if (c.depth == 16) {
                    rows.push_back(static_cast<std::uint8_t>(sample >> 8));
                    rows.push_back(static_cast<std::uint8_t>(sample));
                    continue;
                }
                // The sample must fit in depth bits, or it would spill into its neighbour. Depths
                // 1, 2, 4 and 8 all divide 8, so used reaches exactly 8 and never jumps past it.
                bits = (bits << c.depth) | sample;
                used += c.depth;
                if (used == 8) {
                    rows.push_back(static_cast<std::uint8_t>(bits));
                    bits = 0;
                    used = 0;
                }
            }
        }
        // Moves the leftover bits to the top of the byte, with zero padding below. This has to
        // happen inside the row loop, or two rows would share a byte.
        if (used > 0) {
            rows.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
        }
    }
    return rows;
}

Bytes encode(const ColourCase& c) {
    testkit::PngPicture picture;
    picture.width = WIDTH;
    picture.height = HEIGHT;
    picture.colour_type = c.colour_type;
    picture.bit_depth = c.depth;
    picture.rows = pack_rows(c);
    picture.palette = c.palette;
    picture.palette_alpha = c.palette_alpha;
    picture.key = c.key;
    return testkit::encode_png(picture);
}

// Grey samples 0..WIDTH*HEIGHT-1 scaled into the depth's range; the decoded grey spreads the
// depth's range over 0..255.
std::vector<Pixel> grey_pixels(int depth, int key = -1) {
    // A key of -1 matches no sample, because v is never negative, so every pixel is then opaque.
    // With depth 2 and key 2 the samples run 0,3,2,1,0,3,2,1,0,3, and pixels 2 and 6 become
    // transparent.
    std::vector<Pixel> pixels;
    const std::uint32_t top = (1u << depth) - 1;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        // The multiplier is odd, so at depth 8 and above the ten samples all differ, while at
        // lower depths they cycle through every possible value.
        const std::uint16_t v = static_cast<std::uint16_t>(i * 7919u % (top + 1));
        // Below 16 bits, top is 1, 3, 15 or 255, and each divides 255 exactly, so there is no
        // rounding: at depth 2 the greys are 0, 85, 170 and 255. At 16 bits only the high byte is
        // kept.
        const auto g = static_cast<std::uint8_t>(depth == 16 ? v >> 8 : v * 255 / top);
        pixels.push_back({{v}, {g, g, g, static_cast<std::uint8_t>(v == key ? 0 : 255)}});
    }
    return pixels;
}

// Use either alpha or key, not both: the key replaces the whole sample list with its own three
// values, which would leave an RGBA pixel one sample short.
std::vector<Pixel> colour_pixels(int depth, bool alpha, std::vector<std::uint16_t> key = {}) {
    std::vector<Pixel> pixels;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        // The casts wrap the products to 16 bits on purpose of range only; each channel has its
        // own step, so swapped channels or shifted pixels show up as mismatches.
        const std::uint16_t r = static_cast<std::uint16_t>(i * 0x1234 + 0x0F0F);
        const std::uint16_t g = static_cast<std::uint16_t>(i * 0x4321 + 0x8001);
        const std::uint16_t b = static_cast<std::uint16_t>(0xFFFF - i * 0x0777);
        const std::uint16_t a = static_cast<std::uint16_t>(i * 0x1999);
        // The sample as written to the file. For pixel 1, r is 0x2143, written whole at depth 16
        // and as 0x43 at depth 8.
        const auto cut = [depth](std::uint16_t v) {
            return static_cast<std::uint16_t>(depth == 16 ? v : v & 0xFF);
        };
        // The byte the decoder must return. The same 0x2143 must come back as 0x21 from a 16-bit
        // file, but as 0x43 from an 8-bit one.
        const auto eight = [depth](std::uint16_t v) {
            return static_cast<std::uint8_t>(depth == 16 ? v >> 8 : v & 0xFF);
        };
        Pixel pixel{{cut(r), cut(g), cut(b)}, {eight(r), eight(g), eight(b), 255}};
        if (alpha) {
            pixel.samples.push_back(cut(a));
            pixel.expected[3] = eight(a);
        }
        if (i == 3 && !key.empty()) {  // this pixel carries the transparent colour
            pixel.samples = key;
            // Only the alpha drops to 0; the colour itself must survive decoding. The 16-bit key
            // 0x0900, 0x0800, 0x0700 is expected as 9, 8, 7, 0.
            pixel.expected = {eight(key[0]), eight(key[1]), eight(key[2]), 0};
        }
        pixels.push_back(pixel);
    }
    return pixels;
}

std::vector<Pixel> grey_alpha_pixels(int depth) {
    std::vector<Pixel> pixels = grey_pixels(depth);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Both steps stay in range for ten pixels: 9 * 25 is 225, and 9 * 0x1A2B is 60291.
        const std::uint16_t a = static_cast<std::uint16_t>(depth == 16 ? i * 0x1A2B : i * 25);
        pixels[i].samples.push_back(a);
        pixels[i].expected[3] = static_cast<std::uint8_t>(depth == 16 ? a >> 8 : a);
    }
    return pixels;
}

// Green counts down from 255, so with up to 256 entries no two colours are equal and a wrong index
// cannot pass unnoticed.
std::vector<std::array<std::uint8_t, 3>> palette_of(int entries) {
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i) {
        palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 91)});
    }
    return palette;
}

std::vector<Pixel> palette_pixels(int depth, const Bytes& alpha = {}) {
    const auto palette = palette_of(1 << depth);
    std::vector<Pixel> pixels;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        // Steps by 5 so that neighbours differ. At depth 4 the indexes are
        // 1,6,11,0,5,10,15,4,9,14, which reach both ends of the palette.
        const int index = (i * 5 + 1) % (1 << depth);
        const auto& colour = palette[index];
        // PNG lets the alpha table stop early, and the remaining entries are opaque. With the
        // table 0, 128, 7 at depth 4, pixel 0 (index 1) gets 128, pixel 3 (index 0) gets 0 and the
        // others get 255.
        const std::uint8_t a = index < static_cast<int>(alpha.size()) ? alpha[index] : 255;
        pixels.push_back(
            {{static_cast<std::uint16_t>(index)}, {colour[0], colour[1], colour[2], a}});
    }
    return pixels;
}

// Covers the 15 pairs of colour type and depth that PNG allows, plus transparency given by a key
// or a palette table. A key or alpha table appears twice in its case, once for the expected pixels
// and once for the file, and the two must agree.
std::vector<ColourCase> colour_cases() {
    const Bytes palette_alpha = {0, 128, 7};
    return {
        {"grey 1", 0, 1, grey_pixels(1)},
        {"grey 2", 0, 2, grey_pixels(2)},
        {"grey 4", 0, 4, grey_pixels(4)},
        {"grey 8", 0, 8, grey_pixels(8)},
        {"grey 16", 0, 16, grey_pixels(16)},
        {"grey 2 with a transparent grey", 0, 2, grey_pixels(2, 2), {}, {}, {2}},
        {"grey 8 with a transparent grey",
         0,
         8,
         grey_pixels(8, 7919 * 3 % 256),
         {},
         {},
         {7919 * 3 % 256}},
        {"RGB 8", 2, 8, colour_pixels(8, false)},
        {"RGB 16", 2, 16, colour_pixels(16, false)},
        {"RGB 8 with a transparent colour",
         2,
         8,
         colour_pixels(8, false, {9, 8, 7}),
         {},
         {},
         {9, 8, 7}},
        {"RGB 16 with a transparent colour",
         2,
         16,
         colour_pixels(16, false, {0x0900, 0x0800, 0x0700}),
         {},
         {},
         {0x0900, 0x0800, 0x0700}},
        {"palette 1", 3, 1, palette_pixels(1), palette_of(2)},
        {"palette 2", 3, 2, palette_pixels(2), palette_of(4)},
        {"palette 4", 3, 4, palette_pixels(4), palette_of(16)},
        {"palette 8", 3, 8, palette_pixels(8), palette_of(256)},
        {"palette 4 with alpha", 3, 4, palette_pixels(4, palette_alpha), palette_of(16),
         palette_alpha},
        {"grey and alpha 8", 4, 8, grey_alpha_pixels(8)},
        {"grey and alpha 16", 4, 16, grey_alpha_pixels(16)},
        {"RGBA 8", 6, 8, colour_pixels(8, true)},
        {"RGBA 16", 6, 16, colour_pixels(16, true)},
    };
}

TEST(PngDecode, EveryColourTypeAndDepthBecomesEightBitRgba) {
    for (const ColourCase& c : colour_cases()) {
        SCOPED_TRACE(c.what);
        const Bytes file = encode(c);
        kit::DecodedImage image{};
        ASSERT_EQ(kit::decode_image(file.data(), file.size(), &image), kit::S_OK);
        ASSERT_EQ(image.width, WIDTH);
        ASSERT_EQ(image.height, HEIGHT);
        for (int i = 0; i < WIDTH * HEIGHT; ++i) {
            // The decoded rows follow each other without padding, four bytes per pixel, so one
            // running index covers both rows.
            const RGBA got = {image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2],
                              image.rgba[4 * i + 3]};
            EXPECT_EQ(got, c.pixels[i].expected) << "pixel " << i;
        }
        kit::release_decoded_image(&image);
    }
}

// Packs pixels as red, green, blue, alpha from the top byte down. The largest values, at (5, 3),
// are 200, 180, 128 and 240, so no channel spills into the next.
Bytes small_rgba_png() {
    return testkit::rgba_png(6, 4, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 40) << 24 | (y * 60) << 16 | 0x80 << 8 |
                                          (x + y) * 30);
    });
}

TEST(PngDecode, InterlacedFilesAreRefused) {
    testkit::PngPicture picture;
    picture.width = 9;
    picture.height = 9;
    // Four bytes for each of the 81 pixels.
    picture.rows.assign(9 * 9 * 4, 0x7F);
    picture.interlaced = true;
    const Bytes file = testkit::encode_png(picture);
    kit::DecodedImage image{};
    EXPECT_EQ(kit::decode_image(file.data(), file.size(), &image), kit::IMAGE_UNDECODABLE);
    // The image started out zeroed, so a null pointer here means the failed call left no buffer
    // for the caller to release.
    EXPECT_EQ(image.rgba, nullptr);
}

// The sizes include products that overflow 32 bits, such as 100000 x 100000, widths beyond PNG's
// own limit of 0x7FFFFFFF, and zero sides. Short data gives the same result code as a refused
// size; the test with complete grey files tells the two apart.
TEST(PngDecode, HugeOrEmptyDeclaredSizesAreRefusedBeforeAllocating) {
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{100000, 100000}, {0xFFFFFFFF, 0xFFFFFFFF},
                 {0x7FFFFFFF, 1},  {16385, 1},
                 {1, 16385},       {16384, 16384},
                 {4096, 4097},     {0, 5},
                 {5, 0},           {16384, 1} /* allowed, but its data is far too short */};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const Bytes file = testkit::png_with_declared_size(size.width, size.height);
        kit::DecodedImage image{};
        EXPECT_EQ(kit::decode_image(file.data(), file.size(), &image), kit::IMAGE_UNDECODABLE);
        EXPECT_EQ(image.rgba, nullptr);
    }
}

// A one-bit grey picture: valid, tiny on disk, and as large as we like once decoded.
Bytes valid_grey_png(int width, int height) {
    testkit::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colour_type = 0;
    picture.bit_depth = 1;
    // Rounds each row up to whole bytes, so a width of 9 takes 2. The cast comes before the
    // multiplication by height, which is then done in size_t.
    picture.rows.assign(static_cast<std::size_t>((width + 7) / 8) * height, 0xA5);
    return testkit::encode_png(picture);
}

TEST(ImageDecode, ImagesBeyondTwiceOurLargestPictureAreRefused) {
    const int side = kit::MAX_IMAGE_SIDE;
    // The division rounds down, so side x rows is the tallest full-width picture within the pixel
    // limit and one more row exceeds it.
    const int rows = static_cast<int>(kit::MAX_IMAGE_PIXELS / side);
    // These tie the decoder's limits to the largest picture in use: raising that size without
    // raising the limits stops the test here.
    ASSERT_GE(side, 2 * kit::LARGEST_PICTURE_SIDE);
    ASSERT_GE(kit::MAX_IMAGE_PIXELS, 2 * kit::LARGEST_PICTURE_PIXELS);
    // Each limit is tried exactly at its edge and one step beyond, in both orientations. The files
    // carry all their pixel data, so only the declared size can cause a refusal.
    const struct {
        int width, height;
        bool decodes;
    } cases[] = {{1920, 256, true},       {side, rows, true},   {rows, side, true},
                 {side + 1, 1, false},    {1, side + 1, false}, {side, rows + 1, false},
                 {rows + 1, side, false}, {4096, 4096, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes png = valid_grey_png(c.width, c.height);
        kit::DecodedImage image{};
        EXPECT_EQ(kit::decode_image(png.data(), png.size(), &image),
                  c.decodes ? kit::S_OK : kit::IMAGE_UNDECODABLE);
        EXPECT_EQ(image.rgba != nullptr, c.decodes);
        // Runs after refused files too, so releasing an image whose pointer is null has to work.
        kit::release_decoded_image(&image);
        // BMP files meet the same limit; their pixels need not be there to be refused.
        if (!c.decodes) {
            // Starts from a valid 1 x 1 file and overwrites the width at offset 18 and the height
            // at offset 22 of the header.
            Bytes bmp = testkit::bmp_file(1, 1, 24, false, [](int, int) { return 0u; });
            testkit::put32(bmp, 18, static_cast<std::uint32_t>(c.width));
            testkit::put32(bmp, 22, static_cast<std::uint32_t>(c.height));
            EXPECT_EQ(kit::decode_image(bmp.data(), bmp.size(), &image), kit::IMAGE_UNDECODABLE);
        }
    }
}

TEST(PngDecode, EveryTruncationFailsCleanlyOrDecodesWhole) {
    const Bytes file = small_rgba_png();
    kit::DecodedImage whole{};
    ASSERT_EQ(kit::decode_image(file.data(), file.size(), &whole), kit::S_OK);
    // Cuts at or beyond this point may either fail or succeed, but a success must yield the
    // complete picture.
    const std::size_t image_end = file.size() - 12;  // the 12-byte IEND chunk is not needed
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        // A copy of exactly this length, so that reading past it is caught by the sanitizers.
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        kit::DecodedImage image{};
        const kit::Result result = kit::decode_image(cut.data(), cut.size(), &image);
        if (length < image_end) {
            EXPECT_EQ(result, kit::IMAGE_UNDECODABLE);
        }
        if (result == kit::S_OK) {
            // 6 x 4 pixels of 4 bytes, 96 in all; a partly filled picture must not be reported as
            // S_OK.
            EXPECT_EQ(std::memcmp(image.rgba, whole.rgba, 6 * 4 * 4), 0);
        }
        kit::release_decoded_image(&image);
    }
    kit::release_decoded_image(&whole);
}

TEST(PngDecode, DamagedImageDataIsRefusedButDamagedExtrasAreIgnored) {
    const Bytes file = small_rgba_png();
    // IHDR is 8 + 25 bytes from the start; IDAT's data begins 8 bytes after its own start.
    Bytes damaged_data = file;
    // 33 skips the signature and IHDR, 8 skips IDAT's length and type, and 3 steps past the
    // two-byte zlib header into the compressed data. This relies on IDAT coming straight after
    // IHDR.
    damaged_data[33 + 8 + 3] ^= 0xFF;
    kit::DecodedImage image{};
    EXPECT_EQ(kit::decode_image(damaged_data.data(), damaged_data.size(), &image),
              kit::IMAGE_UNDECODABLE);

    // A text chunk with a wrong checksum after IHDR: libpng warns, and the image still loads.
    Bytes with_text(file.begin(), file.begin() + 33);
    // A length of 4, the type, four data bytes with a zero between keyword and text, then the
    // checksum. The lowercase first letter of the type marks the chunk as optional, which is why
    // damage to it need not stop the decode.
    const Bytes text = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 1, 2, 3, 4};
    with_text.insert(with_text.end(), text.begin(), text.end());
    with_text.insert(with_text.end(), file.begin() + 33, file.end());
    ASSERT_EQ(kit::decode_image(with_text.data(), with_text.size(), &image), kit::S_OK);
    EXPECT_EQ(image.width, 6);
    kit::release_decoded_image(&image);
}

TEST(BmpDecode, UncompressedFilesOfBothDepthsAndRowOrders) {
    // Red depends only on x, green only on y, and blue is constant, so flipped rows and swapped
    // channels are both caught. At (2, 3) the colour is 0x60C321.
    const auto colour = [](int x, int y) {
        return static_cast<std::uint32_t>(x * 0x300000 + y * 0x4100 + 0x21);
    };
    for (int bits : {24, 32}) {
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (top_down ? " top-down" : " bottom-up"));
            // Three 24-bit pixels take 9 bytes and BMP pads rows to a multiple of 4, so these rows
            // are 12 bytes long; 32-bit rows need no padding.
            const Bytes file = testkit::bmp_file(3, 4, bits, top_down, colour);
            kit::DecodedImage image{};
            ASSERT_EQ(kit::decode_image(file.data(), file.size(), &image), kit::S_OK);
            ASSERT_EQ(image.width, 3);
            ASSERT_EQ(image.height, 4);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 3; ++x) {
                    // The decoded picture runs top to bottom whichever row order the file uses.
                    const std::uint8_t* p = image.rgba + 4 * (y * 3 + x);
                    const std::uint32_t rgb = colour(x, y);
                    EXPECT_EQ(p[0], (rgb >> 16) & 0xFF);
                    EXPECT_EQ(p[1], (rgb >> 8) & 0xFF);
                    EXPECT_EQ(p[2], rgb & 0xFF);
                    // BMP pixels come out opaque at both depths.
                    EXPECT_EQ(p[3], 255);
                }
            }
            kit::release_decoded_image(&image);
        }
    }
}

TEST(BmpDecode, DamagedOrUnsupportedFilesAreUndecodable) {
    const Bytes good = testkit::bmp_file(3, 4, 24, false, [](int, int) { return 0x123456u; });
    // Each case overwrites one little-endian header field of a good file. A negative height would
    // mean top-down rows, but 0x80000000 has no positive counterpart in 32 bits, and an offset of
    // 0xFFFFFFFF wraps as soon as anything is added to it in 32 bits. Five rows need 60 bytes
    // where the file holds 48.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    } cases[] = {
        {"compressed", 30, 1, 4},
        {"8 bits", 28, 8, 2},
        {"16 bits", 28, 16, 2},
        {"two planes", 26, 2, 2},
        {"old small header", 14, 12, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, static_cast<std::uint32_t>(-3), 4},
        {"zero height", 22, 0, 4},
        {"most negative height", 22, 0x80000000u, 4},
        {"huge width", 18, 0x01000000, 4},
        {"pixels start past the end", 10, static_cast<std::uint32_t>(good.size()), 4},
        {"pixel offset wraps", 10, 0xFFFFFFFFu, 4},
        {"taller than its data", 22, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        testkit::put_le(file, c.at, c.value, c.bytes);
        kit::DecodedImage image{};
        EXPECT_EQ(kit::decode_image(file.data(), file.size(), &image), kit::IMAGE_UNDECODABLE);
        EXPECT_EQ(image.rgba, nullptr);
    }
    // Only the last row's padding may be missing.
    for (std::size_t length = 0; length + 3 < good.size(); ++length) {
        kit::DecodedImage image{};
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(kit::decode_image(cut.data(), cut.size(), &image), kit::IMAGE_UNDECODABLE)
            << length;
    }
}

TEST(ImageDecode, OtherContentIsUndecodable) {
    // The last two stop one byte short of the PNG signature and right after it, so recognising the
    // signature alone must not be enough.
    const std::string contents[] = {"", "GIF89a and more bytes", "BM short",
                                    std::string("\x89PNG\r\n\x1A", 7),
                                    std::string("\x89PNG\r\n\x1A\n", 8)};
    for (const std::string& content : contents) {
        kit::DecodedImage image{};
        EXPECT_EQ(kit::decode_image(reinterpret_cast<const std::uint8_t*>(content.data()),
                                    content.size(), &image),
                  kit::IMAGE_UNDECODABLE)
            << content;
    }
}

// Surfaces made from archive images, through the whole chain of file, entry and decoder.
class ArchiveImageTest : public ::testing::Test {
  protected:
    // Returns void because ASSERT_EQ leaves the function with a plain return.
    void open(const testkit::TreeNode& root) {
        folder_.write("gfx.dat", testkit::build_archive(root).bytes);
        ASSERT_EQ(kit::archive_open(&archive_, folder_.handheld_path("gfx.dat").c_str()),
                  kit::S_OK);
    }

    kit::Result load(std::uint32_t flags, const char* path, kit::Surface** out) {
        const kit::Result result =
            kit::surface_create_from_archive(&core_, flags, &archive_, path, out);
        // Checked after every load, whether it succeeded or failed, so an entry left open on an
        // error path is noticed too.
        EXPECT_EQ(archive_.open_entry_count(), 0);
        return result;
    }

    // The order matters: archive_ takes the address of core_, so core_ is declared first.
    // Destruction runs backwards, so the archive goes before the core and the folder goes last.
    testkit::TempFolder folder_;
    kit::GraphicsCore core_;
    kit::Archive archive_{&core_};
};

// Same byte order as the small PNG above: (1, 2) gives 50, 143, 235 and 80, or 0x328FEB50.
// Expected channels are read back from this packed word.
std::uint32_t rgba_of(int x, int y) {
    return static_cast<std::uint32_t>((x * 50) << 24 | (y * 70 + 3) << 16 | (255 - x * 20) << 8 |
                                      (x * 60 + y * 10));
}

TEST_F(ArchiveImageTest, ColourAndAlphaSurfacesHoldWhatTheImageSays) {
    const Bytes png = testkit::rgba_png(5, 3, rgba_of);
    open(testkit::folder_node(
        "/", {testkit::file_node("stored.png", png), testkit::file_node("packed.png", png, true)}));
    // The same PNG is held once as it is and once compressed, and both must give identical
    // surfaces.
    for (const char* path : {"/stored.png", "/packed.png"}) {
        SCOPED_TRACE(path);
        kit::Surface* colour = nullptr;
        kit::Surface* alpha = nullptr;
        ASSERT_EQ(load(kit::ARCHIVE_COLOUR, path, &colour), kit::S_OK);
        ASSERT_EQ(load(kit::ARCHIVE_ALPHA, path, &alpha), kit::S_OK);
        ASSERT_EQ(colour->width(), 5);
        ASSERT_EQ(colour->height(), 3);
        EXPECT_FALSE(colour->holds_alpha());
        EXPECT_TRUE(alpha->holds_alpha());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const std::uint32_t v = rgba_of(x, y);
                const std::uint32_t a = v & 0xFF;
                // The alpha is not applied to the colours.
                EXPECT_EQ(colour->pixels()[y * 5 + x],
                          kit::rgb565(v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF));
                // An alpha surface reads back as grey, with the alpha value in all three channels.
                EXPECT_EQ(alpha->pixel_565(y * 5 + x), kit::rgb565(a, a, a));
            }
        }
        // A successful load hands the surface to the caller, who must delete it.
        delete colour;
        delete alpha;
    }
}

TEST_F(ArchiveImageTest, ImagesWithoutAlphaGiveWhiteMasks) {
    open(testkit::folder_node(
        "/", {testkit::file_node("rgb.png",
                                 testkit::rgb_png(4, 2, [](int x, int) { return 0x102030u * x; })),
              testkit::file_node("pic.bmp", testkit::bmp_file(4, 2, 32, false, [](int, int) {
                                     // Mid grey rather than white, so a mask wrongly taken from
                                     // the colours would not read as 0xFFFF.
                                     return 0x808080u;
                                 }))}));
    for (const char* path : {"/rgb.png", "/pic.bmp"}) {
        SCOPED_TRACE(path);
        kit::Surface* alpha = nullptr;
        ASSERT_EQ(load(kit::ARCHIVE_ALPHA, path, &alpha), kit::S_OK);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(alpha->pixel_565(i), 0xFFFF);
        }
        delete alpha;
    }
}

TEST_F(ArchiveImageTest, FailuresHandOutNothing) {
    open(testkit::folder_node(
        "/",
        {testkit::file_node("text.png", testkit::text_bytes("not a picture")),
         testkit::file_node("huge.png", testkit::png_with_declared_size(60000, 60000), true),
         testkit::file_node("empty.png", {}), testkit::file_node("good.png", small_rgba_png())}));
    const struct {
        const char* path;
        kit::Result expected;
    } cases[] = {
        {"/missing.png", kit::ARCHIVE_PATH_NOT_FOUND},
        {"/text.png", kit::IMAGE_UNDECODABLE},
        {"/huge.png", kit::IMAGE_UNDECODABLE},
        {"/empty.png", kit::IMAGE_UNDECODABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A non-null marker that is never dereferenced. It shows that a failed load leaves the
        // output pointer untouched, which a null start could not tell from being set to null.
        kit::Surface* sentinel = reinterpret_cast<kit::Surface*>(&core_);
        kit::Surface* out = sentinel;
        EXPECT_EQ(load(kit::ARCHIVE_COLOUR, c.path, &out), c.expected);
        EXPECT_EQ(out, sentinel);
    }
    kit::Surface* out = nullptr;
    // Called directly, since load always passes the fixture's archive. The path names a good
    // picture, leaving the null argument as the only reason to fail.
    EXPECT_EQ(kit::surface_create_from_archive(&core_, 1, nullptr, "/good.png", &out),
              kit::E_INVALIDARG);
    EXPECT_EQ(kit::surface_create_from_archive(&core_, 1, &archive_, nullptr, &out),
              kit::E_INVALIDARG);
    // Closing comes last because the earlier calls need the open archive. The path that was valid
    // before must now report the closed archive.
    kit::archive_close(&archive_);
    EXPECT_EQ(load(kit::ARCHIVE_COLOUR, "/good.png", &out), kit::ARCHIVE_NOT_OPEN);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ArchiveImageTest, ABrokenStreamFailsToInflate) {
    const Bytes png = small_rgba_png();
    const testkit::BuiltArchive built =
        testkit::build_archive(testkit::folder_node("/", {testkit::file_node("p.png", png, true)}));
    Bytes bytes = built.bytes;
    // Where this entry's record lies in the archive. Its words at + 4 and + 8 add up to the end of
    // the packed stream, so a start of 100 and a size of 50 would make byte 149 the last one.
    const std::size_t fields = built.fields_at.at("/p.png");
    // The stream's last byte belongs to its checksum of the unpacked bytes.
    bytes[testkit::get32(bytes, fields + 8) + testkit::get32(bytes, fields + 4) - 1] ^= 0xFF;
    // Written by hand instead of through open(), because the bytes have to be altered between
    // building and writing.
    folder_.write("gfx.dat", bytes);
    ASSERT_EQ(kit::archive_open(&archive_, folder_.handheld_path("gfx.dat").c_str()), kit::S_OK);
    kit::Surface* out = nullptr;
    // The PNG data itself is intact, so the error must come from unpacking the entry and not from
    // the image decoder.
    EXPECT_EQ(load(kit::ARCHIVE_COLOUR, "/p.png", &out), kit::ARCHIVE_INFLATE_FAILED);
    EXPECT_EQ(out, nullptr);
}

}  // namespace

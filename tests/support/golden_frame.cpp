/*
 * Compares a 16-bit 5-6-5 frame with an expected PNG, after widening its pixels to 8-bit RGB.
 * Normally a mismatch, or an expected file that cannot be read, fails with a reason and leaves the
 * actual frame as a PNG in a second folder. With the update variable set, the frame is written as
 * the expected one instead and nothing is compared. The Surface overload checks its frame and
 * passes the pixels on.
 */
#include "golden_frame.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace korv_test {
namespace {

namespace fs = std::filesystem;

// 8-bit channels the way the kit reads a pixel back: the low bits are zero.
std::vector<std::uint8_t> to_rgb(const std::uint16_t* pixels, int width, int height) {
    // The cast comes first so that the whole product is computed in size_t, not int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const std::uint16_t p = pixels[i];
        // Each channel is shifted up without filling its low bits, so white, 0xFFFF, becomes 248,
        // 252, 248 and not 255 three times. The expected PNGs hold such values too, so changing
        // this conversion would make existing ones differ.
        rgb[i * 3 + 0] = static_cast<std::uint8_t>(((p >> 11) & 0x1F) << 3);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(((p >> 5) & 0x3F) << 2);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>((p & 0x1F) << 3);
    }
    return rgb;
}

bool write_png(const fs::path& path, const std::vector<std::uint8_t>& rgb, int width, int height,
               std::string& error) {
    std::error_code ec;
    // With an error code this does not throw. The code is not looked at, because a folder that
    // could not be made shows up as a failed write below.
    fs::create_directories(path.parent_path(), ec);
    png_image image;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.string().c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = std::string("cannot write ") + path.string() + ": " + image.message;
        return false;
    }
    return true;
}

// False when the file is missing or unreadable; error says why.
bool read_png(const fs::path& path, std::vector<std::uint8_t>& rgb, int& width, int& height,
              std::string& error) {
    if (!fs::exists(path)) {
        error = "no expected frame " + path.string();
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) {
        error = "cannot read " + path.string() + ": " + image.message;
        return false;
    }
    // Set after the header is read, since that call fills in the file's own format. Asking for RGB
    // here gives three bytes a pixel, as to_rgb does, however the PNG is stored.
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        error = "cannot decode " + path.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool updating() {
    const char* value = std::getenv("KORV_UPDATE_GOLDEN");
    // Only the exact value "1" turns updating on; unset, empty or "true" leaves the comparison in
    // force.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

::testing::AssertionResult matches_golden(const std::uint16_t* pixels, int width, int height,
                                          const std::string& name) {
    // Checked before the sizes are converted to unsigned, where a negative one would become huge.
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return ::testing::AssertionFailure() << "no frame to compare with " << name;
    }
    const fs::path expected_path = fs::path(KORV_GOLDEN_DIR) / (name + ".png");
    const fs::path actual_path = fs::path(KORV_GOLDEN_ACTUAL_DIR) / (name + ".png");
    const std::vector<std::uint8_t> actual = to_rgb(pixels, width, height);
    std::string error;

    // Passes whatever the frame shows, as long as the file can be written.
    if (updating()) {
        if (!write_png(expected_path, actual, width, height, error)) {
            return ::testing::AssertionFailure() << error;
        }
        return ::testing::AssertionSuccess() << "wrote " << expected_path.string();
    }

    std::vector<std::uint8_t> expected;
    int expected_width = 0;
    int expected_height = 0;
    std::ostringstream why;
    if (!read_png(expected_path, expected, expected_width, expected_height, error)) {
        // The order of these branches matters: the pixel loop uses the actual frame's offsets in
        // the expected data, which is only valid once the file was read and both sizes agree.
        why << error;
    } else if (expected_width != width || expected_height != height) {
        why << name << ": the frame is " << width << "x" << height << ", the expected one "
            << expected_width << "x" << expected_height;
    } else {
        std::size_t differing = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < actual.size(); i += 3) {
            if (std::memcmp(&actual[i], &expected[i], 3) != 0) {
                if (differing == 0) {
                    // Kept as a pixel index, not a byte offset. In a frame 320 wide, index 650
                    // becomes column 10 of row 2 below.
                    first = i / 3;
                }
                differing += 1;
            }
        }
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
        const std::size_t fx = first % static_cast<std::size_t>(width);
        const std::size_t fy = first / static_cast<std::size_t>(width);
        // The int casts make the channels print as numbers; a uint8_t would go to the stream as a
        // character.
        why << name << ": " << differing << " pixels differ, the first at (" << fx << ", " << fy
            << "): actual " << int(actual[first * 3]) << "," << int(actual[first * 3 + 1]) << ","
            << int(actual[first * 3 + 2]) << ", expected " << int(expected[first * 3]) << ","
            << int(expected[first * 3 + 1]) << "," << int(expected[first * 3 + 2]);
    }
    // Reached by each kind of failure above, a missing expected file included. The read error is
    // already copied into why, so write_png may overwrite error.
    if (write_png(actual_path, actual, width, height, error)) {
        why << "; the actual frame is " << actual_path.string();
    } else {
        why << "; " << error;
    }
    why << " (KORV_UPDATE_GOLDEN=1, or `make golden`, makes it the expected frame)";
    return ::testing::AssertionFailure() << why.str();
}

::testing::AssertionResult matches_golden(const kit::Surface* frame, const std::string& name) {
    if (frame == nullptr || !frame->valid()) {
        return ::testing::AssertionFailure() << "no frame to compare with " << name;
    }
    return matches_golden(frame->pixels(), frame->width(), frame->height(), name);
}

}  // namespace korv_test

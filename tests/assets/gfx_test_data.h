// Loads each program's real gfx.dat once for the tests that look at its pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/screen_layout.h"
#include "tests/assets/gfx_reader.h"

namespace assets_test {

struct Program {
    const char* name;  // for messages
    const layout::ScreenLayout* layout;
    std::string archive_path;
};

const Program& vga_program();
const Program& qvga_program();
// Names the two programs in the tests' names.
std::string program_label(const ::testing::TestParamInfo<const Program*>& info);

// The archive of a program, parsed; null when it is missing or broken.
const GfxReader* program_archive(const Program& program);
// Entry path of the program's archive, decoded; an empty picture when it is missing.
const Picture& program_picture(const Program& program, const std::string& path);

// The options page's indicator points: music, sound, tap, then detail.
std::vector<layout::LayoutPoint> indicator_points(const layout::ScreenLayout& l);

}  // namespace assets_test

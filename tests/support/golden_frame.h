// Golden frames: a drawn picture compared pixel for pixel with a PNG kept in tests/golden/.
//
// On a mismatch, or when the expected file is missing, the actual frame is written to
// <build>/golden-actual/<name>.png so it can be looked at, and the assertion fails. With
// KORV_UPDATE_GOLDEN=1 in the environment the frame is written as the expected file instead and
// the assertion passes (`make golden` does that for every suite).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/surface.h"

namespace korv_test {

// name: the file's name without ".png", e.g. "board_vga"; letters, digits, '_' and '-' only.
::testing::AssertionResult matches_golden(const kit::Surface* frame, const std::string& name);

// The same for packed RGB565 rows, such as a frame the headless display has shown.
::testing::AssertionResult matches_golden(const std::uint16_t* pixels, int width, int height,
                                          const std::string& name);

}  // namespace korv_test

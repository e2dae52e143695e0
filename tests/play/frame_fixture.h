// A play screen that runs whole frames into a back buffer of the program's screen size, and
// the same screen with every picture of the build's gfx.dat loaded.
#pragma once

#include <memory>
#include <string>

#include "images/image_store.h"
#include "kit/graphics.h"
#include "kit/surface.h"
#include "play/bitmap_font.h"
#include "play_fixture.h"

namespace play_test {

class FrameTest : public PlayTest {
  protected:
    // Level 1 of the screen's mode with room left on the bar, the clock at 100,000 ms, and the
    // removal order row by row.
    FrameTest();

    // One frame as the application runs it.
    void frame() { screen->process_frame(back.get()); }
    void start_sequence(play::SequenceKind kind);

    std::unique_ptr<kit::Surface> back;
};

class PictureTest : public FrameTest {
  protected:
    PictureTest();
    ~PictureTest() override;

    kit::GraphicsCore core;
    images::ImageStore store{&core};
    play::BitmapFont fonts[3] = {};
};

// "board_vga" or "board_qvga": golden frames are named by the screen they were drawn for.
std::string sized_name(const std::string& name);

}  // namespace play_test

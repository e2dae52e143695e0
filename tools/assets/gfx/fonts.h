// The DejaVu faces the lettering is set in, loaded straight from their files so that every
// run picks the same outlines.
#pragma once

#include <cairo.h>

namespace gfx {

enum class Face { Sans, SansBold, Condensed, CondensedBold, SerifBold, Count };

// Hinted text snaps to the pixel grid (small sizes); unhinted keeps the outlines exact (titles).
enum class Hinting { None, Full };

class FontSet {
  public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // False when a face file could not be read; the art is then not made at all.
    bool ready() const { return ready_; }
    // Selects the face at a pixel size on the context.
    void select(cairo_t* cr, Face face, double pixels, Hinting hinting) const;

  private:
    struct Impl;
    Impl* impl_;
    bool ready_;
};

// Horizontal extent of text as it would be drawn with the current font.
double text_advance(cairo_t* cr, const char* text);
// Adds the outline of text to the path, centred on cx, with its baseline at y.
void centred_text_path(cairo_t* cr, const char* text, double cx, double baseline);

}  // namespace gfx

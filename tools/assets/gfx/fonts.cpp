/*
 * Loads the font files through FreeType, wraps each in a cairo font face and sets them on drawing
 * contexts. FontSet owns both layers and frees them in reverse order. The text helpers measure
 * with the context's current font, so select has to come before them.
 */
#include "tools/assets/gfx/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace gfx {

namespace {

// Indexed by Face, so the order must match the enum; a new face needs an entry in both.
const char* const FACE_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
};
constexpr int FACE_COUNT = static_cast<int>(Face::Count);

}  // namespace

// Everything starts null, so the destructor can tell what was loaded after a partial failure.
struct FontSet::Impl {
    FT_Library library = nullptr;
    FT_Face faces[FACE_COUNT] = {};
    cairo_font_face_t* cairo_faces[FACE_COUNT] = {};
};

FontSet::FontSet() : impl_(new Impl), ready_(false) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        return;
    }
    ready_ = true;
    for (int i = 0; i < FACE_COUNT; ++i) {
        // One bad file clears ready_, but the remaining faces are still tried.
        if (FT_New_Face(impl_->library, FACE_FILES[i], 0, &impl_->faces[i]) != 0) {
            impl_->faces[i] = nullptr;
            ready_ = false;
            continue;
        }
        // The cairo face only borrows the FreeType face, which must outlive it.
        impl_->cairo_faces[i] = cairo_ft_font_face_create_for_ft_face(impl_->faces[i], 0);
    }
}

// The cache reset is process-wide and cairo expects none of its objects to be alive then, so
// contexts and surfaces must be gone first.
FontSet::~FontSet() {
    for (int i = 0; i < FACE_COUNT; ++i) {
        if (impl_->cairo_faces[i] != nullptr) {
            cairo_font_face_destroy(impl_->cairo_faces[i]);
        }
    }
    // cairo keeps scaled fonts cached; drop them before their FreeType faces go.
    cairo_debug_reset_static_data();
    for (int i = 0; i < FACE_COUNT; ++i) {
        if (impl_->faces[i] != nullptr) {
            FT_Done_Face(impl_->faces[i]);
        }
    }
    if (impl_->library != nullptr) {
        FT_Done_FreeType(impl_->library);
    }
    delete impl_;
}

void FontSet::select(cairo_t* cr, Face face, double pixels, Hinting hinting) const {
    cairo_font_face_t* chosen = impl_->cairo_faces[static_cast<int>(face)];
    // Without a loaded face the context keeps its font, while size and options still change.
    if (chosen != nullptr) {
        cairo_set_font_face(cr, chosen);
    }
    cairo_set_font_size(cr, pixels);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    if (hinting == Hinting::Full) {
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        // Rounds advances to whole pixels; the other branch leaves them fractional.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    } else {
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    }
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double text_advance(cairo_t* cr, const char* text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // The advance counts trailing spaces, which the ink width leaves out.
    return extents.x_advance;
}

void centred_text_path(cairo_t* cr, const char* text, double cx, double baseline) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Centres the ink, not the advance: with cx 100, bearing 2 and width 40 the pen starts at 78
    // and the ink spans 80 to 120.
    cairo_move_to(cr, cx - extents.x_bearing - extents.width / 2.0, baseline);
    cairo_text_path(cr, text);
}

}  // namespace gfx

// The play screen's pictures: loading them once, and drawing a cell with its piece, selector,
// glint and bomb overlay, the hinted piece's glow and the glow over a removed piece.
//
// Every index into a picture table is checked first: the board may come from a damaged
// korvanes.cfg, and an image missing from gfx.dat leaves a null surface, which the kit refuses.
#include "images/glow.h"
#include "layout/screen_layout.h"
#include "play/game_screen.h"

namespace play {
namespace {

// The position in this table is the colour's kind. draw_cell indexes piece_frames by it, and the
// same number picks light_frames and glint_points, so LIGHT_PATHS must be reordered whenever this
// table is.
const char16_t* const PIECE_PATHS[7] = {u"/korvane1.png", u"/korvane2.png", u"/korvane3.png",
                                        u"/korvane4.png", u"/korvane5.png", u"/korvane6.png",
                                        u"/korvane7.png"};
const char16_t* const LIGHT_PATHS[7] = {
    u"/light_green.png",  u"/light_white.png",  u"/light_blue.png",  u"/light_red.png",
    u"/light_orange.png", u"/light_violet.png", u"/light_yellow.png"};
const char16_t* const STAR_PATHS[3] = {u"/star_small.png", u"/star_medium.png", u"/star_large.png"};
// The order has to match box_edge_images, since load_images stores each edge at its index here.
const char16_t* const EDGE_PATHS[4] = {u"/msg_box_top.png", u"/msg_box_left.png",
                                       u"/msg_box_bottom.png", u"/msg_box_right.png"};

// The crystal shares this count with the colours, and draw_cell ends a turn by it, so the crystal
// strip needs as many frames as the piece strips.
constexpr std::int32_t PIECE_FRAMES = 18;
constexpr std::int32_t LENS_FRAMES = 15;
// draw_board lets hint_glow_frame climb to HINT_GLOW_TOP, which is 4 and so the last of these five
// frames. The two constants have to change together.
constexpr std::int32_t LIGHT_FRAMES = 5;
// glint_masks has exactly this many places, and glint_zoom is written for this length; a larger
// value would write past the array in load_images.
constexpr std::int32_t GLINT_FRAMES = 30;
// Equals the second dimension of star_zoom, which takes the copies of each star size.
constexpr std::int32_t STAR_COPIES = 30;

// 10 to 100 percent while growing, 100 while holding, 90 down to 10 while shrinking.
std::int32_t glint_zoom(std::int32_t i) {
    if (i < 10) {
        return 10 * (i + 1);
    }
    if (i <= 20) {
        return 100;
    }
    // Frame 21 gives 90 and frame 29 gives 10. Frame 30 would give a zoom of zero, so this formula
    // ties the shrinking part to GLINT_FRAMES being 30.
    return 10 * (30 - i);
}

// Frames are square. load_images calls this before each load_frame_strip, which is passed only a
// path and the set, with no count or size of its own.
void set_strip(images::FrameSet& set, std::int32_t count, std::int32_t size) {
    set.frame_count = count;
    set.frame_width = size;
    set.frame_height = size;
}

// The frame, or an empty one (which the kit refuses) when the index lies outside the set.
images::FrameSet::Frame frame_of(const images::FrameSet& set, std::int32_t index) {
    // The test against MAX_FRAMES still holds when frame_count itself is larger than that, so a
    // wrongly set count cannot carry the index past the fixed limit.
    if (index < 0 || index >= set.frame_count || index >= images::MAX_FRAMES) {
        return {nullptr, nullptr};
    }
    return set.frames[index];
}

// The board has no left margin: column 0 starts at pixel 0. Only the rows are shifted, by
// board_top in corner_y.
std::int32_t corner_x(std::int32_t x) {
    return x * layout::game_layout().cell_size;
}

std::int32_t corner_y(std::int32_t y) {
    const layout::ScreenLayout& l = layout::game_layout();
    return l.board_top + y * l.cell_size;
}

}  // namespace

// init must run first: it sets image_store and makes the font tables that load_font receives here.
void GameScreen::load_images() {
    images::ImageStore* store = image_store;
    if (store == nullptr) {
        return;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        set_strip(piece_frames[kind], PIECE_FRAMES, l.piece_size);
        store->load_frame_strip(PIECE_PATHS[kind], &piece_frames[kind]);
    }
    set_strip(crystal_frames, PIECE_FRAMES, l.crystal_size);
    store->load_frame_strip(u"/crystal.png", &crystal_frames);
    store->load_image(u"/korvanes_back.png", &background_image, nullptr, images::LOAD_COLOUR);
    store->load_image(u"/blend.png", &blend_image, nullptr, images::LOAD_COLOUR);
    set_strip(lens_frames, LENS_FRAMES, l.lens_size);
    store->load_frame_strip(u"/lens.png", &lens_frames);
    for (std::int32_t s = 0; s < 3; ++s) {
        store->load_image(STAR_PATHS[s], &star_images[s], nullptr, images::LOAD_COLOUR);
    }
    for (std::int32_t s = 0; s < 3; ++s) {
        store->load_zoom_series(STAR_PATHS[s], STAR_COPIES, star_zoom[s]);
    }
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        // The glow frames have the size of a piece, because draw_hint_glow puts one in place of
        // the piece at the same corner.
        set_strip(light_frames[kind], LIGHT_FRAMES, l.piece_size);
        store->load_frame_strip(LIGHT_PATHS[kind], &light_frames[kind]);
    }
    store->load_image(u"/selector.png", &selector_image, &selector_alpha, images::LOAD_BOTH);
    store->load_image(u"/sp.png", &glint_image, nullptr, images::LOAD_COLOUR);
    store->load_image(u"/sp_alpha.png", &glint_source, nullptr, images::LOAD_COLOUR);
    for (std::int32_t i = 0; i < GLINT_FRAMES; ++i) {
        // Turning and zooming is done once here, one mask per glint frame, so draw_glint only has
        // to pick a mask. The turn argument grows by 1200 a frame, from 0 to 34800. glint_source
        // must already be loaded.
        store->make_rotozoom(glint_source, &glint_masks[i], 1200 * i, glint_zoom(i), 0);
    }
    load_font(store, text_font, highlight_font, u"/font_a.png");
    // The buttons load in this order; button_images is indexed by the bar's order.
    store->load_image(u"/game_help.png", &button_images[BUTTON_HELP][0],
                      &button_images[BUTTON_HELP][1], images::LOAD_BOTH);
    store->load_image(u"/game_menu.png", &button_images[BUTTON_MENU][0],
                      &button_images[BUTTON_MENU][1], images::LOAD_BOTH);
    store->load_image(u"/game_hint.png", &button_images[BUTTON_HINT][0],
                      &button_images[BUTTON_HINT][1], images::LOAD_BOTH);
    store->load_image(u"/game_exit.png", &button_images[BUTTON_EXIT][0],
                      &button_images[BUTTON_EXIT][1], images::LOAD_BOTH);
    store->load_image(u"/time.png", &time_image, nullptr, images::LOAD_COLOUR);
    // The time bar's colour and alpha come from two files, so each load fills one surface and
    // passes null for the other.
    store->load_image(u"/time_alpha.png", nullptr, &time_alpha, images::LOAD_ALPHA);
    store->load_image(u"/time_end.png", &time_end_images[0], &time_end_images[1],
                      images::LOAD_BOTH);
    load_font(store, score_font, nullptr, u"/font_score.png");
    store->load_image(u"/help_a.png", &help_images[0][0], &help_images[0][1], images::LOAD_BOTH);
    store->load_image(u"/help_b.png", &help_images[1][0], &help_images[1][1], images::LOAD_BOTH);
    store->load_mirror_set(u"/msg_box_roh.png", 4, box_corner_images);
    store->load_alpha_mirror_set(u"/msg_box_roh.png", 4, box_corner_alphas);
    for (std::int32_t edge = 0; edge < 4; ++edge) {
        store->load_image(EDGE_PATHS[edge], &box_edge_images[edge][0], &box_edge_images[edge][1],
                          images::LOAD_BOTH);
    }
    store->load_image(u"/msg_box_pixel.png", &box_fill_images[0], &box_fill_images[1],
                      images::LOAD_BOTH);
}

// dx and dy move the picture by pixels away from the cell's own corner. The result is 0 on every
// path and says nothing about whether a piece was drawn.
std::int32_t GameScreen::draw_cell(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                   std::int32_t dx, std::int32_t dy) {
    if (!on_board(x, y)) {
        return 0;
    }
    BoardCell& cell = cell_at(board, x, y);
    const bool crystal = cell.kind == PIECE_CRYSTAL;
    // Empty cells and unknown kinds leave here, so that piece_frames is later indexed by a colour
    // only.
    if (!crystal && !is_colour(cell.kind)) {
        return 0;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    std::int32_t px = corner_x(x) + dx;
    std::int32_t py = corner_y(y) + dy;
    std::int32_t size = l.piece_size;
    if (crystal) {
        px += l.crystal_offset.x;
        py += l.crystal_offset.y;
        size = l.crystal_size;
    }
    kit::Rect source{};
    // Moves px and py onto the screen and cuts source to match. Colour and alpha are then blitted
    // with the same source, which keeps them aligned.
    clip_to_screen(px, py, size, size, source);

    // draw_board draws the hinted piece in its glowing variant.
    if (x == hint_x && y == hint_y && hint_glow_frame >= 0 && !crystal) {
        // Leaving before the spin, glint and overlay also keeps their counters from stepping
        // twice, as draw_board calls draw_bomb_overlay and draw_glint for this cell itself. A
        // crystal is not skipped, because draw_board adds only the selector for it.
        return 0;
    }

    if (cell.picked != 0) {
        kit::BlitEffects effects{};
        std::uint32_t flags = 0;
        if (key_control != 0) {
            flags = kit::BLIT_ALPHA_OPACITY;
            // Under key control the selector pulses with the spin: steps 0 to 8 give opacities 0
            // to 224, twice in a turn of 18 frames. Frame 13 gives step 4 and opacity 112. A
            // resting piece has spin_frame -1, whose remainder is -1, hence the clamp to 0.
            const std::int32_t step = cell.spin_frame % 9;
            effects.words[0] = static_cast<std::uint32_t>((step < 0 ? 0 : step) * 28);
        }
        // Starts again from the cell's corner, since px and py may already hold the crystal offset
        // and the clipping. It is drawn before the piece so that the piece lies on top.
        kit::surface_blit_alpha(surface, corner_x(x) + l.selector_offset_x + dx, corner_y(y) + dy,
                                selector_image, nullptr, selector_alpha, nullptr, flags, &effects);
    }

    const images::FrameSet& set = crystal ? crystal_frames : piece_frames[cell.kind];
    std::int32_t frame = 0;
    // A spin_frame of -1 means at rest and shows frame 0. Below detail level 2 the colours stand
    // still, while a crystal's spin goes on.
    if (cell.spin_frame != -1 && (options.detail_level >= 2 || crystal)) {
        // Moves the game on: the spin turns a frame.
        frame = cell.spin_frame;
        cell.spin_frame += 1;
        // After frame 17 the counter reaches 18: a picked piece or a crystal starts over at 0,
        // another piece comes to rest at -1. A damaged negative value such as -5 draws the empty
        // frame once and is then reset here.
        if (cell.spin_frame >= PIECE_FRAMES || cell.spin_frame < 0) {
            cell.spin_frame = (cell.picked != 0 || crystal) ? 0 : -1;
        }
    }
    const images::FrameSet::Frame picture = frame_of(set, frame);
    kit::surface_blit_alpha(surface, px, py, picture.colour, &source, picture.alpha, &source, 0,
                            nullptr);

    draw_glint(surface, x, y);
    draw_bomb_overlay(surface, x, y, dx, dy);
    return 0;
}

// Draws the piece held by cell (sx, sy) at the place of cell (tx, ty). Unlike draw_cell it changes
// nothing on the board, so calling it again in a frame does not run the game on.
std::int32_t GameScreen::draw_piece_at(kit::Surface* surface, std::int32_t sx, std::int32_t sy,
                                       std::int32_t tx, std::int32_t ty, std::int32_t dx,
                                       std::int32_t dy) {
    if (!on_board(sx, sy) || !on_board(tx, ty)) {
        return 0;
    }
    const BoardCell& cell = cell_at(board, sx, sy);
    const images::FrameSet* set = nullptr;
    if (cell.kind == PIECE_CRYSTAL) {
        set = &crystal_frames;
    } else if (is_colour(cell.kind)) {
        set = &piece_frames[cell.kind];
    } else {
        return 0;
    }
    const std::int32_t size = layout::game_layout().piece_size;
    std::int32_t px = corner_x(tx) + dx;
    std::int32_t py = corner_y(ty) + dy;
    kit::Rect source{};
    clip_to_screen(px, py, size, size, source);
    const images::FrameSet::Frame picture = frame_of(*set, 0);
    kit::surface_blit_alpha(surface, px, py, picture.colour, &source, picture.alpha, &source, 0,
                            nullptr);
    return 0;
}

std::int32_t GameScreen::draw_bomb_overlay(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                           std::int32_t dx, std::int32_t dy) {
    if (!on_board(x, y)) {
        return 0;
    }
    BoardCell& cell = cell_at(board, x, y);
    if (cell.bomb != 1) {
        return 0;
    }
    const layout::ScreenLayout& l = layout::game_layout();
    std::int32_t px = corner_x(x) + l.lens_offset.x + dx;
    std::int32_t py = corner_y(y) + l.lens_offset.y + dy;
    kit::Rect source{};
    clip_to_screen(px, py, l.lens_size, l.lens_size, source);
    kit::BlitEffects effects{};
    effects.words[0] = 255;
    // A damaged bomb_frame, say 40, gets the empty frame here and is set to 0 below, so the
    // overlay shows again from the next draw.
    const images::FrameSet::Frame picture = frame_of(lens_frames, cell.bomb_frame);
    kit::surface_blit_alpha(surface, px, py, picture.colour, &source, picture.alpha, &source,
                            kit::BLIT_ALPHA_OPACITY, &effects);
    // Moves the game on: the overlay steps a frame.
    cell.bomb_frame += 1;
    // The overlay loops for as long as the cell holds a bomb: after frame 14 it returns to 0.
    if (cell.bomb_frame >= LENS_FRAMES || cell.bomb_frame < 0) {
        cell.bomb_frame = 0;
    }
    return 0;
}

std::int32_t GameScreen::draw_glint(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y)) {
        return 0;
    }
    BoardCell& cell = cell_at(board, x, y);
    if (cell.glint_on != 1) {
        return 0;
    }
    // Only the colours have a glint point; a glint on anything else counts its frames unseen.
    if (is_colour(cell.kind) && cell.glint_frame >= 0 && cell.glint_frame < GLINT_FRAMES) {
        kit::Surface* mask = glint_masks[cell.glint_frame];
        const std::int32_t w = kit::surface_width(mask);
        const std::int32_t h = kit::surface_height(mask);
        const layout::LayoutPoint point = layout::game_layout().glint_points[cell.kind];
        // The masks differ in size with their zoom, so half the width and height is taken off to
        // keep the glint centred on its point in each frame.
        std::int32_t px = corner_x(x) + point.x - w / 2;
        std::int32_t py = corner_y(y) + point.y - h / 2;
        kit::Rect source{};
        clip_to_screen(px, py, w, h, source);
        kit::surface_blit_alpha(surface, px, py, glint_image, &source, mask, &source, 0, nullptr);
    }
    // Moves the game on: the glint steps a frame, also where it is not seen.
    cell.glint_frame += 1;
    // A glint runs once: after frame 29 it switches itself off and rewinds, ready for the next
    // start.
    if (cell.glint_frame >= GLINT_FRAMES || cell.glint_frame < 0) {
        cell.glint_on = 0;
        cell.glint_frame = 0;
    }
    return 0;
}

// Only reads hint_glow_frame; draw_board steps it after this call.
std::int32_t GameScreen::draw_hint_glow(kit::Surface* surface, std::int32_t x, std::int32_t y) {
    if (!on_board(x, y) || hint_glow_frame == -1) {
        return 0;
    }
    const BoardCell& cell = cell_at(board, x, y);
    if (!is_colour(cell.kind)) {
        return 0;
    }
    const images::FrameSet::Frame picture = frame_of(light_frames[cell.kind], hint_glow_frame);
    kit::surface_blit_alpha(surface, corner_x(x), corner_y(y), picture.colour, nullptr,
                            picture.alpha, nullptr, 0, nullptr);
    return 0;
}

std::int32_t GameScreen::draw_removal_glow(kit::Surface* surface, std::int32_t x, std::int32_t y,
                                           std::int32_t glow_mode) {
    // The cell's kind is not looked at, so the glow can also be drawn where the piece has already
    // been taken.
    if (options.detail_level < 3 || !on_board(x, y)) {
        return 0;
    }
    const layout::ScreenLayout& screen = layout::game_layout();
    images::draw_glow(surface, blend_image, corner_x(x), corner_y(y), glow_mode,
                      {screen.screen_width, screen.screen_height});
    return 0;
}

// x and y come in as the wanted corner and go out as the visible one; source receives the part of
// the picture to copy, in the picture's own pixels.
void GameScreen::clip_to_screen(std::int32_t& x, std::int32_t& y, std::int32_t width,
                                std::int32_t height, kit::Rect& source) const {
    const layout::ScreenLayout& l = layout::game_layout();
    // One column and one row short of the screen's edge, as the pictures are drawn for it.
    const std::int32_t right_limit = l.screen_width - 1;
    const std::int32_t bottom_limit = l.screen_height - 1;
    if (x < 0) {
        // With x = -5 and width 40, source runs from 5 to 40 and x becomes 0: the five hidden
        // columns are left out and the rest stays in place.
        source.left = -x;
        x = 0;
    } else {
        source.left = 0;
    }
    if (y < 0) {
        source.top = -y;
        y = 0;
    } else {
        source.top = 0;
    }
    // Uses the x already moved above. With a right limit of 239, x = 220 and width 40,
    // source.right is 19. For a picture wholly beyond an edge, right can fall below left, so the
    // rectangle may have no positive width.
    source.right = x + width > right_limit ? right_limit - x : width;
    source.bottom = y + height > bottom_limit ? bottom_limit - y : height;
}

}  // namespace play

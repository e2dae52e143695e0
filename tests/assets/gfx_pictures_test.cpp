// The rules the game's drawing relies on, checked on the real pictures of both programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tests/assets/gfx_test_data.h"

namespace assets_test {
namespace {

// Reads the pixels of both programs' pictures and checks what the drawing needs from them: font
// guides and masks, gem and light frames, glows, sparkles, stars, buttons, message box pieces, the
// time bar and the help pages. The fixture supplies the program under test, its layout and its
// pictures by path. The font tests first turn a strip into glyph cells with read_strip and then
// measure text with advance_of. The gem tests cut sheets into frames with frame_of and compare
// them with mean_difference. The remaining tests read pixels straight from the pictures, often at
// positions taken from the layout.
constexpr std::uint16_t GUIDE = 0x07FF;

class Pictures : public ::testing::TestWithParam<const Program*> {
  protected:
    const Program& program() const { return *GetParam(); }
    const layout::ScreenLayout& layout() const { return *program().layout; }
    // A missing picture is recorded as a failure, but the caller still gets the reference and
    // carries on.
    const Picture& picture(const std::string& path) const {
        const Picture& p = program_picture(program(), path);
        EXPECT_GT(p.width, 0) << path << " is missing";
        return p;
    }
    bool vga() const { return &program() == &vga_program(); }
};

// ---- Font strips, read the way the font loader reads them -------------------------------

struct Glyph {
    // s is the cell's first column and e the separator column just after it. left and right count
    // from s, and right is one past the last marked column.
    int s, e, left, right;
};

struct Strip {
    // Heights in rows of the first and second colour band; m stays 0 in a strip with one band.
    int n = 0, m = 0;
    std::vector<Glyph> glyphs;
};

// Compares after the reduction to 16 bits, where GUIDE is full green and full blue without red.
bool guide(const Picture& p, int x, int y) {
    return rgb565(p.at(x, y)) == GUIDE;
}

// Column 0 marks the rows of the bands, row 0 the width of each glyph cell, and row 1 the part of
// the cell that the text advances by. Nothing is rejected here: a damaged strip gives odd numbers,
// which the tests then catch.
Strip read_strip(const Picture& p) {
    Strip strip;
    // The first band starts at row 3, so 20 marked rows, 3 to 22, give n = 20.
    for (int y = 3; y < p.height && guide(p, 0, y); ++y) {
        ++strip.n;
    }
    // One unmarked row parts the bands. With n = 20 that is row 23, and the second band starts at
    // row 24. The height check keeps the lookup inside short strips.
    if (strip.n + 4 < p.height && guide(p, 0, strip.n + 4)) {
        for (int y = strip.n + 4; y < p.height && guide(p, 0, y); ++y) {
            ++strip.m;
        }
    }
    for (int x = 2; x < p.width;) {
        Glyph g{x, x, 0, 0};
        // Guide pixels in columns 2 to 9 give s = 2 and e = 10; the next cell then starts at
        // column 11.
        while (g.e < p.width && guide(p, g.e, 0)) {
            ++g.e;
        }
        bool in_run = false;
        // The scan takes in the separator column, so that a run reaching the end of the cell is
        // closed there. With s = 2 and e = 10, a run over columns 4 to 9 gives left = 2 and right
        // = 8. Without a run both stay 0.
        for (int i = g.s; i <= g.e && i < p.width; ++i) {
            if (!in_run && guide(p, i, 1)) {
                in_run = true;
                g.left = i - g.s;
            } else if (in_run && !guide(p, i, 1)) {
                g.right = i - g.s;
                break;
            }
        }
        strip.glyphs.push_back(g);
        // Steps over the separator. Even an empty cell moves on by one column, so the loop ends on
        // any picture.
        x = g.e + 1;
    }
    return strip;
}

// A character's place in MAP is its glyph's index in the strip. The text may hold only characters
// from MAP, which has no lower case letters, and the strip must have all 62 glyphs; callers assert
// that count first.
int advance_of(const Strip& strip, const std::string& text) {
    static const std::string MAP =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ?!@#$%*.,:_-=+()[]<>/\\|'\" ";
    int w = 0;
    for (const char c : text) {
        const Glyph& g = strip.glyphs[MAP.find(c)];
        // Adds the marked run and not the whole cell, so columns outside the run take no room in a
        // text.
        w += g.right - g.left;
    }
    return w;
}

struct StripCase {
    const char* path;
    int vga_band, qvga_band;
    bool two_bands;
};

const StripCase STRIPS[] = {
    {"/font_a.png", 20, 10, true},
    {"/font_score.png", 18, 9, false},
};

TEST_P(Pictures, FontStripsCarryTheirGuidesWhereTheLoaderLooks) {
    for (const StripCase& c : STRIPS) {
        SCOPED_TRACE(c.path);
        const Picture& p = picture(c.path);
        const Strip strip = read_strip(p);
        const int band = vga() ? c.vga_band : c.qvga_band;
        EXPECT_EQ(strip.n, band);
        EXPECT_EQ(strip.m, c.two_bands ? band : 0);
        // One glyph for each character in advance_of's MAP.
        ASSERT_EQ(strip.glyphs.size(), 62u);
        // The last separator sits in the last column.
        EXPECT_EQ(strip.glyphs.back().e, p.width - 1);
        for (std::size_t i = 0; i < strip.glyphs.size(); ++i) {
            const Glyph& g = strip.glyphs[i];
            SCOPED_TRACE(i);
            EXPECT_GE(g.e - g.s, 1);
            EXPECT_GE(g.left, 0);
            EXPECT_GT(g.right, g.left);
            EXPECT_LE(g.right, g.e - g.s);
        }
        // Every cut rectangle lies inside the strip: the alpha of the last band ends in it.
        const int n = strip.n, m = strip.m;
        // One past the last mask row. With n = m = 20 it is 89, inside a strip 90 high; with one
        // band of 18 it is 42, exactly the height of that strip.
        const int last_alpha_end = c.two_bands ? 2 * n + 2 * m + 9 : 2 * n + 6;
        EXPECT_LE(last_alpha_end, p.height);
    }
}

TEST_P(Pictures, FontStripGlyphsHaveColourAndAlphaInTheirBands) {
    const Picture& p = picture("/font_a.png");
    const Strip strip = read_strip(p);
    ASSERT_EQ(strip.glyphs.size(), 62u);
    const int n = strip.n, m = strip.m;
    // Glyph 10 is "A", glyph 61 the space; the alpha halves are grey.
    struct Band {
        int colour_top, alpha_top, height;
    };
    // With n = m = 20 the colours lie in rows 3 to 22 and 24 to 43, their masks in rows 48 to 67
    // and 69 to 88.
    const Band bands[2] = {{3, n + m + 8, n}, {n + 4, 2 * n + m + 9, m}};
    for (const Band& b : bands) {
        int a_ink = 0, space_ink = 0;
        for (int y = 0; y < b.height; ++y) {
            for (int x = strip.glyphs[10].s; x < strip.glyphs[10].e; ++x) {
                const std::uint8_t* q = p.at(x, b.alpha_top + y);
                EXPECT_TRUE(q[0] == q[1] && q[1] == q[2]);
                a_ink += q[1] >= 244;
            }
            for (int x = strip.glyphs[61].s; x < strip.glyphs[61].e; ++x) {
                // Sums the mask values themselves, so a single faint pixel in the space is enough
                // to fail.
                space_ink += p.at(x, b.alpha_top + y)[1];
            }
        }
        EXPECT_GT(a_ink, 10);
        EXPECT_EQ(space_ink, 0);
    }
}

// Whatever the colon is drawn over, it shows two dots one above the other: where its mask lets
// its colour through, two solid blocks of bright pixels with dark rows between them.
TEST_P(Pictures, FontColonsShowTwoDots) {
    // Ten digits, 26 letters and the nine signs from "?" to "," come before it in MAP.
    constexpr int COLON = 45;
    for (const StripCase& c : STRIPS) {
        SCOPED_TRACE(c.path);
        const Picture& p = picture(c.path);
        const Strip strip = read_strip(p);
        ASSERT_EQ(strip.glyphs.size(), 62u);
        const Glyph& g = strip.glyphs[COLON];
        const int n = strip.n, m = strip.m;
        struct Band {
            int colour_top, alpha_top, height;
        };
        // The mask starts at a different row when there is no second band: for n = 18 it covers
        // rows 24 to 41.
        std::vector<Band> bands = {{3, c.two_bands ? n + m + 8 : n + 6, n}};
        if (c.two_bands) {
            bands.push_back({n + 4, 2 * n + m + 9, m});
        }
        for (const Band& b : bands) {
            SCOPED_TRACE(b.colour_top);
            const int w = g.e - g.s;
            std::vector<double> light(static_cast<std::size_t>(w) * b.height);
            for (int y = 0; y < b.height; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* q = p.at(g.s + x, b.colour_top + y);
                    const double alpha = p.at(g.s + x, b.alpha_top + y)[1] / 255.0;
                    // Brightness weighted by the mask, which is what the glyph would show over
                    // black. Bright colour under a closed mask therefore counts for nothing.
                    light[y * w + x] = (0.299 * q[0] + 0.587 * q[1] + 0.114 * q[2]) * alpha;
                }
            }
            const double brightest = *std::max_element(light.begin(), light.end());
            // The limit follows the band's own brightest pixel. In an entirely dark band it is 0,
            // every pixel counts as lit, and the single run that results fails the count of two.
            const auto lit = [&](int x, int y) { return light[y * w + x] >= brightest / 2; };
            // The runs of rows that hold lit pixels, each with a two by two block in it.
            int dots = 0;
            for (int y = 0; y < b.height;) {
                const auto row_lit = [&](int r) {
                    for (int x = 0; x < w; ++x) {
                        if (lit(x, r)) {
                            return true;
                        }
                    }
                    return false;
                };
                if (!row_lit(y)) {
                    ++y;
                    continue;
                }
                const int top = y;
                // Leaves y one past the run, so the outer loop goes on from the first dark row.
                while (y < b.height && row_lit(y)) {
                    ++y;
                }
                ++dots;
                bool solid = false;
                // Both rows of the block must lie in the run. For a run over rows 5 to 7, r takes
                // 5 and 6; a run of one row has no block and counts as a smear.
                for (int r = top; r + 1 < y; ++r) {
                    for (int x = 0; x + 1 < w; ++x) {
                        solid |= lit(x, r) && lit(x + 1, r) && lit(x, r + 1) && lit(x + 1, r + 1);
                    }
                }
                EXPECT_TRUE(solid) << "the dot in rows " << top << " to " << y - 1 << " is a smear";
            }
            EXPECT_EQ(dots, 2);
        }
    }
}

TEST_P(Pictures, FontTextsFitWhereTheGameDrawsThem) {
    const Strip text = read_strip(picture("/font_a.png"));
    const Strip score = read_strip(picture("/font_score.png"));
    ASSERT_EQ(text.glyphs.size(), 62u);
    ASSERT_EQ(score.glyphs.size(), 62u);
    const layout::ScreenLayout& l = layout();
    // The clock does not jitter: every digit advances alike.
    for (int d = 1; d < 10; ++d) {
        // Equal advances also let the fixed sample texts below stand for any other digits in their
        // place.
        EXPECT_EQ(advance_of(text, std::to_string(d)), advance_of(text, "0"));
        EXPECT_EQ(advance_of(score, std::to_string(d)), advance_of(score, "0"));
    }
    EXPECT_LE(l.level_pos.x + advance_of(text, "LVL 99"), l.screen_width - 1);
    // The best score must end before the level text begins, as the clock must end before the score
    // on the next line.
    EXPECT_LE(l.best_pos.x + advance_of(text, "HI 999999"), l.level_pos.x);
    EXPECT_LE(l.clock_pos.x + advance_of(text, "00:00:00"), l.score_pos.x);
    const int corner = picture("/msg_box_roh.png").width;
    // The text has the width between the two corner pieces, one at either end of the box.
    const int widest_box = l.box_width[1] - 2 * corner;
    EXPECT_LE(advance_of(text, "DO YOU WANT TO CONTINUE YOUR"), widest_box);
    EXPECT_LE(advance_of(text, "DO YOU REALLY WANT TO"), l.box_width[0] - 2 * corner);
    EXPECT_LE(advance_of(text, "CONTINUE"), l.box_buttons[1][0].w);
    // A four-digit score rising from column 7 is still whole on the screen.
    EXPECT_LE(7 * l.cell_size + l.points_offset_x + advance_of(score, "9999"), l.screen_width);
}

// ---- Gems -------------------------------------------------------------------------------

struct Frame {
    // Pixels run row by row. grey and alpha hold size * size values, rgb three times as many.
    int size = 0;
    std::vector<double> grey;   // composited over a mid grey
    std::vector<double> alpha;  // 0..1
    std::vector<double> rgb;    // premultiplied, for comparing frames
};

// Frames stand side by side, colours in the upper half of the sheet and masks in the lower. At
// size 60, frame 2 takes columns 120 to 179, with colours in rows 0 to 59 and its mask in rows 60
// to 119.
Frame frame_of(const Picture& sheet, int index, int size) {
    Frame f;
    f.size = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* c = sheet.at(index * size + x, y);
            const double a = sheet.at(index * size + x, size + y)[1] / 255.0;
            const double lum = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
            // A clear pixel comes out as 110 whatever colour is stored under it, so hidden colours
            // cannot make two gems look different.
            f.grey.push_back(lum * a + 110.0 * (1 - a));
            f.alpha.push_back(a);
            for (int k = 0; k < 3; ++k) {
                f.rgb.push_back(c[k] * a);
            }
        }
    }
    return f;
}

// Both lists must have the same length and not be empty, which holds for the same field of two
// frames of one size.
double mean_difference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::fabs(a[i] - b[i]);
    }
    return sum / a.size();
}

std::string gem_path(int kind) {
    return "/korvane" + std::to_string(kind + 1) + ".png";
}

TEST_P(Pictures, GemsDifferInGreyAndInOutline) {
    const int size = layout().piece_size;
    std::vector<Frame> gems;
    for (int k = 0; k < 7; ++k) {
        gems.push_back(frame_of(picture(gem_path(k)), 0, size));
    }
    for (int a = 0; a < 7; ++a) {
        for (int b = a + 1; b < 7; ++b) {
            SCOPED_TRACE(std::to_string(a) + " against " + std::to_string(b));
            // The mean runs over the whole square, including the clear surroundings that both gems
            // share.
            EXPECT_GT(mean_difference(gems[a].grey, gems[b].grey), 10.0);
            int either = 0, one = 0;
            for (std::size_t i = 0; i < gems[a].alpha.size(); ++i) {
                const bool in_a = gems[a].alpha[i] > 0.5, in_b = gems[b].alpha[i] > 0.5;
                either += in_a || in_b;
                one += in_a != in_b;
            }
            // The share of the joint area that belongs to just one of the gems. With 300 of 2000
            // pixels it is 0.15 and passes. Two empty outlines give 0 / 0, which fails the
            // comparison.
            EXPECT_GT(static_cast<double>(one) / either, 0.12) << one << " of " << either;
        }
    }
}

TEST_P(Pictures, GemTurnsLoopWithoutAJump) {
    const int size = layout().piece_size;
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(gem_path(k));
        const Picture& sheet = picture(gem_path(k));
        std::vector<Frame> frames;
        for (int i = 0; i < 18; ++i) {
            frames.push_back(frame_of(sheet, i, size));
        }
        double smallest = 1e9, largest = 0;
        for (int i = 0; i + 1 < 18; ++i) {
            const double d = mean_difference(frames[i].rgb, frames[i + 1].rgb);
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
        EXPECT_GT(smallest, 0.0);  // it does turn
        // The step from the last frame back to the first is measured against the gem's own steps,
        // so quick and slow turns are judged alike.
        EXPECT_LE(mean_difference(frames[17].rgb, frames[0].rgb), 1.5 * largest);
    }
}

TEST_P(Pictures, PieceFramesLeaveTheirLastColumnClear) {
    const int size = layout().piece_size;
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(gem_path(k));
        const Picture& sheet = picture(gem_path(k));
        for (int i = 0; i < 18; ++i) {
            for (int y = 0; y < size; ++y) {
                // Read from the mask half: at size 60, frame 0 is checked in column 59, rows 60 to
                // 119.
                ASSERT_EQ(sheet.at(i * size + size - 1, size + y)[1], 0) << "frame " << i;
            }
        }
    }
}

TEST_P(Pictures, LightFramesRiseFromTheRestingGem) {
    // The order must follow the gem numbers, since names[k] is compared with gem_path(k): "green"
    // belongs to "/korvane1.png".
    const char* const names[7] = {"green", "white", "blue", "red", "orange", "violet", "yellow"};
    const int size = layout().piece_size;
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(names[k]);
        const Picture& lights = picture(std::string("/light_") + names[k] + ".png");
        const Frame rest = frame_of(picture(gem_path(k)), 0, size);
        // The first light frame is practically the resting gem, so changing from one sheet to the
        // other makes no visible jump.
        EXPECT_LT(mean_difference(frame_of(lights, 0, size).rgb, rest.rgb), 1.0);
        // Below any possible sum, so frame 0 passes and each later frame must be brighter than the
        // one before it.
        double previous = -1;
        for (int i = 0; i < 5; ++i) {
            const Frame f = frame_of(lights, i, size);
            double light = 0;
            for (const double v : f.rgb) {
                light += v;
            }
            EXPECT_GT(light, previous) << "frame " << i;
            previous = light;
        }
    }
}

// ---- Glows, masks and flat colours ------------------------------------------------------

TEST_P(Pictures, GlowQuartersAreBlackWhereNothingChanges) {
    for (const char* path : {"/blend.png", "/Menu/options_blend.png"}) {
        SCOPED_TRACE(path);
        const Picture& p = picture(path);
        const int w = p.width, h = p.height;
        // The loop below uses one index for both columns and rows, which needs a square picture.
        ASSERT_EQ(w, h);
        // The glow fades out before the edges of the area it covers: the quarter's top row and
        // left column are black, and black changes nothing.
        for (int i = 0; i < w; ++i) {
            EXPECT_EQ(rgb565(p.at(i, 0)), 0) << "top row " << i;
            EXPECT_EQ(rgb565(p.at(0, i)), 0) << "left column " << i;
        }
        // The centre lights up, but moderately: the dodge would turn everything white.
        const std::uint8_t* centre = p.at(w - 1, h - 1);
        EXPECT_GT(std::max({centre[0], centre[1], centre[2]}), 60);
        EXPECT_LT(std::max({centre[0], centre[1], centre[2]}), 235);
    }
}

// The dodge cannot brighten black: wherever a glow lights, the page under it is not black.
TEST_P(Pictures, IndicatorGlowsNeverFallOnBlack) {
    const Picture& page = picture("/Menu/options.png");
    const Picture& glow = picture("/Menu/options_blend.png");
    const int w = glow.width, h = glow.height;
    for (const layout::LayoutPoint& point : indicator_points(layout())) {
        // The glow covers 2w x 2h round its centre, its quarter mirrored into the other three.
        const int left = point.x + w / 2 - w, top = point.y + h / 2 - h;
        for (int j = 0; j < 2 * h; ++j) {
            for (int i = 0; i < 2 * w; ++i) {
                // Mirrors the far halves back into the quarter. With w = 24, columns 23 and 24
                // both read 23, and column 47 reads 0. Black glow pixels are skipped because they
                // leave the page as it is.
                if (rgb565(glow.at(i < w ? i : 2 * w - 1 - i, j < h ? j : 2 * h - 1 - j)) == 0) {
                    continue;
                }
                const std::uint8_t* q = page.at(left + i, top + j);
                // A five-bit channel moves in steps of 8, so 8 is the least value that still
                // leaves something to brighten.
                ASSERT_TRUE(q[0] >= 8 && q[1] >= 8 && q[2] >= 8) << left + i << "," << top + j;
            }
        }
    }
}

TEST_P(Pictures, SparkleIsFlatAndItsShapeFitsItsCircle) {
    const Picture& colour = picture("/sp.png");
    const Picture& shape = picture("/sp_alpha.png");
    // The colour picture must reach at least as far as the shape, so that each pixel of the shape
    // has a colour.
    EXPECT_GE(colour.width, shape.width);
    EXPECT_GE(colour.height, shape.height);
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            ASSERT_EQ(rgb565(colour.at(x, y)), rgb565(colour.at(0, 0)));
        }
    }
    const double r = shape.width / 2.0;
    int lit = 0;
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const std::uint8_t* q = shape.at(x, y);
            EXPECT_TRUE(q[0] == q[1] && q[1] == q[2]);
            // Measured from the pixel's centre. In a shape 32 wide, pixel (0, 0) is about 21.9
            // from the middle, beyond the radius of 16, and must be dark.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            if (std::sqrt(dx * dx + dy * dy) > r) {
                EXPECT_LT(q[1], 8) << x << "," << y;  // turning would cut it off
            }
            lit += q[1] >= 244;
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_P(Pictures, StarsHaveColourEverywhereAndTheirShapeInAlpha) {
    for (const char* path : {"/star_small.png", "/star_medium.png", "/star_large.png"}) {
        SCOPED_TRACE(path);
        const Picture& p = picture(path);
        int clear = 0, solid = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t* q = p.at(x, y);
                // Checked for clear pixels too, so the colour may not fade to black where the
                // alpha hides it.
                EXPECT_GT(q[0] + q[1] + q[2], 200);  // the colour is drawn full size
                clear += q[3] == 0;
                solid += q[3] == 255;
            }
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, 0);
    }
}

// ---- Pictures drawn over others ---------------------------------------------------------

TEST_P(Pictures, PressedAndLitPicturesReplaceWhatTheyCover) {
    const char* const paths[] = {"/game_menu.png",
                                 "/game_help.png",
                                 "/game_hint.png",
                                 "/game_exit.png",
                                 "/Menu/main_menu_endlesslines.png",
                                 "/Menu/main_menu_exit.png",
                                 "/Menu/options_tap2.png",
                                 "/Menu/options_back.png",
                                 "/Menu/options_music_min.png"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const Picture& p = picture(path);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // These pictures carry their mask in their own alpha channel, unlike the sheets
                // that keep it as grey in a lower half.
                ASSERT_GE(p.at(x, y)[3], 244);  // the mask copies the picture outright
            }
        }
    }
}

TEST_P(Pictures, PressedButtonsMatchTheBackgroundAtTheirEdges) {
    const Picture& back = picture("/korvanes_back.png");
    const layout::ScreenLayout& l = layout();
    const char* const paths[4] = {"/game_menu.png", "/game_help.png", "/game_hint.png",
                                  "/game_exit.png"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(paths[i]);
        const Picture& p = picture(paths[i]);
        // Its corner lies outside the rounded button and shows the background as it is.
        EXPECT_EQ(rgb565(p.at(0, 0)), rgb565(back.at(l.button_x[i], l.button_y)));
        bool differs = false;
        for (int x = 0; x < p.width; ++x) {
            // One differing pixel along the middle row is enough, because the row crosses the
            // button's face.
            differs |= rgb565(p.at(x, p.height / 2)) !=
                       rgb565(back.at(l.button_x[i] + x, l.button_y + p.height / 2));
        }
        EXPECT_TRUE(differs);  // and it looks pressed
    }
}

TEST_P(Pictures, MessageBoxPiecesJoinWithoutSeams) {
    const Picture& corner = picture("/msg_box_roh.png");
    const Picture& top = picture("/msg_box_top.png");
    const Picture& left = picture("/msg_box_left.png");
    const Picture& bottom = picture("/msg_box_bottom.png");
    const Picture& right = picture("/msg_box_right.png");
    const Picture& inside = picture("/msg_box_pixel.png");
    // Also the length of the edge pieces across the frame: the top piece is c high and the left
    // piece c wide.
    const int c = corner.width;
    for (int i = 0; i < c; ++i) {
        SCOPED_TRACE(i);
        // All four bytes must match exactly, alpha included, since a slight difference in
        // translucency would show as a line too.
        EXPECT_EQ(0, std::memcmp(corner.at(c - 1, i), top.at(0, i), 4));
        EXPECT_EQ(0, std::memcmp(corner.at(i, c - 1), left.at(i, 0), 4));
        // The bottom piece is the top one upside down: with c = 16, row 0 of the top equals row 15
        // of the bottom. The right piece mirrors the left in the same way, so the one corner
        // picture, mirrored, fits all four corners.
        EXPECT_EQ(0, std::memcmp(top.at(0, i), bottom.at(0, c - 1 - i), 4));
        EXPECT_EQ(0, std::memcmp(left.at(i, 0), right.at(c - 1 - i, 0), 4));
    }
    // The innermost row of the top edge has to run into the fill without a step.
    EXPECT_EQ(0, std::memcmp(top.at(0, c - 1), inside.at(0, 0), 4));
    // The inside is a translucent panel, the board shows through a little.
    EXPECT_GT(inside.at(0, 0)[3], 100);
    EXPECT_LT(inside.at(0, 0)[3], 244);
}

// A short bar shows the square-cut tail of its picture at the screen's left edge; the groove
// under it must run on straight to that edge, with no rounded rim there for the bar to cover.
TEST_P(Pictures, TheBarsGrooveRunsStraightToTheScreensLeftEdge) {
    const layout::ScreenLayout& l = layout();
    const Picture& back = picture("/korvanes_back.png");
    const Picture& mask = picture("/time_alpha.png");
    const int inside = l.bar_height;  // well past any rounded end, short of the first scale mark
    int covered = 0;
    for (int y = 0; y < mask.height; ++y) {
        bool drawn = false;
        for (int x = 0; x < mask.width; ++x) {
            drawn |= mask.at(x, y)[3] != 0;
        }
        // Rows in which the bar's mask is clear from end to end cover nothing, so the background
        // may look different there.
        if (!drawn) {
            continue;
        }
        ++covered;
        SCOPED_TRACE(y);
        // Each row is compared with itself further right, so the groove may be shaded from top to
        // bottom but not along its length.
        EXPECT_EQ(rgb565(back.at(l.bar_pos.x, l.bar_pos.y + y)),
                  rgb565(back.at(l.bar_pos.x + inside, l.bar_pos.y + y)));
    }
    // Guards against a mask that is clear everywhere, which would skip all rows and pass without a
    // comparison.
    EXPECT_GT(covered, 0);
}

TEST_P(Pictures, HelpPagesFitAroundTheirCentre) {
    const layout::ScreenLayout& l = layout();
    for (const char* path : {"/help_a.png", "/help_b.png"}) {
        SCOPED_TRACE(path);
        const Picture& p = picture(path);
        // A page 440 wide starts 220 left of the centre. On a screen 480 wide, the centre's x may
        // therefore lie between 220 and 260.
        const int x = l.help_centre.x - p.width / 2;
        const int y = l.help_centre.y - p.height / 2;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + p.width, l.screen_width);
        EXPECT_LE(y + p.height, l.screen_height);
    }
}

// Passes the addresses of the programs themselves, which vga() needs to tell them apart.
INSTANTIATE_TEST_SUITE_P(BothPrograms, Pictures, ::testing::Values(&vga_program(), &qvga_program()),
                         program_label);

}  // namespace
}  // namespace assets_test

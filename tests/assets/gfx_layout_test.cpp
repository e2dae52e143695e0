// The 240x320 pictures against the layout's positions: on each page of the menu and on the help
// pages, what must lie inside what and what must keep clear of what. The parts are measured while
// the very pictures of the 240x320 gfx.dat are painted again; the items, and the glows and
// sparkles that the game draws over the pictures, are placed by the layout and sized from their
// own pictures in gfx.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/layouts.h"
#include "tests/assets/gfx_test_data.h"
#include "tools/assets/gfx/help_art.h"
#include "tools/assets/gfx/menu_art.h"

namespace assets_test {
namespace {

using gfx::PictureElement;
using gfx::PixelBox;

enum class Relation {
    Inside,           // within the other's inside (its ink for parts that hold nothing)
    InsideItsOwn,     // within the other of the same index
    Apart,            // at least a pixel between the two
    ApartFromOthers,  // apart from every other but the one of the same index
};

// The elements of a group, or of a run of its indices.
struct ElementGroup {
    const char* group;
    int first = 0;
    int last = 1 << 30;
};

struct Rule {
    ElementGroup a;
    Relation relation;
    ElementGroup b;
};

std::string describe(const PictureElement& p) {
    const PixelBox& b = p.ink;
    return p.group + " " + std::to_string(p.index) + " {" + std::to_string(b.left) + ", " +
           std::to_string(b.top) + " to " + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + "}";
}

bool within(const PixelBox& a, const PixelBox& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// No pixel of one lies on or next to a pixel of the other.
bool apart(const PictureElement& a, const PictureElement& b) {
    const PixelBox& p = a.ink;
    const PixelBox& q = b.ink;
    for (int y = std::max(p.top, q.top - 1); y < std::min(p.bottom, q.bottom + 1); ++y) {
        for (int x = std::max(p.left, q.left - 1); x < std::min(p.right, q.right + 1); ++x) {
            if (!a.covers(x, y)) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (b.covers(x + dx, y + dy)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

std::vector<const PictureElement*> select(const std::vector<PictureElement>& parts,
                                          const ElementGroup& which) {
    std::vector<const PictureElement*> out;
    for (const PictureElement& p : parts) {
        if (p.group == which.group && p.index >= which.first && p.index <= which.last) {
            out.push_back(&p);
        }
    }
    return out;
}

void check_rules(const std::vector<PictureElement>& parts, const std::vector<Rule>& rules) {
    for (const PictureElement& p : parts) {
        EXPECT_FALSE(p.ink.empty()) << p.group << " " << p.index << " shows nowhere";
    }
    for (const Rule& rule : rules) {
        const std::vector<const PictureElement*> as = select(parts, rule.a);
        const std::vector<const PictureElement*> bs = select(parts, rule.b);
        ASSERT_FALSE(as.empty()) << "no " << rule.a.group;
        ASSERT_FALSE(bs.empty()) << "no " << rule.b.group;
        for (const PictureElement* a : as) {
            for (const PictureElement* b : bs) {
                const bool own = a->index == b->index;
                // Within one group each pair once.
                const bool twice = a->group == b->group && a >= b;
                if (twice || (rule.relation == Relation::InsideItsOwn && !own) ||
                    (rule.relation == Relation::ApartFromOthers && own)) {
                    continue;
                }
                switch (rule.relation) {
                    case Relation::Inside:
                    case Relation::InsideItsOwn:
                        EXPECT_TRUE(within(a->ink, b->inside.empty() ? b->ink : b->inside))
                            << describe(*a) << " is not inside " << describe(*b);
                        break;
                    case Relation::Apart:
                    case Relation::ApartFromOthers:
                        EXPECT_TRUE(apart(*a, *b)) << describe(*a) << " touches " << describe(*b);
                        break;
                }
            }
        }
    }
}

PictureElement placed(const char* group, int index, int x, int y, int w, int h) {
    return PictureElement{group, index, PixelBox{x, y, x + w, y + h}, {}, PixelBox{}};
}

// The extent of a picture's pixels that are not black, which the glow and the sparkle leave
// unchanged.
PixelBox lit_extent(const Picture& p) {
    PixelBox box{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (rgb565(p.at(x, y)) != 0) {
                box = PixelBox{std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

class Layout240x320 : public ::testing::Test {
  protected:
    const layout::ScreenLayout& l = layout::QVGA_LAYOUT;
    gfx::FontSet fonts;
    const gfx::Art art{l, fonts, 0.5};

    const Picture& picture(const std::string& path) const {
        const Picture& p = program_picture(qvga_program(), path);
        EXPECT_GT(p.width, 0) << path << " is missing";
        return p;
    }
    // The parts describe the pictures the game loads only if painting them again gives them.
    void expect_same_picture(const gfx::Image& painted, const std::string& path) const {
        const Picture& stored = picture(path);
        ASSERT_EQ(painted.width(), stored.width) << path;
        ASSERT_EQ(painted.height(), stored.height) << path;
        for (int y = 0; y < stored.height; ++y) {
            for (int x = 0; x < stored.width; ++x) {
                const gfx::Rgba& p = painted.at(x, y);
                const std::uint8_t* q = stored.at(x, y);
                ASSERT_TRUE(p.r == q[0] && p.g == q[1] && p.b == q[2] && p.a == q[3])
                    << path << " at " << x << "," << y;
            }
        }
    }
    PictureElement screen() const {
        PictureElement s = placed("screen", 0, 0, 0, l.screen_width, l.screen_height);
        s.inside = s.ink;
        return s;
    }
    // A menu page's parts as painted, with the screen and its items' rectangles.
    std::vector<PictureElement> menu_page(gfx::Image (*paint)(const gfx::Art&,
                                                              std::vector<PictureElement>*),
                                          const std::string& path, const layout::LayoutRect* items,
                                          int count) const {
        std::vector<PictureElement> parts;
        expect_same_picture(paint(art, &parts), path);
        parts.push_back(screen());
        for (int i = 0; i < count; ++i) {
            parts.push_back(placed("item", i, items[i].x, items[i].y, items[i].w, items[i].h));
        }
        return parts;
    }
};

TEST_F(Layout240x320, OptionsPage) {
    ASSERT_TRUE(fonts.ready());
    std::vector<PictureElement> parts =
        menu_page(gfx::options_page, "/Menu/options.png", l.option_items, gfx::OPTION_ITEMS);
    // The game centres each glow half its quarter right of and below its point.
    const Picture& glow = picture("/Menu/options_blend.png");
    const PixelBox lit = lit_extent(glow);
    ASSERT_FALSE(lit.empty());
    int glows = 0;
    for (const layout::LayoutPoint& point : indicator_points(l)) {
        const int cx = point.x + glow.width / 2, cy = point.y + glow.height / 2;
        parts.push_back(placed("glow", glows++, cx - glow.width + lit.left,
                               cy - glow.height + lit.top, 2 * (glow.width - lit.left),
                               2 * (glow.height - lit.top)));
    }
    // Squares and glows: music and sound 0 to 9, tap 10 to 18, detail 19 to 21. Labels: music
    // and sound 0 and 1, the tap mode 2 and 3, the detail level 4 to 7.
    check_rules(parts, {
                           {{"title"}, Relation::Inside, {"screen"}},
                           {{"panel"}, Relation::Inside, {"screen"}},
                           {{"button"}, Relation::InsideItsOwn, {"item"}},
                           {{"caption"}, Relation::InsideItsOwn, {"button"}},
                           {{"button", 0, 3}, Relation::Inside, {"panel", 0, 0}},
                           {{"button", 4, 6}, Relation::Inside, {"panel", 1, 1}},
                           {{"button", 7, 8}, Relation::Inside, {"panel", 2, 2}},
                           {{"label", 0, 1}, Relation::Inside, {"panel", 0, 0}},
                           {{"label", 2, 3}, Relation::Inside, {"panel", 1, 1}},
                           {{"label", 4, 7}, Relation::Inside, {"panel", 2, 2}},
                           {{"square", 0, 9}, Relation::Inside, {"panel", 0, 0}},
                           {{"square", 10, 18}, Relation::Inside, {"panel", 1, 1}},
                           {{"square", 19, 21}, Relation::Inside, {"panel", 2, 2}},
                           {{"glow", 0, 9}, Relation::Inside, {"panel", 0, 0}},
                           {{"glow", 10, 18}, Relation::Inside, {"panel", 1, 1}},
                           {{"glow", 19, 21}, Relation::Inside, {"panel", 2, 2}},
                           {{"square"}, Relation::InsideItsOwn, {"glow"}},
                           {{"square"}, Relation::Apart, {"square"}},
                           {{"square"}, Relation::Apart, {"button"}},
                           {{"square"}, Relation::Apart, {"label"}},
                           {{"glow"}, Relation::ApartFromOthers, {"square"}},
                           {{"glow"}, Relation::Apart, {"caption"}},
                           {{"glow"}, Relation::Apart, {"label"}},
                           {{"label"}, Relation::Apart, {"label"}},
                           {{"label"}, Relation::Apart, {"button"}},
                           {{"label"}, Relation::Apart, {"title"}},
                           {{"button"}, Relation::Apart, {"button"}},
                           {{"button"}, Relation::Apart, {"title"}},
                       });
}

TEST_F(Layout240x320, MainPage) {
    ASSERT_TRUE(fonts.ready());
    std::vector<PictureElement> parts =
        menu_page(gfx::main_menu_page, "/Menu/main_menu.png", l.menu_items, gfx::MENU_ITEMS);
    // A sparkle at its largest is its whole shape picture, centred on its point.
    const Picture& sparkle = picture("/sp_alpha.png");
    for (int i = 0; i < 12; ++i) {
        parts.push_back(placed("sparkle", i, l.sparkle_points[i].x - sparkle.width / 2,
                               l.sparkle_points[i].y - sparkle.height / 2, sparkle.width,
                               sparkle.height));
    }
    check_rules(parts, {
                           {{"logo"}, Relation::Inside, {"screen"}},
                           {{"socket"}, Relation::Inside, {"screen"}},
                           {{"gem"}, Relation::Inside, {"screen"}},
                           {{"sparkle"}, Relation::Inside, {"screen"}},
                           {{"button"}, Relation::InsideItsOwn, {"item"}},
                           {{"caption"}, Relation::InsideItsOwn, {"button"}},
                           {{"button"}, Relation::Apart, {"button"}},
                           {{"logo"}, Relation::Apart, {"button"}},
                           {{"gem"}, Relation::Apart, {"button"}},
                           {{"socket"}, Relation::Apart, {"socket"}},
                           {{"socket"}, Relation::Apart, {"button"}},
                           {{"socket"}, Relation::Apart, {"logo"}},
                           {{"socket"}, Relation::Apart, {"gem"}},
                           {{"sparkle"}, Relation::Apart, {"button"}},
                           {{"sparkle"}, Relation::Apart, {"logo"}},
                       });
}

TEST_F(Layout240x320, HelpPages) {
    ASSERT_TRUE(fonts.ready());
    const struct {
        gfx::HelpTopic topic;
        const char* path;
    } pages[] = {{gfx::HelpTopic::Lines, "/help_a.png"}, {gfx::HelpTopic::Shapes, "/help_b.png"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        std::vector<PictureElement> parts;
        const gfx::Image image = gfx::help_page(art, page.topic, &parts);
        expect_same_picture(image, page.path);
        // On the screen, centred on help_centre.
        const int x = l.help_centre.x - image.width() / 2;
        const int y = l.help_centre.y - image.height() / 2;
        for (PictureElement& p : parts) {
            for (PixelBox* b : {&p.ink, &p.inside}) {
                if (!b->empty()) {
                    *b = PixelBox{b->left + x, b->top + y, b->right + x, b->bottom + y};
                }
            }
        }
        parts.push_back(screen());
        // Labels: the modes the page is for, then the way back to the game.
        check_rules(parts, {
                               {{"frame"}, Relation::Inside, {"screen"}},
                               {{"title"}, Relation::Inside, {"frame"}},
                               {{"label"}, Relation::Inside, {"frame"}},
                               {{"rule"}, Relation::Inside, {"frame"}},
                               {{"picture"}, Relation::Inside, {"frame"}},
                               {{"text"}, Relation::Inside, {"frame"}},
                               {{"title"}, Relation::Apart, {"label"}},
                               {{"label"}, Relation::Apart, {"label"}},
                               {{"label"}, Relation::Apart, {"picture"}},
                               {{"label"}, Relation::Apart, {"text"}},
                               {{"label"}, Relation::Apart, {"rule"}},
                               {{"picture"}, Relation::Apart, {"picture"}},
                               {{"picture"}, Relation::Apart, {"text"}},
                               {{"picture"}, Relation::Apart, {"rule"}},
                               {{"text"}, Relation::Apart, {"text"}},
                               {{"text"}, Relation::Apart, {"rule"}},
                           });
    }
}

}  // namespace
}  // namespace assets_test

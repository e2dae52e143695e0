// The menu's two pages and their lit items. The menu draws no text, so every label is
// painted into these pictures.
#pragma once

#include <vector>

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"
#include "tools/assets/gfx/picture_elements.h"

namespace gfx {

constexpr int MENU_ITEMS = 6;
constexpr int OPTION_ITEMS = 10;

// Given a list, the pages also tell what they are made of: each item's "button" and "caption";
// on the main page the "logo", a "socket" at each sparkle point and the row of a "gem" of each
// kind; on the options page the "title", the "panel" of the levels, of the tap mode and of the
// detail, each "label" in the order painted and each indicator "square" (music, sound, tap, then
// detail).
Image main_menu_page(const Art& art, std::vector<PictureElement>* parts = nullptr);
// Item i lit, cut from the page so that it replaces the unlit item exactly.
Image main_menu_item(const Art& art, const Image& page, int item);
Image options_page(const Art& art, std::vector<PictureElement>* parts = nullptr);
Image options_item(const Art& art, const Image& page, int item);

}  // namespace gfx

// The menu's two pages and their lit items. The menu draws no text, so every label is
// painted into these pictures.
#pragma once

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/image.h"

namespace gfx {

constexpr int MENU_ITEMS = 6;
constexpr int OPTION_ITEMS = 10;

Image main_menu_page(const Art& art);
// Item i lit, cut from the page so that it replaces the unlit item exactly.
Image main_menu_item(const Art& art, const Image& page, int item);
Image options_page(const Art& art);
Image options_item(const Art& art, const Image& page, int item);

}  // namespace gfx

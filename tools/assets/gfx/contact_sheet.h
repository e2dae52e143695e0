// One picture showing every entry of an archive at a glance, each with its path and size.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/gfx/art.h"
#include "tools/assets/gfx/manifest.h"

namespace gfx {

Image contact_sheet(const Art& art, const std::vector<Entry>& entries, const std::string& title);

}  // namespace gfx

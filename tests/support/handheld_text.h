// Texts and paths in the handheld's form (UTF-16, backslashes) for names written in Linux's
// (UTF-8, slashes), made by the platform's own converter.
#pragma once

#include <string>

namespace testkit {

// "/a/b" as "\a\b"; throws std::invalid_argument for a path the handheld form cannot hold.
std::u16string handheld_path(const std::string& linux_path);
// The text in UTF-16; throws std::invalid_argument on broken UTF-8.
std::u16string wide(const std::string& text);

}  // namespace testkit

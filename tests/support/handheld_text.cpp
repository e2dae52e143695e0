#include "tests/support/handheld_text.h"

#include <stdexcept>

#include "platform/common/file_backend.h"

namespace testkit {
namespace {

// Every byte of UTF-8 makes at most one UTF-16 unit, so the text's size is room enough.
template <typename Convert>
std::u16string converted(const std::string& text, Convert convert, const char* what) {
    std::u16string out(text.size() + 1, u'\0');
    if (!convert(text.c_str(), out.data(), out.size())) {
        throw std::invalid_argument(what + text);
    }
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

}  // namespace

std::u16string handheld_path(const std::string& linux_path) {
    return converted(linux_path, plat::detail::handheld_path_of, "not a handheld path: ");
}

std::u16string wide(const std::string& text) {
    return converted(text, plat::detail::utf8_to_utf16, "not UTF-8: ");
}

}  // namespace testkit

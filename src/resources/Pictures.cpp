/*
 * Finds a built-in picture's file bytes by scanning the picture list for the first name that
 * matches.
 */
#include "resources/Pictures.h"

#include <algorithm>

namespace zentavio::resources {

std::span<const std::uint8_t> findPicture(std::string_view name)
{
    // Names of different length never match; bytes outside A to Z compare exactly.
    auto sameName = [name](const Picture& p) {
        return std::equal(p.name.begin(), p.name.end(), name.begin(), name.end(), [](char a, char b) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
            return lower(a) == lower(b);
        });
    };
    const auto& all = pictures();
    auto it = std::find_if(all.begin(), all.end(), sameName);
    return it == all.end() ? std::span<const std::uint8_t>{} : it->bytes;
}

} // namespace zentavio::resources

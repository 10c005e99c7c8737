#pragma once

// The pictures built into the program, as the bytes of their files: the button bitmaps, the
// splash, the icon and the cursor.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zentavio::resources {

struct Picture {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

const std::vector<Picture>& pictures();

// The named picture's file bytes, or an empty span when there is none of that name
// (names compare without regard to ASCII letter case).
std::span<const std::uint8_t> findPicture(std::string_view name);

} // namespace zentavio::resources

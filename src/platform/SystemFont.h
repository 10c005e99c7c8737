#pragma once

// Provisional system font: a plain block per character until the generated font lands.

#include <string_view>

namespace zentavio::platform {

constexpr int systemFontHeight = 16;
inline int systemFontTextWidth(std::string_view utf8) { return static_cast<int>(utf8.size()) * 8; }
template <class Plot>
void forEachTextPixel(std::string_view utf8, int x, int y, Plot plot)
{
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (utf8[i] != ' ')
            for (int r = 3; r < 13; ++r)
                for (int c = 1; c < 7; ++c)
                    plot(x + static_cast<int>(i) * 8 + c, y + r);
}

} // namespace zentavio::platform

#pragma once

// The system font in which the window draws its own text: a proportional bold sans bitmap font
// with cells 16 pixels high, covering U+0020 to U+00FF. Text is UTF-8; characters the font lacks
// and malformed bytes are drawn as '?'.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/kernel/Ansi.h"

namespace zentavio::platform {

constexpr int systemFontHeight = 16;

int systemFontAscent(); // the baseline's row within the cell
int systemFontCharWidth(char32_t c); // the advance in pixels
bool systemFontPixel(char32_t c, int column, int row);
// One row of the glyph, bit n standing for column n.
std::uint32_t systemFontRow(char32_t c, int row);
int systemFontTextWidth(std::string_view utf8);

// Calls plot(x, y) for every set pixel of the text drawn with its first cell's top-left at (x, y).
template <class Plot>
void forEachTextPixel(std::string_view utf8, int x, int y, Plot plot)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = nextCodePoint(utf8, pos);
        const int width = systemFontCharWidth(c);
        for (int row = 0; row < systemFontHeight; ++row) {
            const std::uint32_t bits = systemFontRow(c, row);
            for (int column = 0; column < width; ++column)
                if (bits >> column & 1)
                    plot(x + column, y + row);
        }
        x += width;
    }
}

} // namespace zentavio::platform

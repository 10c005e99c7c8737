/*
 * Looks up glyph widths and row bits in the font table, with one shared lookup that replaces
 * unsupported characters, so measuring and drawing agree on the width.
 */
#include "platform/gdi/SystemFont.h"

#include "platform/gdi/SystemFontData.h"

namespace zentavio::platform {
namespace {

const systemfontdata::Glyph& glyph(char32_t c)
{
    using namespace systemfontdata;
    // The range tests must precede the table access they guard. U+FFFD from malformed text lies
    // above the range and so becomes '?'.
    if (c < firstChar || c > lastChar || glyphs[c - firstChar].width == 0)
        c = U'?';
    return glyphs[c - firstChar];
}

} // namespace

int systemFontAscent()
{
    return systemfontdata::ascent;
}

int systemFontCharWidth(char32_t c)
{
    return glyph(c).width;
}

std::uint32_t systemFontRow(char32_t c, int row)
{
    return row < 0 || row >= systemFontHeight ? 0 : glyph(c).rows[row];
}

bool systemFontPixel(char32_t c, int column, int row)
{
    const auto& g = glyph(c);
    return column >= 0 && column < g.width && (systemFontRow(c, row) >> column & 1);
}

int systemFontTextWidth(std::string_view utf8)
{
    int width = 0;
    for (std::size_t pos = 0; pos < utf8.size();)
        width += systemFontCharWidth(nextCodePoint(utf8, pos));
    return width;
}

} // namespace zentavio::platform

/*
 * Looks characters up in a fixed glyph table and measures UTF-8 text with it. Widths, rows and
 * pixels go through glyph, which substitutes '?' for what the table lacks, so callers need no
 * check of their own. Text is taken apart by nextCodePoint, which moves the caller's position past
 * what it has read.
 */
#include "platform/SystemFont.h"

#include "platform/SystemFontData.h"

namespace zentavio::platform {
namespace {

const systemfontdata::Glyph& glyph(char32_t c)
{
    using namespace systemfontdata;
    // A width of 0 marks a gap inside the table's range. The table must hold '?' itself, as the
    // substitute is not checked again.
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
    // Bit 0 of a row is column 0. The column test comes first, so the shift stays within the
    // glyph's width.
    return column >= 0 && column < g.width && (systemFontRow(c, row) >> column & 1);
}

int systemFontTextWidth(std::string_view utf8)
{
    int width = 0;
    // Ends because nextCodePoint moves pos on by at least one byte, even for malformed text.
    for (std::size_t pos = 0; pos < utf8.size();)
        width += systemFontCharWidth(nextCodePoint(utf8, pos));
    return width;
}

// Needs pos inside the text. Malformed input skips just one byte, so decoding picks up again at
// the next one: a text ending in E2 82 yields two replacements.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos)
{
    constexpr char32_t replacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++pos;
        return replacement;
    }
    if (utf8.size() - pos < static_cast<std::size_t>(length)) {
        ++pos;
        return replacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return replacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = c << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return replacement;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

} // namespace zentavio::platform

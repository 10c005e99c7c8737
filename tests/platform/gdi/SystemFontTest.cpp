/*
 * Examines the built-in font through its widths, its single pixels and the text drawn from them.
 * The helpers gather drawn pixels into a set and find the first and last inked row of a glyph, so
 * that shape rules such as baseline, descenders and accents can be checked without storing
 * pictures. Later tests cover decoding of UTF-8, where bad bytes turn into replacement characters
 * that the font shows as question marks, and compare drawn text with glyphs placed one after
 * another.
 */
#include "platform/gdi/SystemFont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zentavio::platform {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collecting into a set makes the comparison independent of the order in which pixels are
// reported, and hides a pixel reported twice.
Pixels textPixels(std::string_view utf8, int x = 0, int y = 0)
{
    Pixels out;
    forEachTextPixel(utf8, x, y, [&out](int px, int py) { out.insert({px, py}); });
    return out;
}

// The rows of the glyph that hold ink, or (-1, -1) for none.
std::pair<int, int> inkRows(char32_t c)
{
    // The first inked row sets top once, while each inked row moves bottom down; a blank glyph
    // leaves both at -1.
    int top = -1, bottom = -1;
    for (int row = 0; row < systemFontHeight; ++row)
        for (int column = 0; column < systemFontCharWidth(c); ++column)
            if (systemFontPixel(c, column, row)) {
                if (top < 0)
                    top = row;
                bottom = row;
            }
    return {top, bottom};
}

bool printable(char32_t c)
{
    // The range from 0x7F to 0x9F holds control characters and is left out.
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

TEST(SystemFont, PrintableCharactersHaveWidthAndInkOnlyWhereSpacesAreBlank)
{
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
        if (!printable(c))
            continue;
        EXPECT_GT(systemFontCharWidth(c), 0) << "U+" << std::hex << static_cast<unsigned>(c);
        // The no-break space 0xA0 is blank like the ordinary space, and below it must also be as
        // wide.
        const bool blank = c == U' ' || c == 0xA0;
        EXPECT_EQ(inkRows(c).first < 0, blank) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(systemFontCharWidth(U' '), systemFontCharWidth(0xA0));
}

TEST(SystemFont, LettersStandOnTheBaselineAndDescendersGoBelowIt)
{
    // The ascent counts the rows above the baseline, and rows count from 0 at the top, so a letter
    // standing on the line has its last ink in row ascent - 1.
    const int ascent = systemFontAscent();
    ASSERT_GT(ascent, 8);
    ASSERT_LT(ascent, systemFontHeight);
    for (char32_t c : {U'H', U'E', U'x', U'n', U'0'})
        EXPECT_EQ(inkRows(c).second, ascent - 1) << static_cast<char>(c);
    for (char32_t c : {U'g', U'p', U'q', U'y'})
        EXPECT_GE(inkRows(c).second, ascent) << static_cast<char>(c);
    // Capitals about eleven pixels high, with room in the cell above them for accents.
    const auto [top, bottom] = inkRows(U'H');
    EXPECT_GE(bottom - top + 1, 10);
    EXPECT_LE(bottom - top + 1, 12);
    for (char32_t c : {U'Ä', U'É', U'Ö', U'Ü'})
        EXPECT_LT(inkRows(c).first, top) << "the accent of U+" << std::hex << static_cast<unsigned>(c);
}

TEST(SystemFont, CapitalHasInkInsideItsCell)
{
    int set = 0;
    for (int row = 0; row < systemFontHeight; ++row)
        for (int column = 0; column < systemFontCharWidth(U'H'); ++column)
            set += systemFontPixel(U'H', column, row);
    EXPECT_GT(set, 20);
    // Positions one step outside the cell on each side must read as blank instead of reaching into
    // other glyph data.
    EXPECT_FALSE(systemFontPixel(U'H', -1, 5));
    EXPECT_FALSE(systemFontPixel(U'H', systemFontCharWidth(U'H'), 5));
    EXPECT_FALSE(systemFontPixel(U'H', 3, -1));
    EXPECT_FALSE(systemFontPixel(U'H', 3, systemFontHeight));
}

TEST(SystemFont, CardTextsFitTheSplash)
{
    // The splash is 365 pixels wide and the text starts 5 pixels in.
    for (const char* text : {"The PC-Zentavio Hardware from Velmaro", "Die PC-Zentavio Hardware von Velmaro"}) {
        const int width = systemFontTextWidth(text);
        // 5 + 355 = 360, which leaves at least the same 5 pixels free at the right edge.
        EXPECT_LE(width, 355) << text;
        EXPECT_GE(width, 250) << text;
    }
}

TEST(SystemFont, CharactersOutsideTheFontAreQuestionMarks)
{
    const int question = systemFontCharWidth(U'?');
    // Covers control characters on both sides of the printable range, the first code above 0xFF
    // and some far beyond. Rows are compared as well as widths, so the shape must be that of the
    // question mark too.
    for (char32_t c : {char32_t{0x1F}, char32_t{0x7F}, char32_t{0x85}, char32_t{0x100}, char32_t{0x20AC}, char32_t{0x4E2D}, char32_t{0xFFFD}}) {
        EXPECT_EQ(systemFontCharWidth(c), question) << std::hex << static_cast<unsigned>(c);
        for (int row = 0; row < systemFontHeight; ++row)
            EXPECT_EQ(systemFontRow(c, row), systemFontRow(U'?', row));
    }
}

TEST(SystemFont, Utf8IsDecodedAndMalformedBytesBecomeReplacements)
{
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    // A malformed sequence gives one replacement for each of its bytes, and a good character after
    // it survives. The cases include a sequence cut short, overlong forms (C0 80, E0 80 80), a
    // surrogate (ED A0 80) and a value above 0x10FFFF (F4 90 80 80). Literals such as "\xC3" "A"
    // are split because the hex escape would otherwise take in the A.
    const std::vector<Case> cases = {
        {"Az", {U'A', U'z'}},
        {"\xC3\x84\xC3\xBF", {0xC4, 0xFF}},
        {"\xE2\x82\xAC!", {0x20AC, U'!'}},
        {"\xF0\x9F\x8E\xA5", {0x1F3A5}},
        {"\xFF" "A", {0xFFFD, U'A'}},
        {"\xC3", {0xFFFD}},
        {"\xC3" "A", {0xFFFD, U'A'}},
        {"\xC0\x80", {0xFFFD, 0xFFFD}},
        {"\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\x80", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        // The loop ends only because nextCodePoint() moves pos forward on every call, for bad
        // bytes too.
        for (std::size_t pos = 0; pos < c.text.size();)
            decoded.push_back(nextCodePoint(c.text, pos));
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
    // Width goes by characters, not bytes: two bytes forming one letter count once.
    EXPECT_EQ(systemFontTextWidth("\xC3\x84"), systemFontCharWidth(0xC4));
    EXPECT_EQ(systemFontTextWidth("\xC3"), systemFontCharWidth(U'?'));
}

TEST(SystemFont, TextIsDrawnGlyphAfterGlyph)
{
    const std::string text = "Ab\xC3\xA4";
    const Pixels drawn = textPixels(text, 10, 20);
    Pixels expected;
    int x = 10;
    for (char32_t c : {U'A', U'b', char32_t{0xE4}}) {
        for (int row = 0; row < systemFontHeight; ++row)
            for (int column = 0; column < systemFontCharWidth(c); ++column)
                if (systemFontPixel(c, column, row))
                    expected.insert({x + column, 20 + row});
        // Each glyph starts where the cell of the one before ends, with no extra spacing, so the
        // total advance must equal the measured text width.
        x += systemFontCharWidth(c);
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(x - 10, systemFontTextWidth(text));
    EXPECT_TRUE(textPixels("").empty());
    EXPECT_TRUE(textPixels("   ").empty());
}

} // namespace
} // namespace zentavio::platform

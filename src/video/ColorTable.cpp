#include "video/ColorTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/kernel/RowLoop.h"

namespace zentavio {
namespace {

int clampComponent(int value)
{
    return value < 0 ? 0 : value >= 255 ? 255 : value;
}

// Forms the three components of pixel code c the way the card's decoder does, from k = c << 1:
// the red term is 248 - 8 V', the blue term 248 - 8 U', the green term 8 x ceil((V' + U') / 2),
// each added to the luminance 8 Y and offset by -128.
template <int redShift, int greenShift>
void buildTable(std::uint16_t* table)
{
    for (unsigned c = 0; c < colorTableEntries; ++c) {
        const unsigned k = (c << 1) & 0xFFFF;
        const int y = static_cast<int>((k >> 8) & 0xF8);
        const unsigned redTerm = ~(k >> 3) & 0xF8;
        const unsigned blueTerm = ~(k << 2) & 0xF8;
        const unsigned greenTerm = ~((redTerm + blueTerm) >> 1) & 0xF8;
        const int r = clampComponent(y + static_cast<int>(redTerm) - 128);
        const int g = clampComponent(y + static_cast<int>(greenTerm) - 128);
        const int b = clampComponent(y + static_cast<int>(blueTerm) - 128);
        table[c] = static_cast<std::uint16_t>((r >> 3) << redShift | (g >> 3) << greenShift | (b >> 3));
    }
}

// A display table's entries, worked out for a whole frame's groups at once rather than looked
// up: from the group's chroma U' and V' (5 bits each) and a pixel's luminance Y (5 bits), each
// component of the table's formula comes to 5 bits as
//   red = clamp(Y - V' + 15), blue = clamp(Y - U' + 15), green = clamp(Y - (62 - U' - V') / 2 + 15)
// (rounded down, each clamped to 0..31): the terms are multiples of 8, so the 8-bit sum cut to
// its top five bits is the 5-bit sum. A plain loop the compiler makes vector code of.
template <int redShift, int greenShift>
ZENTAVIO_ROW_LOOP void decodeGroups(const std::uint8_t* __restrict source, std::uint16_t* __restrict destination, int groups)
{
    for (int g = 0; g < groups; ++g) {
        const std::int16_t b0 = source[4 * g];
        const std::int16_t b1 = source[4 * g + 1];
        const std::int16_t b2 = source[4 * g + 2];
        const std::int16_t b3 = source[4 * g + 3];
        // b0[2:1] and b1[2:0] make U', b2[2:1] and b3[2:0] make V', as groupEntries gathers them.
        const std::int16_t u = static_cast<std::int16_t>(((b0 >> 1) & 3) | ((b1 & 7) << 2));
        const std::int16_t v = static_cast<std::int16_t>(((b2 >> 1) & 3) | ((b3 & 7) << 2));
        const std::int16_t s = static_cast<std::int16_t>((62 - u - v) >> 1);
        // In 16-bit lanes throughout, which the vector code holds twice as many of as 32-bit ones.
        const auto pixel = [&](std::int16_t byte) {
            const std::int16_t y = static_cast<std::int16_t>(byte >> 3);
            const std::int16_t r = std::min<std::int16_t>(31, std::max<std::int16_t>(0, static_cast<std::int16_t>(y - v + 15)));
            const std::int16_t gr = std::min<std::int16_t>(31, std::max<std::int16_t>(0, static_cast<std::int16_t>(y - s + 15)));
            const std::int16_t b = std::min<std::int16_t>(31, std::max<std::int16_t>(0, static_cast<std::int16_t>(y - u + 15)));
            return static_cast<std::uint16_t>(r << redShift | gr << greenShift | b);
        };
        destination[4 * g] = pixel(b0);
        destination[4 * g + 1] = pixel(b1);
        destination[4 * g + 2] = pixel(b2);
        destination[4 * g + 3] = pixel(b3);
    }
}

// Whether `table` holds the display table of that layout, built once to compare with.
template <int redShift, int greenShift>
bool isDisplayTable(const std::uint16_t* table)
{
    static const std::vector<std::uint16_t> built = [] {
        std::vector<std::uint16_t> t(colorTableEntries);
        buildTable<redShift, greenShift>(t.data());
        return t;
    }();
    return std::memcmp(table, built.data(), built.size() * sizeof(std::uint16_t)) == 0;
}

} // namespace

void buildTable555(std::uint16_t* table)
{
    buildTable<10, 5>(table);
}

// Green keeps five bits here as well: its lowest bit (bit 5) is always 0.
void buildTable565(std::uint16_t* table)
{
    buildTable<11, 6>(table);
}

void convertFrame16(const std::uint8_t* source, std::uint16_t* destination, const std::uint16_t* table,
                    std::int16_t width, std::int16_t height)
{
    const int groups = (width / 4) * height;
    // The two display tables, which nearly every caller hands over, are worked out; any other
    // table is looked up.
    if (isDisplayTable<11, 6>(table)) {
        decodeGroups<11, 6>(source, destination, groups);
        return;
    }
    if (isDisplayTable<10, 5>(table)) {
        decodeGroups<10, 5>(source, destination, groups);
        return;
    }
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g, source += 4, destination += 4)
        groupEntries(source, table, destination);
}

} // namespace zentavio

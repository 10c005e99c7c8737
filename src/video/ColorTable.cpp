#include "video/ColorTable.h"

#include <bit>
#include <cstring>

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
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g, source += 4, destination += 4)
        groupEntries(source, table, destination);
}

} // namespace zentavio

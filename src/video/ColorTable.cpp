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
    static_assert(std::endian::native == std::endian::little, "a group is read as one little-endian word");
    const int groups = (width / 4) * height;
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g, source += 4, destination += 4) {
        // The group's four bytes as one word, b0 in its lowest byte.
        std::uint32_t bytes;
        std::memcpy(&bytes, source, 4);
        // Gather the colour slices in one go: after the shift and mask, b0[2:1] and b1[2:0] sit in
        // bits 0-1 and 7-9, b2[2:1] and b3[2:0] in bits 16-17 and 23-25; folding by 5 bits packs
        // U' into bits 0-4 and V' into bits 16-20.
        const std::uint32_t slices = (bytes >> 1) & 0x03830383;
        const std::uint32_t folded = slices | slices >> 5;
        const std::uint16_t* colourRow = table + ((folded & 0x1F) | ((folded >> 11) & 0x3E0));
        // Each pixel's luminance, bits 7-3 of its byte, moved into bits 14-10 of its code.
        destination[0] = colourRow[(bytes << 7) & 0x7C00];
        destination[1] = colourRow[(bytes >> 1) & 0x7C00];
        destination[2] = colourRow[(bytes >> 9) & 0x7C00];
        destination[3] = colourRow[(bytes >> 17) & 0x7C00];
    }
}

} // namespace zentavio

#pragma once

// The card's pixel format and its conversion to display pixels.
//
// The card delivers one byte per pixel: bits 7-3 are the pixel's 5-bit luminance, bits 2-0 a
// slice of two 6-bit colour differences that four horizontally adjacent pixels share. In a group
// of bytes b0 b1 b2 b3, U = b1[2:0] b0[2:0] and V = b3[2:0] b2[2:0]; only their upper five bits
// are used. A pixel code is Y << 10 | V' << 5 | U' (15 bits), and the colour table holds the
// finished 16-bit display pixel for every code, so showing a frame is one table read per pixel.

#include <bit>
#include <cstdint>
#include <cstring>

namespace zentavio {

constexpr std::size_t colorTableEntries = 32768;
constexpr std::size_t colorTableBytes = colorTableEntries * sizeof(std::uint16_t);

// Fill all 32,768 entries of `table` for a 5-5-5 or a 5-6-5 display.
void buildTable555(std::uint16_t* table);
void buildTable565(std::uint16_t* table);

// Converts (width / 4) x height groups of four card bytes into as many groups of four display
// pixels, taking the groups one after another from the start of the frame. A width that is not
// a multiple of 4 shears the picture but never reads or writes beyond those groups.
void convertFrame16(const std::uint8_t* source, std::uint16_t* destination, const std::uint16_t* table,
                    std::int16_t width, std::int16_t height);

// The table entries of the four pixel codes of the group at `source`, for tables of any entry
// (display pixels, or whatever else a code stands for).
template <class Entry>
inline void groupEntries(const std::uint8_t* source, const Entry* table, Entry* entries)
{
    static_assert(std::endian::native == std::endian::little, "a group is read as one little-endian word");
    // The group's four bytes as one word, b0 in its lowest byte.
    std::uint32_t bytes;
    std::memcpy(&bytes, source, 4);
    // Gather the colour slices in one go: after the shift and mask, b0[2:1] and b1[2:0] sit in
    // bits 0-1 and 7-9, b2[2:1] and b3[2:0] in bits 16-17 and 23-25; folding by 5 bits packs
    // U' into bits 0-4 and V' into bits 16-20.
    const std::uint32_t slices = (bytes >> 1) & 0x03830383;
    const std::uint32_t folded = slices | slices >> 5;
    const Entry* colourRow = table + ((folded & 0x1F) | ((folded >> 11) & 0x3E0));
    // Each pixel's luminance, bits 7-3 of its byte, moved into bits 14-10 of its code.
    entries[0] = colourRow[(bytes << 7) & 0x7C00];
    entries[1] = colourRow[(bytes >> 1) & 0x7C00];
    entries[2] = colourRow[(bytes >> 9) & 0x7C00];
    entries[3] = colourRow[(bytes >> 17) & 0x7C00];
}

} // namespace zentavio

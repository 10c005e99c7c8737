#pragma once

// The card's pixel format and its conversion to display pixels.
//
// The card delivers one byte per pixel: bits 7-3 are the pixel's 5-bit luminance, bits 2-0 a
// slice of two 6-bit colour differences that four horizontally adjacent pixels share. In a group
// of bytes b0 b1 b2 b3, U = b1[2:0] b0[2:0] and V = b3[2:0] b2[2:0]; only their upper five bits
// are used. A pixel code is Y << 10 | V' << 5 | U' (15 bits), and the colour table holds the
// finished 16-bit display pixel for every code, so showing a frame is one table read per pixel.

#include <cstdint>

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

} // namespace zentavio

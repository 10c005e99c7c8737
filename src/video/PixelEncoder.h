#pragma once

// The card's side of the pixel format: turns RGB pictures into card bytes, so that the colour
// table gives back the nearest colours the format can hold. The simulated card and the import of
// foreign video use it.

#include <cstdint>

namespace zentavio {

// Encodes four horizontally adjacent pixels (r, g, b bytes each, 12 bytes) into one group of four
// card bytes that share one pair of colour differences.
void encodeGroup(const std::uint8_t* rgb, std::uint8_t* card);

// Encodes a picture of 3-byte RGB pixels, rows of `rgbStride` bytes, into width x height card
// bytes. `width` must be a multiple of 4.
void encodeFrame(const std::uint8_t* rgb, long rgbStride, int width, int height, std::uint8_t* card);

} // namespace zentavio

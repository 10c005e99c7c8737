#pragma once

// The card's side of the pixel format: turns RGB pictures into card bytes, so that the colour
// table gives back the nearest colours the format can hold. The simulated card and the import of
// foreign video use it; video in YUV goes straight to card bytes.

#include <cstdint>

#include "video/Y4m.h"

namespace zentavio {

// Encodes four horizontally adjacent pixels (r, g, b bytes each, 12 bytes) into one group of four
// card bytes that share one pair of colour differences.
void encodeGroup(const std::uint8_t* rgb, std::uint8_t* card);

// Encodes a picture of 3-byte RGB pixels, rows of `rgbStride` bytes, into width x height card
// bytes. `width` must be a multiple of 4.
void encodeFrame(const std::uint8_t* rgb, long rgbStride, int width, int height, std::uint8_t* card);

// Encodes the width x height part of a YUV picture whose top left pixel is (left, top) into card
// bytes: the bytes encodeFrame gives for the RGB pixels of rgbFromYuv, without making them.
// `width` must be a multiple of 4 and the part must lie inside the picture.
void encodeYuvFrame(const YuvPlanes& picture, int left, int top, int width, int height, std::uint8_t* card);

} // namespace zentavio

#pragma once

// PNG pictures of 8-bit RGB pixels: each row filtered by the PNG filter that suits it best, the
// rows compressed by zlib.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentavio::flm {

// The whole PNG file of a picture of width x height pixels of red, green, blue, top row first,
// into `png` (its earlier content is replaced). False when zlib finds no memory.
bool encodePng(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& png);

} // namespace zentavio::flm

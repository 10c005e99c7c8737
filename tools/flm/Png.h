#pragma once

// PNG pictures of 8-bit RGB pixels, compressed with our own deflate (one block of fixed Huffman
// codes over LZ77 matches), so the tool needs no compression library.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentavio::flm {

std::uint32_t crc32(const std::uint8_t* data, std::size_t bytes, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t bytes, std::uint32_t adler = 1);

// A zlib stream of `data`.
std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t bytes);

// The whole PNG file of a picture of width x height pixels of red, green, blue, top row first.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height);

} // namespace zentavio::flm

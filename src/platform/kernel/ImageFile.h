#pragma once

// Readers of the picture files the program carries (Windows bitmaps, icons and cursors) into a
// plain picture, and writers of the same kinds for the tools that make them. The readers take
// untrusted bytes: any file that is truncated or whose fields do not fit together is refused.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zentavio::platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, top row first, no gaps
    int hotspotX = 0;                  // cursors only
    int hotspotY = 0;
    int bitsPerPixel = 0; // as stored in the file

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Neither side of a picture may exceed this; it bounds the memory a hostile header can ask for.
constexpr int maxImageSide = 16384;

// Windows bitmap files with an info header of 40 bytes or more: 1, 4, 8, 24 or 32 bits per pixel,
// uncompressed (32 bits also with bit fields), rows bottom-up or top-down.
std::optional<Image> decodeBmp(std::span<const std::uint8_t> file);

// Icon (.ico) and cursor (.cur) files: the 32 x 32 picture, or else the largest. Pixels that the
// AND mask marks transparent get alpha 0; a cursor's hotspot comes from its directory entry.
std::optional<Image> decodeIcon(std::span<const std::uint8_t> file);

// A 24-bit bottom-up bitmap file of the picture (alpha is dropped), rows padded to 4 bytes.
std::vector<std::uint8_t> encodeBmp24(const Image& image);

// A picture of palette indices, the form in which the program's own pictures are made.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;                 // 1, 4 or 8
    std::vector<std::uint32_t> palette;   // 0x00RRGGBB, at most 2^bitsPerPixel entries
    std::vector<std::uint8_t> indices;    // top row first, no gaps
    std::vector<bool> transparent;        // icons and cursors: the AND mask, empty for none
    int hotspotX = 0;
    int hotspotY = 0;
};

// A bitmap file with the palette as given, bottom-up, uncompressed.
std::vector<std::uint8_t> encodeBmpIndexed(const IndexedImage& image);

// An icon file, or with `cursor` a cursor file, holding the pictures in the order given.
std::vector<std::uint8_t> encodeIcon(std::span<const IndexedImage> images, bool cursor);

} // namespace zentavio::platform

#pragma once

// Export of frames as uncompressed 24-bit Windows bitmap files (.BMP and .DIB hold the same
// bytes): the 14-byte file header, the 40-byte information header, then the rows bottom-up,
// three bytes a pixel in the order blue, green, red. Pixels go through the 5-6-5 colour table
// whatever the display, so an export looks the same on every display.

#include <cstdint>
#include <string>
#include <vector>

#include "movie/FrameStore.h"

namespace zentavio {

constexpr std::uint32_t bitmapHeadersSize = 14 + 40;

// Writes the movie's current frame (its position) to `path`. `colorTable` is the recorder's
// colour table: it is rebuilt for 5-6-5 for the conversion and then again for `colorMode` (15:
// 5-5-5, 16: 5-6-5) before anything is written, so the display goes on unchanged. Returns 0, or
// -1 without a movie, without memory for the intermediate image, or when the file cannot be
// written; a failed export leaves no file behind and an earlier file of that name as it was.
int exportFrame(const std::string& path, FrameStore* movie, std::uint16_t* colorTable, int colorMode);

// The file writer itself, for a picture of width x height 5-6-5 pixels, top row first. Rows are
// padded to four bytes, which only widths that are not a multiple of 4 need. 0 or -1 as above.
int writeBitmapFile(const std::string& path, const std::uint16_t* pixels, std::uint16_t width,
                    std::uint16_t height);

// The whole bitmap file of such a picture in memory, the same bytes as writeBitmapFile writes,
// for writers that put a file down in one piece.
void bitmapFileBytes(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height,
                     std::vector<std::uint8_t>& file);

// The bytes of a row in the file, padded to four, and the two headers in front of the rows
// (bitmapHeadersSize bytes at `headers`), for writers that make the rows themselves.
std::uint32_t bitmapRowBytes(std::uint16_t width);
void putBitmapHeaders(std::uint8_t* headers, std::uint16_t width, std::uint16_t height);

// The 24-bit colour the export writes for a 5-6-5 pixel: the low bits of each byte stay zero,
// white is 248, 252, 248.
struct Rgb24 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
constexpr Rgb24 rgbOf565(std::uint16_t pixel)
{
    return Rgb24{static_cast<std::uint8_t>((pixel >> 11) << 3), static_cast<std::uint8_t>(((pixel >> 5) & 0x3F) << 2),
                 static_cast<std::uint8_t>((pixel & 0x1F) << 3)};
}

// The file name for frame n of an all-frames export: the chosen path's directory kept whole,
// its name without extension cut to the first 5 characters, n as "%03d" (more digits above
// 999), then the chosen extension. /pics/HOLIDAY.DIB gives /pics/HOLID007.DIB for frame 7.
std::string numberedExportName(const std::string& chosenPath, unsigned frame);

} // namespace zentavio

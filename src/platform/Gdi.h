#pragma once

// Graphics objects of the display: device-dependent bitmaps addressed by handle. A bitmap holds
// its pixels in the layout of the depth it was made with, rows word-aligned as the display
// driver keeps them.

#include <cstdint>
#include <vector>

namespace zentavio::platform {

using GdiHandle = std::uint32_t; // 0: no object
using BitmapHandle = GdiHandle;

struct BitmapInfo {
    int width = 0;
    int height = 0;
    int widthBytes = 0; // bytes per row, always even
    int planes = 0;
    int bitsPixel = 0;
};

// Bits per pixel outside 1, 4, 8, 15, 16, 24 and 32, or a size that is not positive, fail (0).
// `bits` may be null: the pixels then start as zero.
BitmapHandle createBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits);
bool deleteObject(GdiHandle object);
bool getBitmapInfo(BitmapHandle bitmap, BitmapInfo& info);
// Copies up to `count` bytes into or out of the bitmap; returns the number of bytes copied.
long setBitmapBits(BitmapHandle bitmap, std::uint32_t count, const void* bits);
long getBitmapBits(BitmapHandle bitmap, std::uint32_t count, void* bits);

std::uint64_t liveGdiObjectCount();

} // namespace zentavio::platform

/*
 * Keeps bitmaps in ordinary memory and hands out numbers as their handles. createBitmap checks the
 * request, works out the row size, fills the pixels and enters the bitmap in one shared table; the
 * other functions look the handle up there and report failure for one they do not find. A bitmap
 * lives until deleteObject takes it out of the table.
 */
#include "platform/Gdi.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace zentavio::platform {
namespace {

struct Bitmap {
    BitmapInfo info;
    std::vector<std::uint8_t> pixels;
};

struct Objects {
    std::unordered_map<GdiHandle, Bitmap> bitmaps;
    GdiHandle next = 1;
};

Objects& objects()
{
    static Objects o;
    return o;
}

bool validDepth(unsigned bits)
{
    switch (bits) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32:
        return true;
    default:
        return false;
    }
}

// The pointer stays good while other bitmaps are added, because the map does not move its
// elements, but ends with the bitmap's deletion.
Bitmap* findBitmap(BitmapHandle handle)
{
    auto& map = objects().bitmaps;
    auto it = map.find(handle);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

BitmapHandle createBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1 || !validDepth(bitsPerPixel))
        return 0;
    // Depth 15 takes two bytes per pixel like 16, while bitsPixel still reports 15.
    const unsigned storedBits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
    Bitmap bitmap;
    bitmap.info.width = width;
    bitmap.info.height = height;
    bitmap.info.planes = 1;
    bitmap.info.bitsPixel = static_cast<int>(bitsPerPixel);
    // Rounds the row up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15) / 16 = 5
    // words, so 10 bytes.
    bitmap.info.widthBytes = static_cast<int>((static_cast<long>(width) * storedBits + 15) / 16 * 2);
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.info.widthBytes) * static_cast<std::size_t>(height), 0);
    // Reads the full pixel size, so the caller's rows must carry the same word padding.
    if (bits)
        std::memcpy(bitmap.pixels.data(), bits, bitmap.pixels.size());
    Objects& o = objects();
    GdiHandle handle = o.next++;
    // Once the counter wraps round, 0 (no object) and handles still in use are passed over.
    while (handle == 0 || o.bitmaps.count(handle))
        handle = o.next++;
    o.bitmaps.emplace(handle, std::move(bitmap));
    return handle;
}

bool deleteObject(GdiHandle object)
{
    return objects().bitmaps.erase(object) > 0;
}

bool getBitmapInfo(BitmapHandle handle, BitmapInfo& info)
{
    const Bitmap* bitmap = findBitmap(handle);
    if (!bitmap)
        return false;
    info = bitmap->info;
    return true;
}

long setBitmapBits(BitmapHandle handle, std::uint32_t count, const void* bits)
{
    Bitmap* bitmap = findBitmap(handle);
    if (!bitmap || !bits)
        return 0;
    // A count beyond the bitmap is cut to its size; a smaller one leaves the remaining bytes as
    // they were.
    const std::size_t n = std::min<std::size_t>(count, bitmap->pixels.size());
    std::memcpy(bitmap->pixels.data(), bits, n);
    return static_cast<long>(n);
}

long getBitmapBits(BitmapHandle handle, std::uint32_t count, void* bits)
{
    const Bitmap* bitmap = findBitmap(handle);
    if (!bitmap || !bits)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, bitmap->pixels.size());
    std::memcpy(bits, bitmap->pixels.data(), n);
    return static_cast<long>(n);
}

std::uint64_t liveGdiObjectCount()
{
    return objects().bitmaps.size();
}

} // namespace zentavio::platform

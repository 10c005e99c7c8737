/*
 * Turns a movie frame into a 24-bit bitmap file by way of a 16-bit picture. exportFrame converts
 * the frame through the caller's colour table, lets go of the movie and rebuilds the table for the
 * display before it hands the picture to writeBitmapFile. That function sends the rows out through
 * a buffer, while bitmapFileBytes lays out the whole file in memory. Both loop over the pixels
 * themselves and share only the header and row-length helpers, so a change to pixel order or
 * padding belongs in both.
 */
#include "movie/FrameExport.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/kernel/Memory.h"
#include "platform/kernel/ReplacementFile.h"
#include "video/ColorTable.h"

namespace zentavio {
namespace {

constexpr std::size_t bufferSize = 16384;

void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    // put16 keeps just the low 16 bits, so the value needs no mask: 0x00012345 is stored as 45 23
    // 01 00.
    put16(at, value);
    put16(at + 2, value >> 16);
}

// The byte length of a UTF-8 text's first `characters` characters.
std::size_t firstCharacters(const std::string& text, std::size_t characters)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
        ++at;
        // UTF-8 continuation bytes (10xxxxxx) go with their lead byte, so a cut never splits a
        // character.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

std::uint32_t bitmapRowBytes(std::uint16_t width)
{
    // Width 5 gives 15 + 3 = 18, rounded down to 16; width 4 gives 15, rounded down to 12, so full
    // rows gain nothing.
    return (std::uint32_t{width} * 3 + 3) & ~3u;
}

void putBitmapHeaders(std::uint8_t* headers, std::uint16_t width, std::uint16_t height)
{
    const std::uint32_t imageSize = bitmapRowBytes(width) * height;
    // The fields not set below rely on these zeros, among them the compression field, where 0
    // means uncompressed.
    std::memset(headers, 0, bitmapHeadersSize);
    // Stored low byte first, this reads "BM" in the file.
    put16(headers + 0, 0x4D42);
    put32(headers + 2, imageSize + bitmapHeadersSize);
    put32(headers + 10, bitmapHeadersSize);
    put32(headers + 14, 40);
    put32(headers + 18, width);
    put32(headers + 22, height); // positive: the rows are stored bottom-up
    put16(headers + 26, 1);
    put16(headers + 28, 24);
    put32(headers + 34, imageSize);
}

void bitmapFileBytes(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height,
                     std::vector<std::uint8_t>& file)
{
    const std::uint32_t rowBytes = bitmapRowBytes(width);
    file.resize(bitmapHeadersSize + std::size_t{rowBytes} * height);
    putBitmapHeaders(file.data(), width, height);
    std::uint8_t* out = file.data() + bitmapHeadersSize;
    // The source has its top row first, so the walk starts at the last one. The counter must be
    // signed, as the loop ends at -1.
    for (int row = height - 1; row >= 0; --row, out += rowBytes) {
        const std::uint16_t* line = pixels + static_cast<std::size_t>(row) * width;
        std::uint8_t* next = out;
        for (std::uint32_t column = 0; column < width; ++column) {
            const Rgb24 colour = rgbOf565(line[column]);
            *next++ = colour.blue;
            *next++ = colour.green;
            *next++ = colour.red;
        }
        // resize keeps the old contents of a reused vector, so the 0 to 3 padding bytes are
        // cleared explicitly.
        std::memset(next, 0, static_cast<std::size_t>(out + rowBytes - next));
    }
}

int writeBitmapFile(const std::string& path, const std::uint16_t* pixels, std::uint16_t width,
                    std::uint16_t height)
{
    const std::uint32_t rowBytes = bitmapRowBytes(width);
    std::uint8_t headers[bitmapHeadersSize];
    putBitmapHeaders(headers, width, height);

    platform::ReplacementFile file;
    if (!file.create(path) || !file.write(headers, sizeof headers))
        return -1;

    auto buffer = std::make_unique<std::uint8_t[]>(bufferSize);
    std::size_t used = 0;
    const std::uint32_t padding = rowBytes - std::uint32_t{width} * 3;
    for (int row = height - 1; row >= 0; --row) {
        const std::uint16_t* line = pixels + static_cast<std::size_t>(row) * width;
        for (std::uint32_t column = 0; column < width; ++column) {
            const Rgb24 colour = rgbOf565(line[column]);
            buffer[used++] = colour.blue;
            buffer[used++] = colour.green;
            buffer[used++] = colour.red;
            if (used > bufferSize - 3) {
                if (!file.write(buffer.get(), used))
                    return -1;
                used = 0;
            }
        }
        for (std::uint32_t k = 0; k < padding; ++k) {
            buffer[used++] = 0;
            if (used == bufferSize) {
                if (!file.write(buffer.get(), used))
                    return -1;
                used = 0;
            }
        }
    }
    if (used > 0 && !file.write(buffer.get(), used))
        return -1;
    // Exports are many files of pictures that can be made again: none waits for the disk.
    return file.commit(platform::ReplacementFile::Sync::never) ? 0 : -1;
}

int exportFrame(const std::string& path, FrameStore* movie, std::uint16_t* colorTable, int colorMode)
{
    // Positions count from 1 and 0 means no frame, so the subtraction below cannot go under zero.
    if (!movie || movie->frameCount() == 0 || movie->position() == 0 || !colorTable)
        return -1;
    const std::uint16_t width = movie->width();
    const std::uint16_t height = movie->height();
    const std::uint64_t imageBytes = std::uint64_t{width} * height * 2;
    const platform::MemoryHandle image = platform::globalAlloc(platform::memZeroInit, imageBytes);
    if (!image)
        return -1;
    auto* pixels = static_cast<std::uint16_t*>(platform::globalLock(image));

    buildTable565(colorTable);
    // Locks do not nest: unlock() drops the pointer whoever took it, so a lock the caller already
    // holds must stay.
    const bool wasLocked = movie->lockedData() != nullptr;
    const std::uint8_t* data = movie->lock();
    if (data && pixels) {
        // The stride can exceed width x height in a store read from a file.
        const std::uint8_t* frame = data + (movie->position() - 1) * movie->frameStride();
        convertFrame16(frame, pixels, colorTable, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    }
    if (!wasLocked)
        movie->unlock();
    // Runs even when a lock failed, since the table was already overwritten above.
    if (colorMode == 15)
        buildTable555(colorTable);
    else
        buildTable565(colorTable);

    const int result = data && pixels ? writeBitmapFile(path, pixels, width, height) : -1;
    platform::globalUnlock(image);
    platform::globalFree(image);
    return result;
}

std::string numberedExportName(const std::string& chosenPath, unsigned frame)
{
    const std::size_t slash = chosenPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string directory = chosenPath.substr(0, nameStart);
    const std::string name = chosenPath.substr(nameStart);
    // Searched in the name alone, so a dot in a directory is no extension: /a.b/movie gives
    // /a.b/movie012 for frame 12.
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    char number[16];
    std::snprintf(number, sizeof number, "%03u", frame);
    return directory + base.substr(0, firstCharacters(base, 5)) + number + extension;
}

} // namespace zentavio

#include "Png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace zentavio::flm {
namespace {

// Level 3 keeps the export of a movie's frames close to the speed of writing them, and the
// filtered rows of a picture compress nearly as well as at the default level.
constexpr int compressionLevel = 3;

// Filters one row by the five PNG filters and keeps the one with the smallest sum of
// magnitudes, the usual guess at what compresses best.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    static thread_local std::vector<std::uint8_t> trial;
    trial.resize(bytes);
    unsigned long best = ~0ul;
    for (std::uint8_t type = 0; type < 5; ++type) {
        unsigned long cost = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= 3 ? above[i - 3] : 0;
            int predicted = 0;
            switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4: {
                const int p = a + b - c;
                const int pa = std::abs(p - a);
                const int pb = std::abs(p - b);
                const int pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
            }
            trial[i] = static_cast<std::uint8_t>(row[i] - predicted);
            cost += static_cast<unsigned long>(std::abs(static_cast<std::int8_t>(trial[i])));
        }
        if (cost < best) {
            best = cost;
            out[0] = type;
            std::memcpy(out + 1, trial.data(), bytes);
        }
    }
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
}

// Appends a chunk of `bytes` data bytes that `fill` writes into place.
template <class Fill>
bool putChunk(std::vector<std::uint8_t>& png, const char* type, std::size_t bytes, Fill fill)
{
    const std::size_t start = png.size();
    png.resize(start + 12 + bytes);
    std::uint8_t* chunk = png.data() + start;
    std::memcpy(chunk + 4, type, 4);
    const std::size_t filled = fill(chunk + 8, bytes);
    if (filled > bytes || filled > 0x7FFFFFFFu) // failed, or beyond what a chunk may hold
        return false;
    png.resize(start + 12 + filled);
    chunk = png.data() + start;
    put32(chunk, static_cast<std::uint32_t>(filled));
    put32(chunk + 8 + filled, static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), chunk + 4, static_cast<uInt>(4 + filled))));
    return true;
}

} // namespace

bool encodePng(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& png)
{
    const std::size_t rowBytes = std::size_t{width} * 3;
    static thread_local std::vector<std::uint8_t> filtered;
    filtered.resize((rowBytes + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        filterRow(rgb + y * rowBytes, y > 0 ? rgb + (y - 1) * rowBytes : nullptr, rowBytes,
                  filtered.data() + y * (rowBytes + 1));

    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(std::begin(signature), std::end(signature));
    return putChunk(png, "IHDR", 13, [&](std::uint8_t* at, std::size_t) {
        put32(at, width);
        put32(at + 4, height);
        at[8] = 8;  // bits per sample
        at[9] = 2;  // red, green, blue
        at[10] = 0; // deflate
        at[11] = 0; // the five filters
        at[12] = 0; // not interlaced
        return std::size_t{13};
    }) && putChunk(png, "IDAT", compressBound(static_cast<uLong>(filtered.size())), [&](std::uint8_t* at, std::size_t room) {
        uLongf bytes = static_cast<uLongf>(room);
        // With room for compressBound bytes, compress2 cannot fail but for want of memory.
        if (compress2(at, &bytes, filtered.data(), static_cast<uLong>(filtered.size()), compressionLevel) != Z_OK)
            return ~std::size_t{0};
        return static_cast<std::size_t>(bytes);
    }) && putChunk(png, "IEND", 0, [](std::uint8_t*, std::size_t) { return std::size_t{0}; });
}

} // namespace zentavio::flm

#include "Png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace zentavio::flm {
namespace {

// Level 4: the movie's pictures come out within a few per cent of the default level's size, for
// four fifths of its time; the choice of filters costs more than the compression.
constexpr int compressionLevel = 4;

// The prediction of each PNG filter from the byte to the left (a), above (b) and above left (c).
struct NoFilter {
    static int predict(int, int, int) { return 0; }
};
struct SubFilter {
    static int predict(int a, int, int) { return a; }
};
struct UpFilter {
    static int predict(int, int b, int) { return b; }
};
struct AverageFilter {
    static int predict(int a, int b, int) { return (a + b) / 2; }
};
struct PaethFilter {
    static int predict(int a, int b, int c)
    {
        const int p = a + b - c;
        const int pa = std::abs(p - a);
        const int pb = std::abs(p - b);
        const int pc = std::abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
};

// One filter over a row (`above` all zero for the first row), into `out`; returns the sum of
// the magnitudes of what it wrote. A loop of its own for each filter, so that the loops stay
// simple enough for the compiler to make them fast.
template <class Filter>
unsigned long filtered(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    unsigned long cost = 0;
    auto put = [&](std::size_t i, int a, int c) {
        out[i] = static_cast<std::uint8_t>(row[i] - Filter::predict(a, above[i], c));
        cost += static_cast<unsigned long>(std::abs(static_cast<std::int8_t>(out[i])));
    };
    // The first pixel has nothing to its left.
    const std::size_t first = std::min<std::size_t>(bytes, 3);
    for (std::size_t i = 0; i < first; ++i)
        put(i, 0, 0);
    for (std::size_t i = first; i < bytes; ++i)
        put(i, row[i - 3], above[i - 3]);
    return cost;
}

// Filters one row by the five PNG filters and keeps the one with the smallest sum of
// magnitudes, the usual guess at what compresses best.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    static thread_local std::vector<std::uint8_t> trials;
    static thread_local std::vector<std::uint8_t> zeros;
    trials.resize(5 * bytes);
    if (!above) {
        zeros.assign(bytes, 0);
        above = zeros.data();
    }
    using Run = unsigned long (*)(const std::uint8_t*, const std::uint8_t*, std::size_t, std::uint8_t*);
    static constexpr Run filters[5] = {filtered<NoFilter>, filtered<SubFilter>, filtered<UpFilter>,
                                       filtered<AverageFilter>, filtered<PaethFilter>};
    unsigned long best = ~0ul;
    std::uint8_t chosen = 0;
    for (std::uint8_t type = 0; type < 5; ++type) {
        const unsigned long cost = filters[type](row, above, bytes, trials.data() + type * bytes);
        if (cost < best) {
            best = cost;
            chosen = type;
        }
    }
    out[0] = chosen;
    std::memcpy(out + 1, trials.data() + chosen * bytes, bytes);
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

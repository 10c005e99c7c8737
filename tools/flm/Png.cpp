#include "Png.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace zentavio::flm {
namespace {

constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Bits go out least significant first; Huffman codes are stored reversed for that.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(std::uint32_t bits, int count)
    {
        buffer_ |= std::uint64_t{bits} << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    void flush()
    {
        if (filled_ > 0)
            out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

std::uint32_t reverseBits(std::uint32_t code, int length)
{
    std::uint32_t reversed = 0;
    for (int k = 0; k < length; ++k)
        reversed |= ((code >> k) & 1) << (length - 1 - k);
    return reversed;
}

struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};

// The fixed literal/length code of deflate.
const std::array<Code, 288> fixedCodes = [] {
    std::array<Code, 288> codes{};
    for (std::uint32_t s = 0; s < 288; ++s) {
        std::uint32_t code;
        int length;
        if (s < 144) {
            code = 0x30 + s;
            length = 8;
        } else if (s < 256) {
            code = 0x190 + (s - 144);
            length = 9;
        } else if (s < 280) {
            code = s - 256;
            length = 7;
        } else {
            code = 0xC0 + (s - 280);
            length = 8;
        }
        codes[s] = Code{static_cast<std::uint16_t>(reverseBits(code, length)), static_cast<std::uint8_t>(length)};
    }
    return codes;
}();

constexpr std::uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t distanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void putLiteral(BitWriter& bits, unsigned symbol)
{
    bits.put(fixedCodes[symbol].bits, fixedCodes[symbol].length);
}

void putMatch(BitWriter& bits, unsigned length, unsigned distance)
{
    int l = 28;
    while (lengthBase[l] > length)
        --l;
    putLiteral(bits, 257 + static_cast<unsigned>(l));
    bits.put(length - lengthBase[l], lengthExtra[l]);
    int d = 29;
    while (distanceBase[d] > distance)
        --d;
    bits.put(reverseBits(static_cast<std::uint32_t>(d), 5), 5);
    bits.put(distance - distanceBase[d], distanceExtra[d]);
}

constexpr std::size_t windowSize = 32768;
constexpr unsigned minMatch = 3;
constexpr unsigned maxMatch = 258;
constexpr int hashBits = 15;
// How many earlier places with the same three bytes are tried: enough for pictures, which
// repeat mostly one row or a few pixels back.
constexpr int chainDepth = 16;

std::uint32_t hash3(const std::uint8_t* p)
{
    return ((std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]) * 2654435761u) >> (32 - hashBits);
}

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

void putChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(length >> shift));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const std::uint32_t crc = crc32(png.data() + typeAt, 4 + data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

} // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t bytes, std::uint32_t crc)
{
    crc = ~crc;
    for (std::size_t i = 0; i < bytes; ++i)
        crc = crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t bytes, std::uint32_t adler)
{
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (bytes > 0) {
        // 5552 bytes is the most that cannot overflow the sums before they are reduced.
        const std::size_t run = bytes < 5552 ? bytes : 5552;
        for (std::size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += run;
        bytes -= run;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t bytes)
{
    std::vector<std::uint8_t> out = {0x78, 0x01};
    out.reserve(bytes / 2 + 64);
    BitWriter bits(out);
    bits.put(1, 1); // the final block
    bits.put(1, 2); // fixed Huffman codes

    std::vector<std::int32_t> head(std::size_t{1} << hashBits, -1);
    std::vector<std::int32_t> previous(windowSize, -1);
    auto insert = [&](std::size_t at) {
        const std::uint32_t h = hash3(data + at);
        previous[at % windowSize] = head[h];
        head[h] = static_cast<std::int32_t>(at);
    };
    std::size_t at = 0;
    while (at < bytes) {
        unsigned bestLength = 0;
        std::size_t bestDistance = 0;
        if (at + minMatch <= bytes) {
            const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(maxMatch, bytes - at));
            std::int32_t candidate = head[hash3(data + at)];
            for (int depth = 0; depth < chainDepth && candidate >= 0; ++depth) {
                const std::size_t from = static_cast<std::size_t>(candidate);
                if (at - from > windowSize - 262)
                    break;
                unsigned length = 0;
                while (length < limit && data[from + length] == data[at + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = at - from;
                    if (length == limit)
                        break;
                }
                const std::int32_t next = previous[from % windowSize];
                if (next >= candidate)
                    break;
                candidate = next;
            }
        }
        if (bestLength >= minMatch) {
            putMatch(bits, bestLength, static_cast<unsigned>(bestDistance));
            for (unsigned k = 0; k < bestLength; ++k, ++at)
                if (at + minMatch <= bytes)
                    insert(at);
        } else {
            putLiteral(bits, data[at]);
            if (at + minMatch <= bytes)
                insert(at);
            ++at;
        }
    }
    putLiteral(bits, 256);
    bits.flush();
    const std::uint32_t check = adler32(data, bytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(check >> shift));
    return out;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height)
{
    const std::size_t rowBytes = std::size_t{width} * 3;
    std::vector<std::uint8_t> filtered((rowBytes + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        filterRow(rgb + y * rowBytes, y > 0 ? rgb + (y - 1) * rowBytes : nullptr, rowBytes,
                  filtered.data() + y * (rowBytes + 1));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header(13, 0);
    for (int k = 0; k < 4; ++k) {
        header[k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
        header[4 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
    }
    header[8] = 8; // bits per sample
    header[9] = 2; // red, green, blue
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibCompress(filtered.data(), filtered.size()));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace zentavio::flm

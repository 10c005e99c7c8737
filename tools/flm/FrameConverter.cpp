#include "FrameConverter.h"

#include "Png.h"

#include <algorithm>
#include <cstring>

#include "movie/FrameExport.h"
#include "video/ColorTable.h"
#include "platform/kernel/RowLoop.h"

namespace zentavio::flm {

FrameConverter::FrameConverter(std::uint16_t width, std::uint16_t height) : width_(width), height_(height) {}

// Tables and pictures are made when a kind of output first needs them: one converter a thread
// makes only what its command writes.
const std::uint16_t* FrameConverter::table565()
{
    if (table565_.empty()) {
        table565_.resize(colorTableEntries);
        buildTable565(table565_.data());
    }
    return table565_.data();
}

const std::vector<std::uint16_t>& FrameConverter::pixels565(const std::uint8_t* card)
{
    pixels_.resize(std::size_t{width_} * height_);
    convertFrame16(card, pixels_.data(), table565(), static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_));
    return pixels_;
}

void FrameConverter::rgb(const std::uint8_t* card, std::vector<std::uint8_t>& out)
{
    pixels565(card);
    out.resize(pixels_.size() * 3);
    std::uint8_t* next = out.data();
    for (std::uint16_t pixel : pixels_) {
        const Rgb24 colour = rgbOf565(pixel);
        *next++ = colour.red;
        *next++ = colour.green;
        *next++ = colour.blue;
    }
}

bool FrameConverter::pictureFile(const std::uint8_t* card, bool png, std::vector<std::uint8_t>& file)
{
    if (!png) {
        if (width_ % 4 == 0)
            bitmapFile(card, file);
        else
            bitmapFileBytes(pixels565(card).data(), width_, height_, file);
        return true;
    }
    rgb(card, rgb_);
    return encodePng(rgb_.data(), width_, height_, file);
}

// The bitmap of bitmapFileBytes straight from the card bytes, a group of four pixels at a time
// into twelve bytes made in registers and stored as one eight-byte and one four-byte word: rows of
// whole groups, which have no padding, read top row first into the file's rows from its end.
void FrameConverter::bitmapFile(const std::uint8_t* card, std::vector<std::uint8_t>& file)
{
    if (bgrTable_.empty()) {
        const std::uint16_t* const colours = table565();
        bgrTable_.resize(colorTableEntries);
        for (std::size_t code = 0; code < colorTableEntries; ++code) {
            const Rgb24 c = rgbOf565(colours[code]);
            bgrTable_[code] = std::uint32_t{c.blue} | std::uint32_t{c.green} << 8 | std::uint32_t{c.red} << 16;
        }
    }
    const std::size_t width = width_;
    const std::size_t height = height_;
    const std::size_t rowBytes = width * 3;
    file.resize(bitmapHeadersSize + rowBytes * height);
    putBitmapHeaders(file.data(), width_, height_);
    std::uint8_t* const pixels = file.data() + bitmapHeadersSize;
    const std::uint32_t* const table = bgrTable_.data();
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* line = card + row * width;
        std::uint8_t* out = pixels + (height - 1 - row) * rowBytes;
        for (std::size_t x = 0; x < width; x += 4, out += 12) {
            std::uint32_t e[4];
            groupEntries(line + x, table, e);
            // Blue, green, red of the four pixels back to back: the first eight bytes hold the
            // first two pixels and two bytes of the third, the last four the rest.
            const std::uint64_t first = std::uint64_t{e[0]} | std::uint64_t{e[1]} << 24 | std::uint64_t{e[2]} << 48;
            const std::uint32_t rest = e[2] >> 16 | e[3] << 8;
            std::memcpy(out, &first, 8);
            std::memcpy(out + 8, &rest, 4);
        }
    }
}

void FrameConverter::y4mFrame(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out)
{
    const Y4mChroma chroma = writer.format().chroma;
    const bool subsampled = chroma != Y4mChroma::c444 && chroma != Y4mChroma::c422 && chroma != Y4mChroma::mono;
    if (subsampled && width_ % 4 == 0 && height_ % 2 == 0) {
        y4mFrame420(card, writer, out);
        return;
    }
    if (palette_.empty()) {
        const std::uint16_t* const colours = table565();
        codeTable_.resize(colorTableEntries);
        palette_.resize(colorTableEntries);
        for (unsigned code = 0; code < colorTableEntries; ++code) {
            codeTable_[code] = static_cast<std::uint16_t>(code);
            const Rgb24 c = rgbOf565(colours[code]);
            palette_[code] = samplesOfRgb(c.red, c.green, c.blue);
        }
        codes_.resize(std::size_t{width_} * height_);
    }
    convertFrame16(card, codes_.data(), codeTable_.data(), static_cast<std::int16_t>(width_),
                   static_cast<std::int16_t>(height_));
    writer.encodeIndexed(codes_.data(), palette_.data(), out);
}

namespace {

// One group of four card bytes (b0 in the word's lowest byte) as the Y4M samples of the export's
// colours: its four lumas as one word, and the fine colour differences (with 8 bits of fraction)
// of its left and right pair added to u0, v0 and u1, v1. The export's colour of a code is the
// 5-6-5 table's, whose channels are 8 times the code's Y - V' + 15, Y + ceil((V' + U') / 2) - 16
// and Y - U' + 15, each held to 0 ... 31: that is worked out here instead of looked up, so that
// the compiler makes vector code of a row of groups. The sums are those of lumaOfRgb, fineUOfRgb
// and fineVOfRgb with the channels' factor 8 taken into the weights.
ZENTAVIO_INLINE std::uint32_t groupSamples(std::uint32_t bytes, std::int32_t& u0, std::int32_t& v0,
                                                                 std::int32_t& u1, std::int32_t& v1)
{
    const auto v = static_cast<std::int32_t>(((bytes >> 22) & 0x1C) | ((bytes >> 17) & 3));
    const auto u = static_cast<std::int32_t>(((bytes >> 6) & 0x1C) | ((bytes >> 1) & 3));
    const std::int32_t greenTerm = (v + u + 1) >> 1;
    std::uint32_t lumas = 0;
    const auto pixel = [&](int k, std::int32_t& fineU, std::int32_t& fineV) {
        const auto y = static_cast<std::int32_t>((bytes >> (8 * k + 3)) & 31);
        const std::int32_t r = std::clamp(y - v + 15, 0, 31);
        const std::int32_t g = std::clamp(y + greenTerm - 16, 0, 31);
        const std::int32_t b = std::clamp(y - u + 15, 0, 31);
        lumas |= static_cast<std::uint32_t>((134632 * r + 264312 * g + 51328 * b + (16 << 16) + 32768) >> 16) << (8 * k);
        fineU += (-77712 * r - 152568 * g + 230272 * b + (128 << 16) + 128) >> 8;
        fineV += (230272 * r - 192824 * g - 37448 * b + (128 << 16) + 128) >> 8;
    };
    pixel(0, u0, v0);
    pixel(1, u0, v0);
    pixel(2, u1, v1);
    pixel(3, u1, v1);
    return lumas;
}

// The same for 32 groups at once, a group a 16-bit lane: every channel is 0 ... 31, so each sum
// of groupSamples is taken apart into a part that fits 16 bits and a small rest, with the same
// result. Luma: (134632 r + 264312 g + 51328 b + 1081344) >> 16 is floor(Z / 8192) with
// Z = 16829 r + 33039 g + 6416 b + 135168, and floor(Z / 32) is
// 525 r + 1032 g + 200 b + 4224 + ((29 r + 15 g + 16 b) >> 5). A fine colour difference is
// 32768 + F, F = -304 r - 596 g + 899 b + ((14 r + g + 16 b + 16) >> 5) for U and
// F = 899 r - 754 g - 147 b + ((16 r + 25 g + 23 b + 16) >> 5) for V. The sample of four such,
// 128 + ((F0 + F1 + F2 + F3 + 512) >> 10), is taken with F = 4 (F >> 2) + (F & 3):
// 128 + ((sum of F >> 2) + 128 + ((sum of F & 3) >> 2)) >> 8.
// The vectors ask for no more than 16-byte alignment, and are loaded and stored as unaligned: a
// build with the address sanitizer keeps locals whose address is taken in frames of its own that
// do not give 64 bytes, where aligned loads of them would fault.
using Lanes = std::int16_t __attribute__((vector_size(64), aligned(16)));
using UnsignedLanes = std::uint16_t __attribute__((vector_size(64), aligned(16)));
using Words = std::uint32_t __attribute__((vector_size(128), aligned(16)));
constexpr std::size_t laneGroups = 32;

// Vectors go by reference: passed by value, they would have an ABI of their own in the builds for
// older processors, which these inlined helpers never need.
ZENTAVIO_INLINE void holdChannel(Lanes& x)
{
    const Lanes zero = {};
    const Lanes top = zero + 31;
    x = x < zero ? zero : x;
    x = x > top ? top : x;
}

// The four pixels of 32 groups of one row: their lumas as words (b0 in the lowest byte), and the
// pieces of the fine colour differences of the left and the right pair added to the sums.
struct PairSums {
    Lanes high = {};
    Lanes low = {};
    ZENTAVIO_INLINE void add(const Lanes& f)
    {
        high += f >> 2;
        low += f & 3;
    }
    // The sample of the four pixels added, in the low byte of each lane.
    ZENTAVIO_INLINE void sample(UnsignedLanes& out) const
    {
        out = reinterpret_cast<UnsignedLanes>(((high + 128 + (low >> 2)) >> 8) + 128);
    }
};

ZENTAVIO_INLINE void laneSamples(const std::uint8_t* card, std::uint8_t* luma, PairSums& u0, PairSums& v0, PairSums& u1,
                                 PairSums& v1)
{
    Words words;
    std::memcpy(&words, card, sizeof words);
    const auto first = __builtin_convertvector(words & 0xFFFF, UnsignedLanes);
    const auto second = __builtin_convertvector(words >> 16, UnsignedLanes);
    const auto u = reinterpret_cast<Lanes>(((first >> 6) & 0x1C) | ((first >> 1) & 3));
    const auto v = reinterpret_cast<Lanes>(((second >> 6) & 0x1C) | ((second >> 1) & 3));
    const Lanes greenTerm = (u + v + 1) >> 1;
    UnsignedLanes lumas[4];
    const auto pixel = [&](int k, const UnsignedLanes& bytes, PairSums& fineU, PairSums& fineV) {
        const auto y = reinterpret_cast<Lanes>(k % 2 ? bytes >> 11 : (bytes >> 3) & 31);
        Lanes r = y - v + 15;
        Lanes g = y + greenTerm - 16;
        Lanes b = y - u + 15;
        holdChannel(r);
        holdChannel(g);
        holdChannel(b);
        const auto ur = reinterpret_cast<UnsignedLanes>(r);
        const auto ug = reinterpret_cast<UnsignedLanes>(g);
        const auto ub = reinterpret_cast<UnsignedLanes>(b);
        lumas[k] = (525 * ur + 1032 * ug + 200 * ub + 4224 + ((29 * ur + 15 * ug + 16 * ub) >> 5)) >> 8;
        fineU.add(-304 * r - 596 * g + 899 * b + ((14 * r + g + 16 * b + 16) >> 5));
        fineV.add(899 * r - 754 * g - 147 * b + ((16 * r + 25 * g + 23 * b + 16) >> 5));
    };
    pixel(0, first, u0, v0);
    pixel(1, first, u0, v0);
    pixel(2, second, u1, v1);
    pixel(3, second, u1, v1);
    const UnsignedLanes left = lumas[0] | lumas[1] << 8;
    const UnsignedLanes right = lumas[2] | lumas[3] << 8;
    const Words out = __builtin_convertvector(left, Words) | __builtin_convertvector(right, Words) << 16;
    std::memcpy(luma, &out, sizeof out);
}

// Two rows of whole groups into their luma rows and the row of colour samples below them, each
// sample the mean of the four pixels it covers (chromaOfFineSum of four).
ZENTAVIO_ROW_LOOP void y4mRowPair(const std::uint8_t* __restrict above, const std::uint8_t* __restrict below, std::size_t groups,
                                  std::uint8_t* __restrict lumaAbove, std::uint8_t* __restrict lumaBelow,
                                  std::uint8_t* __restrict uRow, std::uint8_t* __restrict vRow)
{
    std::size_t g = 0;
    for (; g + laneGroups <= groups; g += laneGroups) {
        PairSums u0, v0, u1, v1;
        laneSamples(above + 4 * g, lumaAbove + 4 * g, u0, v0, u1, v1);
        laneSamples(below + 4 * g, lumaBelow + 4 * g, u0, v0, u1, v1);
        UnsignedLanes left;
        UnsignedLanes right;
        u0.sample(left);
        u1.sample(right);
        const UnsignedLanes us = left | right << 8;
        v0.sample(left);
        v1.sample(right);
        const UnsignedLanes vs = left | right << 8;
        std::memcpy(uRow + 2 * g, &us, sizeof us);
        std::memcpy(vRow + 2 * g, &vs, sizeof vs);
    }
    for (; g < groups; ++g) {
        std::uint32_t a;
        std::uint32_t b;
        std::memcpy(&a, above + 4 * g, 4);
        std::memcpy(&b, below + 4 * g, 4);
        // The rounding of chromaOfFineSum: half of the four samples' one.
        std::int32_t u0 = 512, v0 = 512, u1 = 512, v1 = 512;
        const std::uint32_t lumasAbove = groupSamples(a, u0, v0, u1, v1);
        const std::uint32_t lumasBelow = groupSamples(b, u0, v0, u1, v1);
        std::memcpy(lumaAbove + 4 * g, &lumasAbove, 4);
        std::memcpy(lumaBelow + 4 * g, &lumasBelow, 4);
        const auto us = static_cast<std::uint16_t>((u0 >> 10) | (u1 >> 10) << 8);
        const auto vs = static_cast<std::uint16_t>((v0 >> 10) | (v1 >> 10) << 8);
        std::memcpy(uRow + 2 * g, &us, 2);
        std::memcpy(vRow + 2 * g, &vs, 2);
    }
}

} // namespace

// The common case in one pass over the frame: two rows of groups at a time give the luma of
// their pixels and the colour samples that cover them.
void FrameConverter::y4mFrame420(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out)
{
    const std::size_t headerBytes = std::strlen(Y4mWriter::frameHeader);
    std::memcpy(out, Y4mWriter::frameHeader, headerBytes);
    std::uint8_t* const luma = out + headerBytes;
    const YuvPlanes planes = writer.format().planesOf(luma);
    std::uint8_t* const uPlane = luma + (planes.u - planes.luma);
    std::uint8_t* const vPlane = luma + (planes.v - planes.luma);
    const std::size_t width = width_;
    const std::size_t height = height_;
    const std::size_t chromaWidth = static_cast<std::size_t>(planes.chromaWidth);
    for (std::size_t y = 0; y < height; y += 2)
        y4mRowPair(card + y * width, card + (y + 1) * width, width / 4, luma + y * width, luma + (y + 1) * width,
                   uPlane + y / 2 * chromaWidth, vPlane + y / 2 * chromaWidth);
}

} // namespace zentavio::flm

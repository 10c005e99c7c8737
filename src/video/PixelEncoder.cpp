#include "video/PixelEncoder.h"

#include "platform/kernel/RowLoop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace zentavio {
namespace {

// num / den (den > 0) rounded to the nearest integer, halves away from zero, then held to the
// five bits 0 to 31. A negative quotient ends as 0 whichever way it rounds, so it is rounded as 0.
constexpr int roundedToFive(int num, int den)
{
    return std::min((std::max(num, 0) + den / 2) / den, 31);
}

// A pixel's Y from the sum of its red, green and blue plus eight times the group's
// V' + U' - greenTerm (0 to 31): roundedToFive(i - 112, 24) for every such i.
constexpr int lumaIndices = 3 * 255 + 8 * 31 + 1;
constexpr std::array<std::uint8_t, lumaIndices> lumaOfIndex = [] {
    std::array<std::uint8_t, lumaIndices> table{};
    for (int i = 0; i < lumaIndices; ++i)
        table[i] = static_cast<std::uint8_t>(roundedToFive(i - 112, 24));
    return table;
}();

// The table decodes a code as r = 8Y - 8V' + 120, b = 8Y - 8U' + 120 and
// g = 8Y + 8 ceil((V' + U') / 2) - 128. The group's V' and U' are the averages of what each pixel
// would want; each pixel's Y then fits its own red, green and blue as closely as the shared
// colour differences allow. Everything is counted in whole fractions: a pixel's first guess of Y
// in 32nds, the fit in 24ths. The four pixels are added one after another, so that whoever
// finds their colours keeps them in registers.
class Group {
public:
    void add(int k, int r, int g, int b)
    {
        red_ += r;
        green_ += g;
        blue_ += b;
        sum_[k] = r + g + b;
    }

    void encode(std::uint8_t* card) const
    {
        // Each pixel's Y from green and the mean of red and blue, (g/8 + 1 + (r + b)/16) / 2,
        // in 32nds is y32 = 2g + 16 + r + b; it asks for V' = Y + 15 - r/8, 32 (y32 + 480 - 4r)
        // in 32nds, and for U' = 32 (y32 + 480 - 4b). Over the four pixels:
        const int v = roundedToFive(2 * green_ - 3 * red_ + blue_ + 4 * 496, 4 * 32);
        const int u = roundedToFive(2 * green_ + red_ - 3 * blue_ + 4 * 496, 4 * 32);
        const int greenTerm = (v + u + 1) / 2;
        // U = U' << 1 and V = V' << 1, sliced over the four bytes; their lowest bits carry
        // nothing.
        const int bigU = u << 1;
        const int bigV = v << 1;
        // The mean of the Y that red, blue and green each ask for:
        // ((r/8 - 15 + V') + (b/8 - 15 + U') + (g/8 + 16 - greenTerm)) / 3.
        const int shared = 8 * (v + u - greenTerm);
        card[0] = static_cast<std::uint8_t>(lumaOfIndex[sum_[0] + shared] << 3 | (bigU & 7));
        card[1] = static_cast<std::uint8_t>(lumaOfIndex[sum_[1] + shared] << 3 | (bigU >> 3));
        card[2] = static_cast<std::uint8_t>(lumaOfIndex[sum_[2] + shared] << 3 | (bigV & 7));
        card[3] = static_cast<std::uint8_t>(lumaOfIndex[sum_[3] + shared] << 3 | (bigV >> 3));
    }

private:
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    int sum_[4] = {};
};

} // namespace

void encodeGroup(const std::uint8_t* rgb, std::uint8_t* card)
{
    Group group;
    for (int k = 0; k < 4; ++k)
        group.add(k, rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    group.encode(card);
}

void encodeFrame(const std::uint8_t* rgb, long rgbStride, int width, int height, std::uint8_t* card)
{
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = rgb + row * rgbStride;
        for (int x = 0; x + 4 <= width; x += 4, in += 12, card += 4)
            encodeGroup(in, card);
    }
}

namespace {

// The colour parts of rgbFromYuv that a pixel's colour samples give, with its rounding: red,
// green and blue are then (luma + part) >> 16, luma = 76309 (Y - 16).
struct ColourParts {
    std::int32_t red, green, blue;
};
ZENTAVIO_INLINE ColourParts colourParts(std::int32_t u, std::int32_t v)
{
    const std::int32_t du = u - 128;
    const std::int32_t dv = v - 128;
    return {104597 * dv + 32768, 32768 - 25675 * du - 53279 * dv, 132201 * du + 32768};
}

struct GroupPixels {
    std::int32_t red[4], green[4], blue[4];
};
ZENTAVIO_INLINE void putPixel(GroupPixels& p, int k, std::int32_t y, const ColourParts& c)
{
    const std::int32_t luma = 76309 * (y - 16);
    p.red[k] = std::clamp((luma + c.red) >> 16, 0, 255);
    p.green[k] = std::clamp((luma + c.green) >> 16, 0, 255);
    p.blue[k] = std::clamp((luma + c.blue) >> 16, 0, 255);
}

// Group::encode for the four pixels of a group in one word, b0 in its lowest byte, with the
// table of lumas as its formula, for the groups at a row's end that fill no whole vector.
ZENTAVIO_INLINE std::uint32_t groupWord(const GroupPixels& p)
{
    const std::int32_t sumRed = p.red[0] + p.red[1] + p.red[2] + p.red[3];
    const std::int32_t sumGreen = p.green[0] + p.green[1] + p.green[2] + p.green[3];
    const std::int32_t sumBlue = p.blue[0] + p.blue[1] + p.blue[2] + p.blue[3];
    // roundedToFive(num, 128) as shifts: num is held at 0 from below first.
    const std::int32_t v = std::min((std::max(2 * sumGreen - 3 * sumRed + sumBlue + 4 * 496, 0) + 64) >> 7, 31);
    const std::int32_t u = std::min((std::max(2 * sumGreen + sumRed - 3 * sumBlue + 4 * 496, 0) + 64) >> 7, 31);
    const std::int32_t greenTerm = (v + u + 1) >> 1;
    // lumaOfIndex[i + shared]: roundedToFive(i + shared - 112, 24), with the rounding's 12 inside.
    const std::int32_t shared = 8 * (v + u - greenTerm) - 112 + 12;
    const std::int32_t bigU = u << 1;
    const std::int32_t bigV = v << 1;
    std::uint32_t word = static_cast<std::uint32_t>((bigU & 7) | (bigU >> 3) << 8 | (bigV & 7) << 16 | (bigV >> 3) << 24);
    // i / 24 as (i * 2731) >> 16, the same for every i below 5,000 (i is at most
    // 3 * 255 + 8 * 31 - 100): a multiplication of 32 bits, where a division by 24 is made of
    // 64-bit ones.
    const auto luma = [&](int k) {
        const auto i = static_cast<std::uint32_t>(std::max(p.red[k] + p.green[k] + p.blue[k] + shared, 12));
        word |= std::min((i * 2731) >> 16, 31u) << (8 * k + 3);
    };
    luma(0);
    luma(1);
    luma(2);
    luma(3);
    return word;
}

ZENTAVIO_INLINE std::int32_t byteOf(std::uint32_t word, int k)
{
    return static_cast<std::int32_t>((word >> (8 * k)) & 0xFF);
}

// putPixel and groupWord for 32 groups at once, a group a 16-bit lane. A channel of rgbFromYuv is
// clamp((76309 y + C) >> 16) with C = 76309 * -16 + 32768 + the colour part: with
// 76309 y = 65536 (y + h) + l, h = (10773 y) >> 16 and l = 10773 y mod 65536, it is
// y + h + (C >> 16) + the carry of l + (C mod 65536). The carry is l > 65535 - (C mod 65536),
// compared with signs as l ^ 0x8000 > (C mod 65536) ^ 0x7FFF. h itself is
// (84 y + ((21 y) >> 7)) >> 9, as 10773 = 128 * 84 + 21. The colour parts are worked out in
// 32-bit lanes, once for each sample; the rest of groupWord fits 16 bits, and a luma index over 24
// is ((i >> 3) * 43) >> 7, the same for every i below 1,024. Numbers held to at most 31 after a
// division are held before it, to the largest number whose quotient is 31.
// The vectors ask for no more than 16-byte alignment and are loaded and stored as unaligned: a
// build with the address sanitizer keeps locals whose address is taken in frames of its own that
// do not give 64 bytes.
using Lanes = std::int16_t __attribute__((vector_size(64), aligned(16)));
using UnsignedLanes = std::uint16_t __attribute__((vector_size(64), aligned(16)));
using Words = std::uint32_t __attribute__((vector_size(128), aligned(16)));
using WideLanes = std::int32_t __attribute__((vector_size(128), aligned(16)));
constexpr std::size_t laneGroups = 32;

// Vectors go by reference: passed by value, they would have an ABI of their own in the builds for
// older processors, which these inlined helpers never need.
ZENTAVIO_INLINE void clampLanes(Lanes& x, std::int16_t low, std::int16_t high)
{
    const Lanes zero = {};
    const Lanes bottom = zero + low;
    const Lanes top = zero + high;
    x = x < bottom ? bottom : x;
    x = x > top ? top : x;
}

// The high part and the compared low part of one channel's C, for the samples u, v of 32 pixels.
struct ChannelParts {
    Lanes high;
    Lanes low;
};
struct LaneColours {
    ChannelParts red, green, blue;
};
ZENTAVIO_INLINE void channelParts(const WideLanes& c, ChannelParts& out)
{
    out.high = __builtin_convertvector(c >> 16, Lanes);
    out.low = __builtin_convertvector(c ^ 0x7FFF, Lanes);
}
ZENTAVIO_INLINE void laneColours(const UnsignedLanes& u, const UnsignedLanes& v, LaneColours& out)
{
    const WideLanes du = __builtin_convertvector(u, WideLanes) - 128;
    const WideLanes dv = __builtin_convertvector(v, WideLanes) - 128;
    constexpr std::int32_t base = 76309 * -16 + 32768;
    channelParts(104597 * dv + base, out.red);
    channelParts(base - 25675 * du - 53279 * dv, out.green);
    channelParts(132201 * du + base, out.blue);
}

// One pixel of each of 32 groups: its red, green and blue, and their sum.
struct LanePixel {
    Lanes red, green, blue, sum;
};
ZENTAVIO_INLINE void lanePixel(const UnsignedLanes& y, const LaneColours& c, LanePixel& p)
{
    const UnsignedLanes low = y * 10773 ^ 0x8000;
    const auto base = reinterpret_cast<Lanes>(y + ((84 * y + ((21 * y) >> 7)) >> 9));
    const auto compared = reinterpret_cast<Lanes>(low);
    const auto channel = [&](const ChannelParts& part, Lanes& out) {
        out = base + part.high - (compared > part.low);
        clampLanes(out, 0, 255);
    };
    channel(c.red, p.red);
    channel(c.green, p.green);
    channel(c.blue, p.blue);
    p.sum = p.red + p.green + p.blue;
}

// groupWord of 32 groups: their card bytes, b0 in each word's lowest byte.
ZENTAVIO_INLINE void laneWords(const LanePixel (&p)[4], std::uint8_t* card)
{
    const Lanes sumRed = p[0].red + p[1].red + p[2].red + p[3].red;
    const Lanes sumGreen = p[0].green + p[1].green + p[2].green + p[3].green;
    const Lanes sumBlue = p[0].blue + p[1].blue + p[2].blue + p[3].blue;
    // roundedToFive(num, 128) as max(num + 64, 64) >> 7.
    Lanes v = 2 * (sumGreen - sumRed) + (sumBlue - sumRed) + 4 * 496 + 64;
    Lanes u = 2 * (sumGreen - sumBlue) + (sumRed - sumBlue) + 4 * 496 + 64;
    clampLanes(v, 64, 32 * 128 - 1);
    clampLanes(u, 64, 32 * 128 - 1);
    v = v >> 7;
    u = u >> 7;
    const Lanes greenTerm = (v + u + 1) >> 1;
    const Lanes shared = 8 * (v + u - greenTerm) - 100;
    UnsignedLanes lumas[4];
    for (int k = 0; k < 4; ++k) {
        Lanes i = p[k].sum + shared;
        clampLanes(i, 12, 32 * 24 - 1);
        lumas[k] = reinterpret_cast<UnsignedLanes>((((i >> 3) * 43) >> 7) << 3);
    }
    const auto bigU = reinterpret_cast<UnsignedLanes>(u << 1);
    const auto bigV = reinterpret_cast<UnsignedLanes>(v << 1);
    const UnsignedLanes left = (lumas[0] | (bigU & 7)) | (lumas[1] | (bigU >> 3)) << 8;
    const UnsignedLanes right = (lumas[2] | (bigV & 7)) | (lumas[3] | (bigV >> 3)) << 8;
    const Words out = __builtin_convertvector(left, Words) | __builtin_convertvector(right, Words) << 16;
    std::memcpy(card, &out, sizeof out);
}

// The four samples of each of 32 groups, 128 bytes from `at`.
ZENTAVIO_INLINE void laneQuads(const std::uint8_t* at, UnsignedLanes (&out)[4])
{
    Words words;
    std::memcpy(&words, at, sizeof words);
    const auto first = __builtin_convertvector(words & 0xFFFF, UnsignedLanes);
    const auto second = __builtin_convertvector(words >> 16, UnsignedLanes);
    out[0] = first & 0xFF;
    out[1] = first >> 8;
    out[2] = second & 0xFF;
    out[3] = second >> 8;
}

// One row, or two rows that share their colour samples, whose samples each cover two pixels,
// starting at a pair: per group four lumas and two samples of each colour plane, each pair's
// colour parts made once for both rows. The second row lies `below` bytes after the first, in
// the picture and in the card bytes.
ZENTAVIO_ROW_LOOP void
encodePairedRows(const std::uint8_t* __restrict luma, const std::uint8_t* __restrict u, const std::uint8_t* __restrict v,
                 std::size_t groups, std::uint8_t* __restrict card, int rows, std::size_t lumaBelow, std::size_t cardBelow)
{
    std::size_t g = 0;
    for (; g + laneGroups <= groups; g += laneGroups) {
        UnsignedLanes us;
        UnsignedLanes vs;
        std::memcpy(&us, u + 2 * g, sizeof us);
        std::memcpy(&vs, v + 2 * g, sizeof vs);
        LaneColours left;
        LaneColours right;
        laneColours(us & 0xFF, vs & 0xFF, left);
        laneColours(us >> 8, vs >> 8, right);
        for (int row = 0; row < rows; ++row) {
            UnsignedLanes y[4];
            laneQuads(luma + row * lumaBelow + 4 * g, y);
            LanePixel p[4];
            lanePixel(y[0], left, p[0]);
            lanePixel(y[1], left, p[1]);
            lanePixel(y[2], right, p[2]);
            lanePixel(y[3], right, p[3]);
            laneWords(p, card + row * cardBelow + 4 * g);
        }
    }
    for (; g < groups; ++g) {
        std::uint16_t us;
        std::uint16_t vs;
        std::memcpy(&us, u + 2 * g, 2);
        std::memcpy(&vs, v + 2 * g, 2);
        const ColourParts left = colourParts(byteOf(us, 0), byteOf(vs, 0));
        const ColourParts right = colourParts(byteOf(us, 1), byteOf(vs, 1));
        for (int row = 0; row < rows; ++row) {
            std::uint32_t lumas;
            std::memcpy(&lumas, luma + row * lumaBelow + 4 * g, 4);
            GroupPixels p;
            putPixel(p, 0, byteOf(lumas, 0), left);
            putPixel(p, 1, byteOf(lumas, 1), left);
            putPixel(p, 2, byteOf(lumas, 2), right);
            putPixel(p, 3, byteOf(lumas, 3), right);
            const std::uint32_t word = groupWord(p);
            std::memcpy(card + row * cardBelow + 4 * g, &word, 4);
        }
    }
}

// A row with each pixel's own colour samples (a plane of full width, or samples laid out per
// pixel beforehand).
ZENTAVIO_ROW_LOOP void
encodePixelRow(const std::uint8_t* __restrict luma, const std::uint8_t* __restrict u, const std::uint8_t* __restrict v,
               std::size_t groups, std::uint8_t* __restrict card)
{
    std::size_t g = 0;
    for (; g + laneGroups <= groups; g += laneGroups) {
        UnsignedLanes y[4];
        UnsignedLanes us[4];
        UnsignedLanes vs[4];
        laneQuads(luma + 4 * g, y);
        laneQuads(u + 4 * g, us);
        laneQuads(v + 4 * g, vs);
        LanePixel p[4];
        for (int k = 0; k < 4; ++k) {
            LaneColours colours;
            laneColours(us[k], vs[k], colours);
            lanePixel(y[k], colours, p[k]);
        }
        laneWords(p, card + 4 * g);
    }
    for (; g < groups; ++g) {
        std::uint32_t lumas;
        std::uint32_t us;
        std::uint32_t vs;
        std::memcpy(&lumas, luma + 4 * g, 4);
        std::memcpy(&us, u + 4 * g, 4);
        std::memcpy(&vs, v + 4 * g, 4);
        GroupPixels p;
        const auto pixel = [&](int k) { putPixel(p, k, byteOf(lumas, k), colourParts(byteOf(us, k), byteOf(vs, k))); };
        pixel(0);
        pixel(1);
        pixel(2);
        pixel(3);
        const std::uint32_t word = groupWord(p);
        std::memcpy(card + 4 * g, &word, 4);
    }
}

} // namespace

void encodeYuvFrame(const YuvPlanes& picture, int left, int top, int width, int height, std::uint8_t* card)
{
    if (width < 4 || height < 1)
        return;
    const std::size_t groups = static_cast<std::size_t>(width / 4);
    const std::size_t cardRow = groups * 4;
    const bool colour = picture.u && picture.v;
    // Samples that cover two pixels each, from a pair's first on: read as they lie.
    if (colour && picture.columnShift == 1 && left % 2 == 0) {
        const std::size_t lumaRow = static_cast<std::size_t>(picture.width);
        for (int row = top; row < top + height;) {
            const int rows = row + 1 < top + height && (row + 1) >> picture.rowShift == row >> picture.rowShift ? 2 : 1;
            const std::size_t at = std::size_t(row >> picture.rowShift) * picture.chromaWidth + std::size_t(left / 2);
            encodePairedRows(picture.luma + std::size_t(row) * lumaRow + left, picture.u + at, picture.v + at, groups, card,
                             rows, lumaRow, cardRow);
            row += rows;
            card += rows * cardRow;
        }
        return;
    }
    // Otherwise each pixel's samples (neutral without colour planes) are laid out once for all
    // rows that share them.
    const std::size_t n = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> samples(2 * n, 128);
    std::uint8_t* const pixelU = samples.data();
    std::uint8_t* const pixelV = pixelU + n;
    int samplesRow = -1;
    for (int row = top; row < top + height; ++row, card += cardRow) {
        if (colour && (row >> picture.rowShift) != samplesRow) {
            samplesRow = row >> picture.rowShift;
            const std::size_t at = std::size_t(samplesRow) * picture.chromaWidth;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t c = (static_cast<std::size_t>(left) + i) >> picture.columnShift;
                pixelU[i] = picture.u[at + c];
                pixelV[i] = picture.v[at + c];
            }
        }
        encodePixelRow(picture.luma + std::size_t(row) * picture.width + left, pixelU, pixelV, groups, card);
    }
}

} // namespace zentavio

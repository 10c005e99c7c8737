#include "video/PixelEncoder.h"

#include <algorithm>
#include <array>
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

// rgbFromYuv in tables: a sample's part of every component, and the clamping of a component in
// 16ths of 65536 to a byte. The samples are bytes, so every index stays inside its table.
constexpr int clampOffset = 384;
struct YuvTables {
    std::array<int, 256> luma;
    std::array<int, 256> redOfV;
    std::array<int, 256> greenOfU;
    std::array<int, 256> greenOfV;
    std::array<int, 256> blueOfU;
    std::array<std::uint8_t, 1024> clamp;
};
constexpr YuvTables yuvTables = [] {
    YuvTables t{};
    for (int i = 0; i < 256; ++i) {
        t.luma[i] = 76309 * (i - 16) + 32768;
        t.redOfV[i] = 104597 * (i - 128);
        t.greenOfU[i] = -25675 * (i - 128);
        t.greenOfV[i] = -53279 * (i - 128);
        t.blueOfU[i] = 132201 * (i - 128);
    }
    for (int i = 0; i < 1024; ++i)
        t.clamp[i] = clampToByte(i - clampOffset);
    return t;
}();

inline int component(int sum)
{
    return yuvTables.clamp[(sum >> 16) + clampOffset];
}

// The colour parts of one row of colour samples.
struct ChromaTerms {
    int red;
    int green;
    int blue;
};

template <int columnShift, bool colour>
void encodeYuvRows(const YuvPlanes& picture, int left, int top, int width, int height, std::uint8_t* card)
{
    const int firstSample = left >> columnShift;
    const int samples = colour ? ((left + width - 1) >> columnShift) - firstSample + 1 : 1;
    std::vector<ChromaTerms> terms(static_cast<std::size_t>(samples), ChromaTerms{0, 0, 0});
    int termsRow = -1;
    for (int row = top; row < top + height; ++row) {
        const std::uint8_t* luma = picture.luma + std::size_t(row) * picture.width;
        // Rows that share their colour samples share their terms.
        if (colour && (row >> picture.rowShift) != termsRow) {
            termsRow = row >> picture.rowShift;
            const std::size_t at = std::size_t(termsRow) * picture.chromaWidth + firstSample;
            const std::uint8_t* u = picture.u + at;
            const std::uint8_t* v = picture.v + at;
            for (int c = 0; c < samples; ++c)
                terms[c] = ChromaTerms{yuvTables.redOfV[v[c]], yuvTables.greenOfU[u[c]] + yuvTables.greenOfV[v[c]],
                                       yuvTables.blueOfU[u[c]]};
        }
        for (int x = left; x + 4 <= left + width; x += 4, card += 4) {
            Group group;
            auto add = [&](int k) {
                const ChromaTerms& t = terms[colour ? ((x + k) >> columnShift) - firstSample : 0];
                const int l = yuvTables.luma[luma[x + k]];
                group.add(k, component(l + t.red), component(l + t.green), component(l + t.blue));
            };
            add(0);
            add(1);
            add(2);
            add(3);
            group.encode(card);
        }
    }
}

} // namespace

void encodeYuvFrame(const YuvPlanes& picture, int left, int top, int width, int height, std::uint8_t* card)
{
    if (width < 4 || height < 1)
        return;
    if (!picture.u || !picture.v)
        encodeYuvRows<0, false>(picture, left, top, width, height, card);
    else if (picture.columnShift == 0)
        encodeYuvRows<0, true>(picture, left, top, width, height, card);
    else
        encodeYuvRows<1, true>(picture, left, top, width, height, card);
}

} // namespace zentavio

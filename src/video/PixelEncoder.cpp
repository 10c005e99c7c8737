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

// The row loops below are built twice on x86-64 with GCC, for AVX2 and for the baseline, and the
// loader picks the one the processor runs; elsewhere they are built once.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZENTAVIO_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define ZENTAVIO_ROW_LOOP
#endif

// One row's red, green and blue as rgbFromYuv makes them, from its lumas and the colour samples
// of each of its pixels: a plain loop over whole rows, which the compiler makes vector code (of
// the widest kind the processor has, where it has more than the baseline).
ZENTAVIO_ROW_LOOP void
rowComponents(const std::uint8_t* __restrict luma, const std::uint8_t* __restrict u, const std::uint8_t* __restrict v,
              int n, int* __restrict red, int* __restrict green, int* __restrict blue)
{
    for (int i = 0; i < n; ++i) {
        const int l = 76309 * (luma[i] - 16) + 32768;
        const int du = u[i] - 128;
        const int dv = v[i] - 128;
        red[i] = std::clamp((l + 104597 * dv) >> 16, 0, 255);
        green[i] = std::clamp((l - 25675 * du - 53279 * dv) >> 16, 0, 255);
        blue[i] = std::clamp((l + 132201 * du) >> 16, 0, 255);
    }
}

// Group::encode for a row of whole groups of components, as a plain loop for vector code: the
// table of lumas becomes its formula.
ZENTAVIO_ROW_LOOP void
rowGroups(const int* __restrict red, const int* __restrict green, const int* __restrict blue, int groups,
          std::uint8_t* __restrict card)
{
    for (int g = 0; g < groups; ++g) {
        const int* r = red + 4 * g;
        const int* gr = green + 4 * g;
        const int* b = blue + 4 * g;
        const int sumRed = r[0] + r[1] + r[2] + r[3];
        const int sumGreen = gr[0] + gr[1] + gr[2] + gr[3];
        const int sumBlue = b[0] + b[1] + b[2] + b[3];
        // roundedToFive(num, 128) as shifts: num is held at 0 from below first.
        const int v = std::min((std::max(2 * sumGreen - 3 * sumRed + sumBlue + 4 * 496, 0) + 64) >> 7, 31);
        const int u = std::min((std::max(2 * sumGreen + sumRed - 3 * sumBlue + 4 * 496, 0) + 64) >> 7, 31);
        const int greenTerm = (v + u + 1) >> 1;
        const int shared = 8 * (v + u - greenTerm);
        const int bigU = u << 1;
        const int bigV = v << 1;
        const int slices[4] = {bigU & 7, bigU >> 3, bigV & 7, bigV >> 3};
        for (int k = 0; k < 4; ++k) {
            // lumaOfIndex[i]: roundedToFive(i - 112, 24).
            const unsigned i = static_cast<unsigned>(std::max(r[k] + gr[k] + b[k] + shared - 112, 0));
            const unsigned y = std::min((i + 12) / 24, 31u);
            card[4 * g + k] = static_cast<std::uint8_t>(y << 3 | static_cast<unsigned>(slices[k]));
        }
    }
}

template <int columnShift, bool colour>
void encodeYuvRows(const YuvPlanes& picture, int left, int top, int width, int height, std::uint8_t* card)
{
    const std::size_t n = static_cast<std::size_t>(width);
    // Each pixel's colour samples (neutral without colour planes), then its components.
    std::vector<std::uint8_t> samples(2 * n, 128);
    std::uint8_t* const pixelU = samples.data();
    std::uint8_t* const pixelV = pixelU + n;
    std::vector<int> components(3 * n);
    int* const red = components.data();
    int* const green = red + n;
    int* const blue = green + n;
    int samplesRow = -1;
    for (int row = top; row < top + height; ++row) {
        // Rows that share their colour samples share them here too.
        if (colour && (row >> picture.rowShift) != samplesRow) {
            samplesRow = row >> picture.rowShift;
            const std::size_t at = std::size_t(samplesRow) * picture.chromaWidth;
            const std::uint8_t* u = picture.u + at;
            const std::uint8_t* v = picture.v + at;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t c = (static_cast<std::size_t>(left) + i) >> columnShift;
                pixelU[i] = u[c];
                pixelV[i] = v[c];
            }
        }
        rowComponents(picture.luma + std::size_t(row) * picture.width + left, pixelU, pixelV, width, red, green, blue);
        rowGroups(red, green, blue, width / 4, card);
        card += width / 4 * 4;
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

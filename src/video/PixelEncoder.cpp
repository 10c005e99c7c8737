#include "video/PixelEncoder.h"

#include <algorithm>

namespace zentavio {
namespace {

int clampTo(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Rounds num / den (den > 0) to the nearest integer, halves away from zero.
int roundedQuotient(int num, int den)
{
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

} // namespace

// The table decodes a code as r = 8Y - 8V' + 120, b = 8Y - 8U' + 120 and
// g = 8Y + 8 ceil((V' + U') / 2) - 128. The group's V' and U' are the averages of what each pixel
// would want; each pixel's Y then fits its own red, green and blue as closely as the shared
// colour differences allow. Everything is counted in whole fractions: a pixel's first guess of Y
// in 32nds, the fit in 24ths.
void encodeGroup(const std::uint8_t* rgb, std::uint8_t* card)
{
    int vSum = 0;
    int uSum = 0;
    for (int k = 0; k < 4; ++k) {
        const int r = rgb[3 * k], g = rgb[3 * k + 1], b = rgb[3 * k + 2];
        // Y from green and the mean of red and blue: (g/8 + 1 + (r + b)/16) / 2, in 32nds.
        const int y32 = 2 * g + 16 + r + b;
        vSum += y32 + 480 - 4 * r; // Y + 15 - r/8
        uSum += y32 + 480 - 4 * b; // Y + 15 - b/8
    }
    const int v = clampTo(roundedQuotient(vSum, 4 * 32), 0, 31);
    const int u = clampTo(roundedQuotient(uSum, 4 * 32), 0, 31);
    const int greenTerm = (v + u + 1) / 2;
    // U = U' << 1 and V = V' << 1; their lowest bits carry nothing.
    const int bigU = u << 1;
    const int bigV = v << 1;
    const int slices[4] = {bigU & 7, bigU >> 3, bigV & 7, bigV >> 3};
    for (int k = 0; k < 4; ++k) {
        const int r = rgb[3 * k], g = rgb[3 * k + 1], b = rgb[3 * k + 2];
        // The mean of the Y that red, blue and green each ask for:
        // ((r/8 - 15 + V') + (b/8 - 15 + U') + (g/8 + 16 - greenTerm)) / 3.
        const int y = clampTo(roundedQuotient(r + g + b + 8 * (v + u - greenTerm) - 112, 24), 0, 31);
        card[k] = static_cast<std::uint8_t>(y << 3 | slices[k]);
    }
}

void encodeFrame(const std::uint8_t* rgb, long rgbStride, int width, int height, std::uint8_t* card)
{
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = rgb + row * rgbStride;
        for (int x = 0; x + 4 <= width; x += 4, in += 12, card += 4)
            encodeGroup(in, card);
    }
}

} // namespace zentavio

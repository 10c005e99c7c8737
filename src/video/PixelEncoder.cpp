#include "video/PixelEncoder.h"

#include <algorithm>
#include <cmath>

namespace zentavio {
namespace {

int clampTo(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

// The table decodes a code as r = 8Y - 8V' + 120, b = 8Y - 8U' + 120 and
// g = 8Y + 8 ceil((V' + U') / 2) - 128. The group's V' and U' are the averages of what each pixel
// would want; each pixel's Y then fits its own red, green and blue as closely as the shared
// colour differences allow.
void encodeGroup(const std::uint8_t* rgb, std::uint8_t* card)
{
    double r[4], g[4], b[4], y[4];
    double vSum = 0;
    double uSum = 0;
    for (int k = 0; k < 4; ++k) {
        r[k] = rgb[3 * k] / 8.0;
        g[k] = rgb[3 * k + 1] / 8.0;
        b[k] = rgb[3 * k + 2] / 8.0;
        y[k] = (g[k] + 1 + (r[k] + b[k]) / 2) / 2;
        vSum += y[k] + 15 - r[k];
        uSum += y[k] + 15 - b[k];
    }
    const int v = clampTo(static_cast<int>(std::lround(vSum / 4)), 0, 31);
    const int u = clampTo(static_cast<int>(std::lround(uSum / 4)), 0, 31);
    const double greenTerm = (v + u + 1) / 2;
    for (int k = 0; k < 4; ++k) {
        const double fit = ((r[k] - 15 + v) + (b[k] - 15 + u) + (g[k] + 16 - greenTerm)) / 3;
        y[k] = clampTo(static_cast<int>(std::lround(fit)), 0, 31);
    }
    // U = U' << 1 and V = V' << 1; their lowest bits carry nothing.
    const int bigU = u << 1;
    const int bigV = v << 1;
    const int slices[4] = {bigU & 7, bigU >> 3, bigV & 7, bigV >> 3};
    for (int k = 0; k < 4; ++k)
        card[k] = static_cast<std::uint8_t>(static_cast<int>(y[k]) << 3 | slices[k]);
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

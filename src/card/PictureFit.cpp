/*
 * Resamples a picture to the card's size in two separable steps: `axisTaps` works out once for
 * each output column and row which source pixels it draws on and with what weights, and
 * `fitCardPicture` multiplies the two weights for each pixel. One scale serves both axes, and the
 * surplus of the longer one is cut equally from both ends.
 */
#include "card/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zentavio {
namespace {

struct Tap {
    int index;
    double weight;
};

// For each of `outSize` output pixels along one axis, the source pixels it is made of. `scale`
// is output pixels per source pixel, `offset` the cropped part of the scaled picture before the
// first output pixel, in output pixels.
std::vector<std::vector<Tap>> axisTaps(int outSize, int sourceSize, double scale, double offset)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(outSize));
    for (int out = 0; out < outSize; ++out) {
        std::vector<Tap>& list = taps[static_cast<std::size_t>(out)];
        // The stretch of the source axis that this output pixel covers, in source pixels.
        const double from = (out + offset) / scale;
        const double to = (out + 1 + offset) / scale;
        if (scale >= 1) {
            // Pixel centres lie at half positions, hence the 0.5. At scale 2 without offset,
            // output 1 covers 0.5 to 1 and has its centre at 0.25, so it takes 0.75 of pixel 0 and
            // 0.25 of pixel 1. At the borders both taps clamp to the same pixel and their weights
            // still add up to 1.
            const double centre = (from + to) / 2 - 0.5;
            const int left = static_cast<int>(std::floor(centre));
            const double fraction = centre - left;
            list.push_back({std::clamp(left, 0, sourceSize - 1), 1 - fraction});
            list.push_back({std::clamp(left + 1, 0, sourceSize - 1), fraction});
        } else {
            const int first = std::max(0, static_cast<int>(std::floor(from)));
            const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(to)) - 1);
            for (int i = first; i <= last; ++i) {
                // Partly covered pixels count by their share: at scale 0.4, output 1 covers 2.5 to
                // 5 and takes pixels 2, 3 and 4 with weights 0.2, 0.4 and 0.4.
                const double covered = std::min<double>(i + 1, to) - std::max<double>(i, from);
                if (covered > 0)
                    list.push_back({i, covered / (to - from)});
            }
        }
    }
    return taps;
}

} // namespace

void fitCardPicture(const std::uint32_t* pixels, int width, int height, CardPicture rgb)
{
    if (pixels == nullptr || width <= 0 || height <= 0) {
        std::fill(rgb.begin(), rgb.end(), std::uint8_t{0});
        return;
    }
    // The larger ratio wins, so no border stays empty. For 1920 x 1080 it is 288 / 1080, the
    // scaled width is 512, and 64 output pixels are cut on either side.
    const double scale = std::max(static_cast<double>(cardPictureWidth) / width,
                                  static_cast<double>(cardPictureHeight) / height);
    const auto columns = axisTaps(cardPictureWidth, width, scale, (width * scale - cardPictureWidth) / 2);
    const auto rows = axisTaps(cardPictureHeight, height, scale, (height * scale - cardPictureHeight) / 2);

    std::uint8_t* out = rgb.data();
    for (const std::vector<Tap>& row : rows) {
        for (const std::vector<Tap>& column : columns) {
            double sum[3] = {0, 0, 0};
            for (const Tap& r : row) {
                const std::uint32_t* line = pixels + static_cast<std::size_t>(r.index) * static_cast<std::size_t>(width);
                for (const Tap& c : column) {
                    const std::uint32_t p = line[c.index];
                    const double w = r.weight * c.weight;
                    sum[0] += w * ((p >> 16) & 0xFF);
                    sum[1] += w * ((p >> 8) & 0xFF);
                    sum[2] += w * (p & 0xFF);
                }
            }
            for (double s : sum)
                *out++ = static_cast<std::uint8_t>(std::clamp(std::lround(s), 0L, 255L));
        }
    }
}

} // namespace zentavio

#pragma once

// Card frames as a person sees them, and how close two pictures are.

#include <cmath>
#include <cstdint>
#include <vector>

#include "movie/FrameExport.h"
#include "support/TestFiles.h"
#include "video/ColorTable.h"

namespace zentavio::test {

// A frame of card bytes in the export's colours: red, green and blue bytes through the 5-6-5 table.
inline Bytes shownColours(const Bytes& card, int width, int height)
{
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(colorTableEntries);
        buildTable565(t.data());
        return t;
    }();
    std::vector<std::uint16_t> pixels(card.size());
    convertFrame16(card.data(), pixels.data(), table.data(), static_cast<std::int16_t>(width),
                   static_cast<std::int16_t>(height));
    Bytes rgb;
    rgb.reserve(pixels.size() * 3);
    for (std::uint16_t p : pixels) {
        const Rgb24 c = rgbOf565(p);
        rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    }
    return rgb;
}

// Peak signal-to-noise ratio in dB over every byte; 99 for identical pictures, 0 for pictures of
// different sizes.
inline double psnr(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

} // namespace zentavio::test

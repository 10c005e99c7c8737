/*
 * Turns a true-colour image into 8-bit indices and a palette of 256 entries. The pixels outside
 * the keep mask are split into boxes by makeBox(), whose means become centres that k-means then
 * shifts. The fixed colours and the centres form one palette, and the last pass maps pixels to it
 * through nearest(), spreading the rounding error between pixels that are not kept. Box choice and
 * colour matching use the same 3:4:2 channel weights.
 */
#include "Quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zentavio::resgen {
namespace {

using Rgb = std::array<int, 3>;

Rgb rgbOf(QRgb p)
{
    return {qRed(p), qGreen(p), qBlue(p)};
}

struct Box {
    std::vector<Rgb> colours;
    int longest = 0; // channel with the widest range
    int range = 0;
};

// Takes over the colours and measures their spread. Reds from 100 to 150 count 50 * 3 = 150 and
// greens from 100 to 140 count 40 * 4 = 160, so green becomes the channel to split on.
Box makeBox(std::vector<Rgb> colours)
{
    Box box;
    box.colours = std::move(colours);
    for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (const Rgb& rgb : box.colours) {
            lo = std::min(lo, rgb[static_cast<std::size_t>(c)]);
            hi = std::max(hi, rgb[static_cast<std::size_t>(c)]);
        }
        // Green counts most for the eye, blue least.
        static constexpr int weight[3] = {3, 4, 2};
        const int r = (hi - lo) * weight[c];
        if (r > box.range) {
            box.range = r;
            box.longest = c;
        }
    }
    return box;
}

Rgb mean(const std::vector<Rgb>& colours)
{
    long sum[3] = {0, 0, 0};
    for (const Rgb& rgb : colours)
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += rgb[c];
    const long n = static_cast<long>(colours.size());
    // Adding half the count before dividing rounds to the nearest value instead of down.
    return {static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n), static_cast<int>((sum[2] + n / 2) / n)};
}

int distance(const Rgb& a, const Rgb& b)
{
    const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// On a tie the lowest index wins. The fixed colours come first in the final palette, so a pixel of
// exactly such a colour gets its entry even if a centre has the same value.
std::size_t nearest(const std::vector<Rgb>& palette, const Rgb& c)
{
    std::size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int d = distance(palette[i], c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

platform::IndexedImage quantize(const QImage& source, const std::vector<std::uint32_t>& fixed, const std::vector<bool>& keep)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();
    auto kept = [&](int x, int y) { return !keep.empty() && keep[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; };

    std::vector<Rgb> palette;
    for (std::uint32_t f : fixed)
        palette.push_back({static_cast<int>(f >> 16 & 0xFF), static_cast<int>(f >> 8 & 0xFF), static_cast<int>(f & 0xFF)});

    // Median cut over the pixels that are not kept flat.
    std::vector<Rgb> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!kept(x, y))
                samples.push_back(rgbOf(picture.pixel(x, y)));
    // The subtraction is unsigned, so the caller must pass fewer than 256 fixed colours.
    const std::size_t paletteRoom = 256 - palette.size();
    std::vector<Box> boxes;
    boxes.push_back(makeBox(samples));
    while (boxes.size() < paletteRoom) {
        // Split the box whose spread, weighted by its share of pixels, is largest.
        auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            // The square root keeps large flat areas from taking all the splits: 100 pixels with
            // range 30 score 300, while 10000 pixels with range 5 score 500.
            return std::sqrt(static_cast<double>(a.colours.size())) * a.range < std::sqrt(static_cast<double>(b.colours.size())) * b.range;
        });
        // A best score of zero means that no box has any spread left, so a picture with few
        // colours ends with fewer boxes.
        if (it->colours.size() < 2 || it->range == 0)
            break;
        const auto c = static_cast<std::size_t>(it->longest);
        std::vector<Rgb> colours = std::move(it->colours);
        std::sort(colours.begin(), colours.end(), [c](const Rgb& a, const Rgb& b) { return a[c] < b[c]; });
        const auto half = static_cast<std::ptrdiff_t>(colours.size() / 2);
        std::vector<Rgb> low(colours.begin(), colours.begin() + half), high(colours.begin() + half, colours.end());
        *it = makeBox(std::move(low));
        // The low half must be stored through the iterator first, since push_back() can move the
        // vector and invalidate it.
        boxes.push_back(makeBox(std::move(high)));
    }
    std::vector<Rgb> centres;
    for (const Box& box : boxes)
        centres.push_back(mean(box.colours));

    // A few rounds of k-means move the centres to where the pixels are.
    for (int round = 0; round < 6; ++round) {
        // Three channel sums and, in the fourth place, the number of samples. A centre that
        // attracts no samples keeps its colour.
        std::vector<std::array<long, 4>> sums(centres.size(), {0, 0, 0, 0});
        for (const Rgb& s : samples) {
            auto& sum = sums[nearest(centres, s)];
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += s[c];
            ++sum[3];
        }
        for (std::size_t i = 0; i < centres.size(); ++i)
            if (sums[i][3])
                for (std::size_t c = 0; c < 3; ++c)
                    centres[i][c] = static_cast<int>((sums[i][c] + sums[i][3] / 2) / sums[i][3]);
    }
    palette.insert(palette.end(), centres.begin(), centres.end());

    platform::IndexedImage out;
    out.width = w;
    out.height = h;
    out.bitsPerPixel = 8;
    for (const Rgb& c : palette)
        out.palette.push_back(static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]));
    // The black padding is added to the output alone; nearest() searches the unpadded list, so no
    // pixel refers to it.
    out.palette.resize(256, 0);
    out.indices.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);

    // Floyd-Steinberg, serpentine, with the error damped a little so that flat areas do not crawl.
    constexpr double damping = 0.85;
    // Two error rows are used in turn, chosen by the row's lowest bit. A spare column at both ends
    // takes the error pushed past the edges.
    std::vector<std::array<double, 3>> error(static_cast<std::size_t>(w + 2) * 2, {0, 0, 0});
    auto err = [&](int row, int x) -> std::array<double, 3>& { return error[static_cast<std::size_t>(row & 1) * static_cast<std::size_t>(w + 2) + static_cast<std::size_t>(x + 1)]; };
    for (int y = 0; y < h; ++y) {
        for (int x = -1; x <= w; ++x)
            err(y + 1, x) = {0, 0, 0};
        const bool forward = y % 2 == 0;
        for (int i = 0; i < w; ++i) {
            // Odd rows run from right to left, and dir mirrors the error pattern with them.
            const int x = forward ? i : w - 1 - i;
            const int dir = forward ? 1 : -1;
            const Rgb original = rgbOf(picture.pixel(x, y));
            Rgb wanted = original;
            if (!kept(x, y))
                for (std::size_t c = 0; c < 3; ++c)
                    wanted[c] = std::clamp(static_cast<int>(std::lround(original[c] + err(y, x)[c])), 0, 255);
            const std::size_t index = nearest(palette, wanted);
            out.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            // Kept pixels neither take nor pass on error, so dithering stops at the edge of a flat
            // area.
            if (kept(x, y))
                continue;
            for (std::size_t c = 0; c < 3; ++c) {
                // The error is measured from the clamped value, so it cannot build up where the
                // wanted colour lies outside 0 to 255.
                const double e = (wanted[c] - palette[index][c]) * damping;
                err(y, x + dir)[c] += e * 7 / 16;
                err(y + 1, x - dir)[c] += e * 3 / 16;
                err(y + 1, x)[c] += e * 5 / 16;
                err(y + 1, x + dir)[c] += e * 1 / 16;
            }
        }
    }
    return out;
}

} // namespace zentavio::resgen

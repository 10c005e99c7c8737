// The colour conversion is the hottest loop of playback, live view and export.

#include "video/ColorTable.h"
#include "video/PixelEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace zentavio {
namespace {

// Times the conversion of a card frame into 16-bit pixels through a lookup table, and the building
// of the 565 and 555 tables. The two conversion benchmarks run over the same synthetic frame and
// the same 565 table, so their pixels/ns rates compare directly. Frames, tables and output buffers
// are allocated before the timed loops and stay out of the figures.
constexpr int width = 384;
constexpr int height = 288;

// A scene of the kind the card sees: a sky gradient, a lit disc with hard edges, striped
// fabric and a dark floor, encoded into the card's format.
std::vector<std::uint8_t> naturalFrame()
{
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(y * width + x) * 3];
            double r = 90 + 80.0 * y / height, g = 140 + 60.0 * y / height, b = 230 - 40.0 * y / height;
            const double dx = x - 250, dy = y - 110;
            if (dx * dx + dy * dy < 60 * 60) {
                const double light = 1.0 - std::sqrt(dx * dx + dy * dy) / 90;
                // The light falls from 1 at the centre to about 1/3 at the rim, so red runs from
                // 280 down to about 113; the clamp below brings the values above 255 back into a
                // byte.
                r = 250 * light + 30, g = 200 * light + 20, b = 60 * light;
            } else if (x > 40 && x < 170 && y > 90 && y < 250) {
                // Stripes are 9 pixels wide, and the integer y / 3 shifts them one pixel left
                // every three rows, which makes them slant.
                const bool stripe = ((x + y / 3) / 9) % 2 == 0;
                r = stripe ? 200 : 40, g = stripe ? 30 : 40, b = stripe ? 50 : 160;
            } else if (y > 230) {
                r = 60 + (x % 37), g = 45 + (x % 23), b = 30;
            }
            p[0] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, r)));
            p[1] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, g)));
            p[2] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, b)));
        }
    }
    std::vector<std::uint8_t> card(width * height);
    encodeFrame(rgb.data(), width * 3, width, height, card.data());
    return card;
}

void ConvertFrame16(benchmark::State& state)
{
    const std::vector<std::uint8_t> frame = naturalFrame();
    std::vector<std::uint16_t> table(colorTableEntries);
    buildTable565(table.data());
    std::vector<std::uint16_t> out(width * height);
    for (auto _ : state) {
        convertFrame16(frame.data(), out.data(), table.data(), width, height);
        benchmark::DoNotOptimize(out.data());
        // Nothing reads the output, so this makes the compiler treat the pixels as used and keep
        // the stores.
        benchmark::ClobberMemory();
    }
    // The rate counter divides by seconds, so the pixel total is scaled by 1e9: 110592 pixels in
    // 100 microseconds show as about 1.1.
    state.counters["pixels/ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * width * height / 1e9,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(ConvertFrame16);

// The straightforward loop, for comparison in the same run: the machine's speed varies.
void plainConvert(const std::uint8_t* source, std::uint16_t* destination, const std::uint16_t* table, int groups)
{
    for (int g = 0; g < groups; ++g, source += 4, destination += 4) {
        // Four bytes share one u and one v, spread over their low bits: low bytes 6 and 5 give u =
        // 5 << 2 | 3 = 23. With the top five bits of each byte this forms a 15-bit index, at most
        // 32767.
        const unsigned u = ((source[1] & 7u) << 2) | ((source[0] >> 1) & 3u);
        const unsigned v = ((source[3] & 7u) << 2) | ((source[2] >> 1) & 3u);
        for (int k = 0; k < 4; ++k)
            destination[k] = table[(source[k] >> 3u) << 10 | v << 5 | u];
    }
}

void PlainConvertLoop(benchmark::State& state)
{
    const std::vector<std::uint8_t> frame = naturalFrame();
    std::vector<std::uint16_t> table(colorTableEntries);
    buildTable565(table.data());
    std::vector<std::uint16_t> out(width * height);
    for (auto _ : state) {
        // The frame goes through as one run of 96 * 288 = 27648 groups, which needs a width
        // divisible by 4 and rows without padding.
        plainConvert(frame.data(), out.data(), table.data(), width / 4 * height);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels/ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * width * height / 1e9,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(PlainConvertLoop);

void BuildTable565(benchmark::State& state)
{
    std::vector<std::uint16_t> table(colorTableEntries);
    for (auto _ : state) {
        buildTable565(table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BuildTable565);

void BuildTable555(benchmark::State& state)
{
    std::vector<std::uint16_t> table(colorTableEntries);
    for (auto _ : state) {
        buildTable555(table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BuildTable555);

} // namespace
} // namespace zentavio

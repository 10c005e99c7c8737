/*
 * Round-trips generated RGB pictures through encodePng and the separate ffmpeg program, by way of
 * files in a temporary folder, so that a mistake in the encoder cannot be hidden by a matching one
 * in a decoder.
 */
#include "Png.h"

#include <gtest/gtest.h>

#include <random>

#include "support/Processes.h"

namespace zentavio::flm {
namespace {

using namespace zentavio::test;

// Pictures that compress well and badly, of odd sizes, that make every filter the best for some
// rows; ffmpeg's own PNG decoder must give back every pixel.
TEST(Png, AnotherDecoderReadsBackEveryPixel)
{
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, int c)> pixel;
    };
    // The casts keep the low eight bits, so the red gradient wraps: x = 300 gives 44.
    const Case cases[] = {
        {"one pixel", 1, 1, [](std::uint32_t, std::uint32_t, int c) { return std::uint8_t(40 * c + 7); }},
        {"flat", 384, 288, [](std::uint32_t, std::uint32_t, int) { return std::uint8_t(200); }},
        {"gradients", 383, 97,
         [](std::uint32_t x, std::uint32_t y, int c) { return std::uint8_t(c == 0 ? x : c == 1 ? y * 2 : x + y); }},
        {"noise", 131, 67, [&](std::uint32_t, std::uint32_t, int) { return std::uint8_t(random()); }},
        {"stripes far apart", 2000, 40,
         [](std::uint32_t x, std::uint32_t y, int c) { return std::uint8_t(((x / 3 + y * 7) % 251) ^ c); }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three bytes a pixel with no padding between rows, the layout of ffmpeg's rgb24 raw
        // video.
        Bytes rgb(std::size_t{c.width} * c.height * 3);
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(std::size_t{y} * c.width + x) * 3 + k] = c.pixel(x, y, k);
        std::vector<std::uint8_t> png = {1, 2, 3}; // replaced, not appended to
        ASSERT_TRUE(encodePng(rgb.data(), c.width, c.height, png));
        writeBytes(dir / "p.png", Bytes(png.begin(), png.end()));
        // Every case reuses both file names; without -y ffmpeg would not replace the previous
        // p.rgb.
        const ProgramRun run = runProgram(FFMPEG_PROGRAM, {"-v", "error", "-i", dir / "p.png", "-f", "rawvideo", "-pix_fmt",
                                                    "rgb24", "-y", dir / "p.rgb"});
        ASSERT_EQ(run.status, 0) << run.err;
        // Compared as a bool, so a mismatch does not print both pictures.
        EXPECT_TRUE(readBytes(dir / "p.rgb") == rgb);
    }
}

} // namespace
} // namespace zentavio::flm

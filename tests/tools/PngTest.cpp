#include "Png.h"

#include <gtest/gtest.h>

#include <random>

#include "support/Processes.h"

namespace zentavio::flm {
namespace {

using namespace zentavio::test;

TEST(Png, ChecksumsMatchTheirStandardValues)
{
    const std::string digits = "123456789";
    const std::string word = "Wikipedia";
    EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    EXPECT_EQ(adler32(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()), 0x11E60398u);
    // Long runs reduce the sums in steps without overflowing them.
    const Bytes ones(100'000, 0xFF);
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : ones) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(ones.data(), ones.size()), b << 16 | a);
    // Checksums may be carried on piece by piece.
    EXPECT_EQ(crc32(ones.data() + 5, 95, crc32(ones.data(), 5)), crc32(ones.data(), 100));
}

// Pictures that exercise literals, short and long matches, far distances and every filter;
// ffmpeg's own PNG decoder must give back every pixel.
TEST(Png, AnotherDecoderReadsBackEveryPixel)
{
    std::mt19937 random(7);
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, int c)> pixel;
    };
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
        Bytes rgb(std::size_t{c.width} * c.height * 3);
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(std::size_t{y} * c.width + x) * 3 + k] = c.pixel(x, y, k);
        const std::vector<std::uint8_t> png = encodePng(rgb.data(), c.width, c.height);
        writeBytes(dir / "p.png", Bytes(png.begin(), png.end()));
        const ProgramRun run = runProgram(FFMPEG_PROGRAM, {"-v", "error", "-i", dir / "p.png", "-f", "rawvideo", "-pix_fmt",
                                                    "rgb24", "-y", dir / "p.rgb"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readBytes(dir / "p.rgb") == rgb);
    }
}

} // namespace
} // namespace zentavio::flm

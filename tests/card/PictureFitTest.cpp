/*
 * Runs fitCardPicture on generated pictures and compares the RGB bytes with colours worked out
 * beforehand. Each table case pairs a function that gives the source pixels with one that gives
 * the wanted output, and one loop builds, fits and compares them. The comparison is exact, so
 * pixels that may be blends are left out of it.
 */
#include "card/PictureFit.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zentavio {
namespace {

using Colour = std::array<int, 3>;

std::uint32_t argb(Colour c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
           static_cast<std::uint32_t>(c[2]);
}

Colour patterned(int x, int y)
{
    // The mask keeps each channel in a byte: (100, 50) gives 850 & 0xFF = 82, then 86 and 38.
    // Neighbouring pixels differ, so a crop that is one row or column off shows up.
    return {(x * 7 + y * 3) & 0xFF, (x ^ y) & 0xFF, (y * 11) & 0xFF};
}

TEST(PictureFit, ScalesToCoverTheCardPictureAndKeepsTheCentre)
{
    constexpr Colour red = {200, 0, 0};
    constexpr Colour blue = {0, 0, 200};
    constexpr Colour green = {0, 200, 0};
    struct Case {
        const char* name;
        int width, height;
        std::function<Colour(int x, int y)> source;
        // The colour an output pixel must have, or nothing where it may be a blend.
        std::function<std::optional<Colour>(int x, int y)> expected;
    };
    // Crop offsets are half the surplus: (768 - 384) / 2 = 192 columns and (576 - 288) / 2 = 144
    // rows. In the chequered case each 2 x 2 block holds two pixels of either colour, which
    // average to 100 in all channels. The 1024 x 576 picture halves to 512 x 288 and loses 64
    // columns a side, which are the 128 red source columns.
    const Case cases[] = {
        {"the card's own size is copied", 384, 288, patterned, [](int x, int y) { return patterned(x, y); }},
        {"too wide: the centre columns", 768, 288, patterned, [](int x, int y) { return patterned(x + 192, y); }},
        {"too tall: the centre rows", 384, 576, patterned, [](int x, int y) { return patterned(x, y + 144); }},
        {"twice the size: pixels averaged", 768, 576,
         [](int x, int y) { return (x + y) % 2 ? Colour{200, 100, 0} : Colour{0, 100, 200}; },
         [](int, int) { return Colour{100, 100, 100}; }},
        {"half the size: neighbours interpolated", 192, 144,
         [&](int x, int) { return x < 96 ? red : blue; },
         [&](int x, int) -> std::optional<Colour> {
             // The source edge at column 96 doubles to 192, so just columns 191 and 192 may mix
             // both colours.
             if (x < 191)
                 return red;
             if (x > 192)
                 return blue;
             return std::nullopt;
         }},
        {"wide screen: scaled to the height, sides cut away", 1024, 576,
         [&](int x, int) { return x < 128 || x >= 896 ? red : green; }, [&](int, int) { return green; }},
        {"a single pixel fills all", 1, 1, [](int, int) { return Colour{10, 20, 30}; },
         [](int, int) { return Colour{10, 20, 30}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                pixels.push_back(argb(c.source(x, y)));
        std::vector<std::uint8_t> rgb(cardPictureBytes);
        fitCardPicture(pixels.data(), c.width, c.height, CardPicture(rgb.data(), cardPictureBytes));

        int wrong = 0;
        for (int y = 0; y < cardPictureHeight; ++y)
            for (int x = 0; x < cardPictureWidth; ++x) {
                const std::optional<Colour> want = c.expected(x, y);
                const std::uint8_t* got = &rgb[(static_cast<std::size_t>(y) * cardPictureWidth + x) * 3];
                // The counter rises for each mismatch, but only the first three are printed, so a
                // wholly wrong picture does not flood the log.
                if (want && Colour{got[0], got[1], got[2]} != *want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << int{got[0]} << " " << int{got[1]}
                                  << " " << int{got[2]};
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PictureFit, EmptyPictureGivesBlack)
{
    // Filled with a non-zero value so that black must have been written, not merely left there.
    std::vector<std::uint8_t> rgb(cardPictureBytes, 0x77);
    fitCardPicture(nullptr, 0, 0, CardPicture(rgb.data(), cardPictureBytes));
    EXPECT_EQ(rgb, std::vector<std::uint8_t>(cardPictureBytes, 0));
}

} // namespace
} // namespace zentavio

#include "video/MediaInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/TestFiles.h"

namespace zentavio {
namespace {

using test::Bytes;

struct Colour {
    int red, green, blue;
};

// One picture of a plain colour from the libraries' test sources, in the given pixel format.
std::unique_ptr<MediaInput> plainPicture(int width, int height, const char* format, Colour& colour)
{
    colour = {0x30, 0x80, 0xC0};
    std::string error;
    auto input = MediaInput::open("lavfi:color=c=0x3080C0:size=" + std::to_string(width) + "x" + std::to_string(height) +
                                      ",format=" + format,
                                  error);
    EXPECT_NE(input, nullptr) << error;
    if (input) {
        EXPECT_EQ(input->read(), MediaInput::Read::picture) << input->problem();
    }
    return input;
}

// The scaler writes whole vectors, past the end of a row whose width is not a multiple of 16
// pixels, and converts two rows at a time where it can: every fitted width from 1 to 400, each
// with an odd and an even height, from pictures of odd sizes in the formats decoders give. The
// rows hold the colour (within the rounding of the samples between), and nothing after the last
// row is touched. (Run under valgrind as well: it sees into the libraries' assembly.)
TEST(MediaInputFit, WritesTheRowsItIsGivenAndNothingBeyond)
{
    constexpr std::size_t guard = 256;
    constexpr std::uint8_t untouched = 0xA5;
    const int oddHeights[] = {1, 3, 7, 17, 61, 99, 143, 287, 289, 401};
    const int evenHeights[] = {2, 4, 8, 16, 62, 100, 144, 286, 288, 402, 6};
    struct Source {
        int width, height;
        const char* format;
    };
    const Source sources[] = {{97, 61, "yuv420p"}, {640, 361, "rgb24"}, {33, 479, "yuv444p"}, {401, 3, "yuv422p"}};
    for (const Source& s : sources) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " " << s.format);
        Colour colour{};
        const std::unique_ptr<MediaInput> input = plainPicture(s.width, s.height, s.format, colour);
        ASSERT_NE(input, nullptr);
        for (int k = 0; k < 800; ++k) {
            const int width = k / 2 + 1;
            const auto w = static_cast<std::size_t>(width);
            const int height = k % 2 ? evenHeights[w % std::size(evenHeights)] : oddHeights[w % std::size(oddHeights)];
            SCOPED_TRACE(testing::Message() << "fitted into " << width << "x" << height);
            const std::size_t bytes = std::size_t(width) * height * 3;
            Bytes rgb(bytes + guard, untouched);
            ASSERT_TRUE(input->fit(width, height, rgb.data(), long{width} * 3)) << input->problem();
            const auto beyond = std::find_if(rgb.begin() + static_cast<long>(bytes), rgb.end(),
                                             [](std::uint8_t b) { return b != untouched; });
            ASSERT_EQ(beyond, rgb.end()) << "written " << beyond - rgb.begin() - static_cast<long>(bytes)
                                         << " bytes after the picture";
            for (std::size_t at = 0; at < bytes; at += 3) {
                const bool near = std::abs(rgb[at] - colour.red) <= 8 && std::abs(rgb[at + 1] - colour.green) <= 8 &&
                                  std::abs(rgb[at + 2] - colour.blue) <= 8;
                ASSERT_TRUE(near) << "pixel " << at / 3 << ": " << int{rgb[at]} << "," << int{rgb[at + 1]} << ","
                                  << int{rgb[at + 2]};
            }
        }
    }
}

// Rows further apart than a picture's row keep what lies between them.
TEST(MediaInputFit, LeavesTheGapsBetweenRowsAlone)
{
    Colour colour{};
    const std::unique_ptr<MediaInput> input = plainPicture(64, 48, "yuv420p", colour);
    ASSERT_NE(input, nullptr);
    const int width = 216, height = 4;
    const long stride = width * 3 + 7;
    Bytes rgb(static_cast<std::size_t>(stride) * height, 0xA5);
    ASSERT_TRUE(input->fit(width, height, rgb.data(), stride));
    for (int y = 0; y < height; ++y)
        for (long x = width * 3; x < stride; ++x)
            ASSERT_EQ(rgb[static_cast<std::size_t>(y * stride + x)], 0xA5) << "row " << y << " byte " << x;
}

} // namespace
} // namespace zentavio

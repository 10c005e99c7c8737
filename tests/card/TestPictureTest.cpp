/*
 * Draws pairs of successive frames with TestPicture and checks that the upper and the lower part
 * both change, and that the same frame number gives the same bytes again.
 */
#include "card/TestPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zentavio {
namespace {

std::vector<std::uint8_t> pictureOf(std::uint64_t frame)
{
    std::vector<std::uint8_t> rgb(cardPictureBytes);
    TestPicture().picture(frame, CardPicture(rgb.data(), cardPictureBytes));
    return rgb;
}

// Compares the rows from top up to, but not including, bottom.
bool rowsDiffer(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int top, int bottom)
{
    const std::size_t row = std::size_t{cardPictureWidth} * 3;
    return !std::equal(a.begin() + top * row, a.begin() + bottom * row, b.begin() + top * row);
}

// The disc moves over the bars and the clock counts below them, from every frame to the next.
TEST(TestPicture, EveryFrameMovesAndShowsItsTime)
{
    // At 25 frames a second, 24 and 1499 are the last frames before a full second and a full
    // minute, and 90000 is one hour.
    for (std::uint64_t frame : {0ull, 1ull, 24ull, 1499ull, 90000ull}) {
        SCOPED_TRACE(frame);
        const auto now = pictureOf(frame);
        const auto next = pictureOf(frame + 1);
        EXPECT_TRUE(rowsDiffer(now, next, 0, 200)) << "the disc stood still";
        EXPECT_TRUE(rowsDiffer(now, next, 200, cardPictureHeight)) << "the clock stood still";
        EXPECT_EQ(pictureOf(frame), now);
    }
}

} // namespace
} // namespace zentavio

/*
 * Feeds generated bitmap and Y4M files to the card's file sources and checks the pictures they
 * deliver. A source is asked by the card's frame number, so the video tests compare that number
 * with the video frame due at that moment. Sample pixels are compared with a tolerance, because
 * scaling and colour conversion may shift values slightly. The last test goes through openCard
 * instead and looks for the reason in the error text.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/kernel/ImageFile.h"
#include "card/CardChoice.h"
#include "card/StillPicture.h"
#include "card/VideoFile.h"
#include "support/TestFiles.h"
#include "video/Y4m.h"

namespace zentavio {
namespace {

using test::Bytes;

struct Colour {
    int r, g, b;
};

Colour at(const std::vector<std::uint8_t>& picture, int x, int y)
{
    // Rows follow each other without padding, three bytes a pixel: with 384 columns, (20, 150)
    // starts at (150 * 384 + 20) * 3 = 172860. The point must lie inside the picture, as nothing
    // here checks it.
    const std::size_t i = (static_cast<std::size_t>(y) * cardPictureWidth + static_cast<std::size_t>(x)) * 3;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

void expectNear(Colour actual, Colour expected, int tolerance, const char* where)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

std::vector<std::uint8_t> pictureOf(CardSource& source, std::uint64_t frame)
{
    std::vector<std::uint8_t> rgb(cardPictureBytes);
    source.picture(frame, CardPicture(rgb.data(), cardPictureBytes));
    return rgb;
}

// A Y4M file of flat frames, one colour each.
std::string writeVideo(const test::TempDir& dir, const std::vector<Colour>& frames, std::uint32_t rate)
{
    Y4mFormat format;
    format.width = 64;
    format.height = 48;
    format.rateNumerator = rate;
    format.rateDenominator = 1;
    format.chroma = Y4mChroma::c444;
    Y4mWriter writer(format);
    std::string header = writer.streamHeader();
    Bytes out(header.begin(), header.end());
    for (const Colour& c : frames) {
        std::vector<std::uint8_t> rgb;
        for (int i = 0; i < 64 * 48; ++i)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)});
        writer.encodeFrame(rgb.data(), out);
    }
    // The name is fixed, so a second video in the same directory would share this path.
    const std::string path = dir / "clip.y4m";
    test::writeBytes(path, out);
    return path;
}

TEST(FileSources, StillBitmapFillsTheCardPicture)
{
    test::TempDir dir;
    platform::Image image;
    image.width = 192;
    image.height = 144;
    // The bitmap is half the card's size each way, so its colour edge at column 96 lands at column
    // 192. The samples at columns 20 and 360 stay well clear of any blending there.
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 192; ++x)
            image.pixels.push_back(x < 96 ? 0xFFC04020u : 0xFF2040C0u);
    test::writeBytes(dir / "still.bmp", platform::encodeBmp24(image));
    std::string error;
    auto still = StillPicture::open(dir / "still.bmp", error);
    ASSERT_NE(still, nullptr) << error;
    EXPECT_TRUE(still->still());
    const auto rgb = pictureOf(*still, 7);
    expectNear(at(rgb, 20, 150), {0xC0, 0x40, 0x20}, 2, "left half");
    expectNear(at(rgb, 360, 150), {0x20, 0x40, 0xC0}, 2, "right half");
}

TEST(FileSources, VideoPlaysAtItsRateAndLoops)
{
    test::TempDir dir;
    const std::vector<Colour> colours = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
    std::string error;
    auto video = VideoFile::open(writeVideo(dir, colours, 25), error);
    ASSERT_NE(video, nullptr) << error;
    // Frames 3 and 4 run past the three pictures and wrap to 0 and 1. The step back from 4 to 2
    // and then 0 shows that a source must also answer for earlier frames, not just the next one.
    for (std::uint64_t frame : {0u, 1u, 2u, 3u, 4u, 2u, 0u}) {
        const Colour expected = colours[frame % 3];
        expectNear(at(pictureOf(*video, frame), 192, 144), expected, 6, "frame");
    }
}

TEST(FileSources, SlowerVideoHoldsEachFrameLonger)
{
    test::TempDir dir;
    const std::vector<Colour> colours = {{200, 40, 40}, {40, 200, 40}};
    std::string error;
    // At 5 frames a second against the card's 25, each video frame lasts five card frames: 0 to 4
    // show the first, 5 to 9 the second, and 10 starts again.
    auto video = VideoFile::open(writeVideo(dir, colours, 5), error);
    ASSERT_NE(video, nullptr) << error;
    expectNear(at(pictureOf(*video, 4), 10, 10), colours[0], 6, "card frame 4 is still video frame 0");
    expectNear(at(pictureOf(*video, 5), 10, 10), colours[1], 6, "card frame 5 is video frame 1");
    expectNear(at(pictureOf(*video, 10), 10, 10), colours[0], 6, "and then it loops");
}

TEST(FileSources, FilesThatAreNoSourceSayWhy)
{
    test::TempDir dir;
    test::writeBytes(dir / "notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
    // The signature is right but the file stops after four bytes, so recognising the type is not
    // enough.
    test::writeBytes(dir / "broken.bmp", Bytes{'B', 'M', 0, 0});
    // A stream header for 8 x 8 pictures with no frame after it: there is nothing to show or loop
    // over.
    test::writeBytes(dir / "empty.y4m", Bytes{'Y', 'U', 'V', '4', 'M', 'P', 'E', 'G', '2', ' ', 'W', '8', ' ', 'H', '8', '\n'});
    struct Case {
        std::string path;
        std::string mentioned;
    };
    const Case cases[] = {
        {dir / "notes.txt", "not a picture or video that can be read"},
        {dir / "broken.bmp", "no bitmap picture"},
        {dir / "empty.y4m", "empty.y4m"},
        {dir / "missing.bmp", "No such file or directory"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the previous file cannot satisfy the search.
        std::string error;
        EXPECT_EQ(openCard({CardOptions::Kind::simulated, c.path}, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

} // namespace
} // namespace zentavio

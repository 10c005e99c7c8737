/*
 * Checks the way between RGB pictures and YUV4MPEG2 streams: the colour formulas, the reader, the
 * writer, and the encoding of planes into card bytes. Stream tests build a whole stream in memory,
 * save it through ReaderFixture and open the fixture's reader on that file, which must succeed
 * before frames are read. Frames then come out in order, as RGB through readFrame or as raw
 * samples through readPlanes. The last test runs two readers over one file to compare both ways to
 * card bytes.
 */
#include "video/Y4m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "video/PixelEncoder.h"

#include "support/TestFiles.h"

namespace zentavio {
namespace {

using namespace test;

Bytes text(const std::string& s)
{
    // Goes by the string's length, so zero bytes among a stream's samples are kept.
    return Bytes(s.begin(), s.end());
}

TEST(Y4mColour, BlackWhiteAndGreyArePinned)
{
    struct Case {
        int r, g, b;
        int y, u, v;
    };
    // Limited range puts black at Y 16 and white at 235, with 128 as neutral chroma. For pure red,
    // Y is 16 + 65.481 = 81.48, pinned as 81, and U is 128 - 37.797 = 90.2, pinned as 90.
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},       {255, 255, 255, 235, 128, 128}, {128, 128, 128, 126, 128, 128},
        {255, 0, 0, 81, 90, 240},      {0, 255, 0, 145, 54, 34},       {0, 0, 255, 41, 240, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const Yuv yuv = yuvFromRgb(c.r, c.g, c.b);
        EXPECT_EQ(yuv.y, c.y);
        EXPECT_EQ(yuv.u, c.u);
        EXPECT_EQ(yuv.v, c.v);
    }
    const Rgb black = rgbFromYuv(16, 128, 128);
    const Rgb white = rgbFromYuv(235, 128, 128);
    EXPECT_EQ(black.red + black.green + black.blue, 0);
    EXPECT_EQ(white.red & white.green & white.blue, 255);
    // Below black and above white clamp.
    EXPECT_EQ(rgbFromYuv(0, 128, 128).green, 0);
    EXPECT_EQ(rgbFromYuv(255, 128, 128).green, 255);
}

// Every colour of a grid against the BT.601 formula, and back.
TEST(Y4mColour, ConversionsFollowBt601LimitedRange)
{
    // Steps of 5 reach both ends of the range, since 255 is 5 * 51.
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 5) {
                const Yuv yuv = yuvFromRgb(r, g, b);
                const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
                const double u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
                const double v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
                // Rounding to the nearest integer accounts for 0.5; the other 0.01 leaves room for
                // small differences in the arithmetic.
                ASSERT_LE(std::abs(yuv.y - y), 0.51) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(yuv.u - u), 0.51) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(yuv.v - v), 0.51) << r << "," << g << "," << b;
                const Rgb back = rgbFromYuv(yuv.y, yuv.u, yuv.v);
                // The bound is on the sum of the three errors, because Y, U and V were each
                // rounded before the way back.
                ASSERT_LE(std::abs(back.red - r) + std::abs(back.green - g) + std::abs(back.blue - b), 7)
                    << r << "," << g << "," << b;
            }
        }
    }
}

struct ReaderFixture : ::testing::Test {
    // Writes to the same name each time and returns what open reports. Tests call it repeatedly on
    // one reader, so open must replace whatever the reader kept from the stream before. The file
    // stays in place, so another reader can open it too.
    Y4mStatus openBytes(const Bytes& bytes)
    {
        writeBytes(dir / "v.y4m", bytes);
        return reader.open(dir / "v.y4m");
    }
    // Declared before reader and so destroyed after it: the directory object outlives the reader
    // that was opened on a file inside it.
    TempDir dir;
    Y4mReader reader;
};

TEST_F(ReaderFixture, HeaderTagsAreReadInAnyOrder)
{
    struct Case {
        const char* header;
        int width, height;
        std::uint32_t rateN, rateD;
        Y4mChroma chroma;
        char interlacing;
    };
    const Case cases[] = {
        {"YUV4MPEG2 W384 H288 F25:1 Ip A1:1 C420jpeg XYSCSS=420JPEG", 384, 288, 25, 1, Y4mChroma::c420jpeg, 'p'},
        {"YUV4MPEG2 C444 H5 W7 F30000:1001 It", 7, 5, 30000, 1001, Y4mChroma::c444, 't'},
        {"YUV4MPEG2 W8 H8", 8, 8, 0, 0, Y4mChroma::c420jpeg, 'p'},
        {"YUV4MPEG2 W8 H8 Cmono Xanything=at-all", 8, 8, 0, 0, Y4mChroma::mono, 'p'},
        {"YUV4MPEG2 W8  H8 C422 Im", 8, 8, 0, 0, Y4mChroma::c422, 'm'},
        {"YUV4MPEG2 W8 H8 C420paldv", 8, 8, 0, 0, Y4mChroma::c420paldv, 'p'},
        {"YUV4MPEG2 W8 H8 C420mpeg2", 8, 8, 0, 0, Y4mChroma::c420mpeg2, 'p'},
        {"YUV4MPEG2 W8 H8 C420", 8, 8, 0, 0, Y4mChroma::c420, 'p'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ASSERT_EQ(openBytes(text(std::string(c.header) + "\n")), Y4mStatus::ok) << reader.problem();
        EXPECT_EQ(reader.format().width, c.width);
        EXPECT_EQ(reader.format().height, c.height);
        EXPECT_EQ(reader.format().rateNumerator, c.rateN);
        EXPECT_EQ(reader.format().rateDenominator, c.rateD);
        EXPECT_EQ(reader.format().chroma, c.chroma);
        EXPECT_EQ(reader.format().interlacing, c.interlacing);
        // No FRAME line follows the header, so the first read must report a clean end, not a
        // truncation.
        std::vector<std::uint8_t> rgb;
        EXPECT_EQ(reader.readFrame(rgb), Y4mStatus::endOfStream);
    }
}

TEST_F(ReaderFixture, HostileHeadersAreRefused)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Y4mStatus status;
    };
    // Malformed text is badHeader, a readable size past the reader's bounds is tooLarge, and a
    // known kind of layout that it does not decode is unsupported. A width with too many digits
    // counts as malformed, and so does a rate of 4294967296, one more than 32 bits hold. The line
    // of over 10,000 characters does end, yet is refused.
    const Case cases[] = {
        {"empty", {}, Y4mStatus::badHeader},
        {"other magic", text("YUV4MPEG3 W8 H8\n"), Y4mStatus::badHeader},
        {"magic run on", text("YUV4MPEG2X W8 H8\n"), Y4mStatus::badHeader},
        {"no line end", text("YUV4MPEG2 W8 H8"), Y4mStatus::badHeader},
        {"line without end", text("YUV4MPEG2 W8 H8 X" + std::string(10'000, 'x') + "\n"), Y4mStatus::badHeader},
        {"no height", text("YUV4MPEG2 W8\n"), Y4mStatus::badHeader},
        {"width 0", text("YUV4MPEG2 W0 H8\n"), Y4mStatus::badHeader},
        {"width not a number", text("YUV4MPEG2 W8a H8\n"), Y4mStatus::badHeader},
        {"negative width", text("YUV4MPEG2 W-8 H8\n"), Y4mStatus::badHeader},
        {"width beyond any number", text("YUV4MPEG2 W99999999999999999999999 H8\n"), Y4mStatus::badHeader},
        {"width beyond the bound", text("YUV4MPEG2 W40000 H8\n"), Y4mStatus::tooLarge},
        {"frame beyond the bound", text("YUV4MPEG2 W32768 H32768\n"), Y4mStatus::tooLarge},
        {"bad rate", text("YUV4MPEG2 W8 H8 F25\n"), Y4mStatus::badHeader},
        {"rate beyond 32 bits", text("YUV4MPEG2 W8 H8 F4294967296:1\n"), Y4mStatus::badHeader},
        {"bad interlacing", text("YUV4MPEG2 W8 H8 Ix\n"), Y4mStatus::badHeader},
        {"10-bit samples", text("YUV4MPEG2 W8 H8 C420p10\n"), Y4mStatus::unsupported},
        {"alpha plane", text("YUV4MPEG2 W8 H8 C444alpha\n"), Y4mStatus::unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openBytes(c.bytes), c.status) << c.name;
}

TEST_F(ReaderFixture, FramesEndCleanlyOrAreRefused)
{
    const std::string header = "YUV4MPEG2 W4 H2 C444\n";
    const std::string planes(24, '\x80');
    struct Case {
        const char* name;
        std::string stream;
        std::vector<Y4mStatus> frames;
    };
    // The last member lists the results of successive readFrame calls. A stream that stops exactly
    // between frames gives endOfStream; one that stops inside the FRAME word or the 24 plane bytes
    // (4 x 2 pixels, three full planes) gives truncated. A FRAME line that runs on for 10,000
    // characters is badFrame, although the stream stops there too.
    const Case cases[] = {
        {"two frames", header + "FRAME\n" + planes + "FRAME\n" + planes, {Y4mStatus::ok, Y4mStatus::ok, Y4mStatus::endOfStream}},
        {"frame parameters", header + "FRAME Ixyz Xa=b\n" + planes, {Y4mStatus::ok, Y4mStatus::endOfStream}},
        {"cut inside the planes", header + "FRAME\n" + planes.substr(0, 10), {Y4mStatus::truncated}},
        {"cut inside the FRAME line", header + "FRAME\n" + planes + "FRA", {Y4mStatus::ok, Y4mStatus::truncated}},
        {"other frame word", header + "FRAMEX\n" + planes, {Y4mStatus::badFrame}},
        {"FRAME line without end", header + "FRAME " + std::string(10'000, 'x'), {Y4mStatus::badFrame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openBytes(text(c.stream)), Y4mStatus::ok);
        std::vector<std::uint8_t> rgb;
        for (Y4mStatus expected : c.frames)
            EXPECT_EQ(reader.readFrame(rgb), expected);
    }
}

TEST_F(ReaderFixture, AHugeFrameOverAShortStreamTakesNoMoreMemoryThanTheStreamHas)
{
    // The header promises 25000 * 25000 * 3 / 2 = 937,500,000 bytes a frame and is still accepted,
    // but only 5000 follow. readPlanes therefore has to grow its buffer as data arrives instead of
    // sizing it from the header; the 1 MiB limit below checks that.
    ASSERT_EQ(openBytes(text("YUV4MPEG2 W25000 H25000 C420jpeg\nFRAME\n" + std::string(5000, 'y'))), Y4mStatus::ok);
    std::vector<std::uint8_t> planes;
    EXPECT_EQ(reader.readPlanes(planes), Y4mStatus::truncated);
    EXPECT_LE(planes.size(), std::size_t{1} << 20);
}

TEST_F(ReaderFixture, RewindGoesBackToTheFirstFrame)
{
    std::string stream = "YUV4MPEG2 W2 H2 Cmono\n";
    // Three flat frames with Y 16, 128 and 235. In mono the first decodes to 0 and the last to
    // 255, which tells the ends of the stream apart.
    for (char c : {'\x10', '\x80', '\xEB'})
        stream += "FRAME\n" + std::string(4, c);
    ASSERT_EQ(openBytes(text(stream)), Y4mStatus::ok);
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.readFrame(first), Y4mStatus::ok);
    EXPECT_EQ(first[0], 0);
    ASSERT_EQ(reader.readFrame(rgb), Y4mStatus::ok);
    ASSERT_EQ(reader.readFrame(rgb), Y4mStatus::ok);
    EXPECT_EQ(rgb[0], 255);
    ASSERT_EQ(reader.readFrame(rgb), Y4mStatus::endOfStream);
    // The end has already been reported here, so rewind must undo that state as well as move back.
    ASSERT_EQ(reader.rewind(), Y4mStatus::ok);
    ASSERT_EQ(reader.readFrame(rgb), Y4mStatus::ok);
    EXPECT_EQ(rgb, first);
}

// A picture of odd size with a colour gradient, written and read in every layout.
TEST_F(ReaderFixture, WriterAndReaderAgreeInEveryLayout)
{
    const int width = 7;
    const int height = 5;
    Bytes rgb(width * height * 3);
    for (int i = 0; i < width * height; ++i) {
        // The gradient stays within a byte: red runs from 40 to 210, green from 200 down to 98 and
        // blue from 90 to 210. Blue steps by 20 from column to column, so sharing chroma between
        // neighbours costs more than rounding does.
        rgb[3 * i] = static_cast<std::uint8_t>(40 + i * 5);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(200 - i * 3);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(90 + (i % 7) * 20);
    }
    struct Case {
        Y4mChroma chroma;
        std::uint64_t planeBytes;
        int tolerance; // per component after the round trip
    };
    // Odd sizes round the chroma planes up: 7 x 5 has 4 x 3 samples per plane in 4:2:0, so 35 + 2
    // * 12 = 59 bytes. 4:4:4 loses only rounding, the subsampled layouts also mix neighbours, and
    // mono drops colour altogether, so its limit of 255 lets any byte pass.
    const Case cases[] = {
        {Y4mChroma::c444, 35 * 3, 3},
        {Y4mChroma::c422, 35 + 2 * 4 * 5, 40},
        {Y4mChroma::c420jpeg, 35 + 2 * 4 * 3, 40},
        {Y4mChroma::c420mpeg2, 35 + 2 * 4 * 3, 40},
        {Y4mChroma::mono, 35, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(y4mChromaTag(c.chroma));
        Y4mFormat format;
        format.width = width;
        format.height = height;
        format.rateNumerator = 25;
        format.rateDenominator = 2;
        format.chroma = c.chroma;
        const Y4mWriter writer(format);
        EXPECT_EQ(format.frameBytes(), c.planeBytes);
        std::string stream = writer.streamHeader();
        std::vector<std::uint8_t> frame;
        writer.encodeFrame(rgb.data(), frame);
        // The 6 bytes are the FRAME word and its line end; the planes start right after them.
        EXPECT_EQ(frame.size(), 6 + c.planeBytes);
        stream.append(frame.begin(), frame.end());
        ASSERT_EQ(openBytes(text(stream)), Y4mStatus::ok);
        EXPECT_EQ(reader.format().width, width);
        EXPECT_EQ(reader.format().rateNumerator, 25u);
        EXPECT_EQ(reader.format().rateDenominator, 2u);
        EXPECT_EQ(reader.format().chroma, c.chroma);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(reader.readFrame(back), Y4mStatus::ok);
        ASSERT_EQ(back.size(), rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            ASSERT_LE(std::abs(back[i] - rgb[i]), c.tolerance) << "byte " << i;
        // The luma plane is exact in every layout.
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(frame[6 + i], lumaOfRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
    }
}

TEST(Y4mWriter, SubsampledPlanesAverageTheirBlock)
{
    Y4mFormat format;
    format.width = 3;
    format.height = 1;
    format.chroma = Y4mChroma::c420jpeg;
    // Two pixels share the first sample; the third is alone at the odd edge.
    const Bytes rgb = {255, 0, 0, 0, 0, 255, 0, 255, 0};
    std::vector<std::uint8_t> frame;
    Y4mWriter(format).encodeFrame(rgb.data(), frame);
    ASSERT_EQ(frame.size(), 6u + 3 + 2 + 2);
    // The fine values of red and blue are added and reduced once, for 2 pixels rather than 4, as
    // the picture has a single row. After the 6 bytes of the FRAME line, luma is at 6 to 8, U at 9
    // and 10, and V at 11 and 12.
    const std::uint32_t u = fineUOfRgb(255, 0, 0) + fineUOfRgb(0, 0, 255);
    EXPECT_EQ(frame[9], chromaOfFineSum(u, 2));
    EXPECT_EQ(frame[10], yuvFromRgb(0, 255, 0).u);
    EXPECT_EQ(frame[12], yuvFromRgb(0, 255, 0).v);
}

// Video goes straight from its planes to card bytes; they must be the bytes of the way through
// RGB pictures, for every layout, for a window at odd and even places, and for samples at their
// extremes, where the colours are clamped.
TEST_F(ReaderFixture, CardBytesStraightFromThePlanesAreThoseOfTheRgbPicture)
{
    std::mt19937 random(5);
    struct Case {
        const char* tag;
        int width, height;
        int left, top, cardWidth, cardHeight;
    };
    // Each window must lie inside its picture, and its width is a multiple of 4, the pixels in a
    // group. In the 37 x 23 case, left 3 and width 32 end at column 35.
    const Case cases[] = {
        {"420jpeg", 384, 288, 0, 0, 384, 288}, {"420jpeg", 37, 23, 3, 1, 32, 21}, {"420mpeg2", 50, 9, 2, 0, 40, 9},
        {"422", 41, 6, 1, 2, 36, 3},           {"422", 40, 6, 2, 1, 36, 4},       {"444", 17, 5, 1, 1, 16, 4},
        {"mono", 12, 3, 0, 0, 8, 3},
        // Rows of more than one vector of groups, with the groups of their ends after it: a first
        // and a last row without the row that shares their colour samples, samples of each pixel
        // laid out from an odd left edge, and planes of full width.
        {"420jpeg", 140, 7, 2, 1, 136, 4},     {"420jpeg", 263, 5, 3, 1, 256, 3}, {"422", 301, 3, 1, 0, 296, 3},
        {"444", 300, 4, 2, 0, 296, 4},         {"mono", 130, 2, 1, 0, 128, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::string stream = "YUV4MPEG2 W" + std::to_string(c.width) + " H" + std::to_string(c.height) + " C" + c.tag + "\n";
        Y4mFormat format;
        format.width = c.width;
        format.height = c.height;
        // This format is used only for frameBytes. 420mpeg2 falls through to c420jpeg, which works
        // because both have planes of the same size; the readers take the real layout from the
        // stream's tag.
        format.chroma = std::string(c.tag) == "mono"  ? Y4mChroma::mono
                        : std::string(c.tag) == "444" ? Y4mChroma::c444
                        : std::string(c.tag) == "422" ? Y4mChroma::c422
                                                      : Y4mChroma::c420jpeg;
        // Noise, then samples only at their ends and middle.
        const std::uint8_t extremes[] = {0, 16, 128, 235, 240, 255};
        // The first frame keeps the low byte of each random number. The second picks among the six
        // extremes, so the modulus must match their count.
        for (int frame = 0; frame < 2; ++frame) {
            stream += "FRAME\n";
            for (std::uint64_t i = 0; i < format.frameBytes(); ++i)
                stream += static_cast<char>(frame == 0 ? random() : extremes[random() % 6]);
        }
        ASSERT_EQ(openBytes(text(stream)), Y4mStatus::ok);
        // Reading a frame moves its reader on, so a second reader with its own position is needed
        // to get the same frame as planes.
        Y4mReader planesReader;
        ASSERT_EQ(planesReader.open(dir / "v.y4m"), Y4mStatus::ok);
        for (int frame = 0; frame < 2; ++frame) {
            std::vector<std::uint8_t> rgb;
            std::vector<std::uint8_t> planes;
            ASSERT_EQ(reader.readFrame(rgb), Y4mStatus::ok);
            ASSERT_EQ(planesReader.readPlanes(planes), Y4mStatus::ok);
            Bytes throughRgb(std::size_t(c.cardWidth) * c.cardHeight);
            Bytes straight(throughRgb.size());
            // The window starts (top * width + left) * 3 bytes into the picture: (1 * 37 + 3) * 3
            // = 120 for the second case. The stride remains that of the full picture, while the
            // card buffer has one byte per window pixel.
            encodeFrame(rgb.data() + (std::size_t(c.top) * c.width + c.left) * 3, long{c.width} * 3, c.cardWidth,
                        c.cardHeight, throughRgb.data());
            // The planes go in whole, with the window given as left and top, because an odd left
            // edge can fall between two pixels that share a chroma sample.
            encodeYuvFrame(planesReader.format().planesOf(planes.data()), c.left, c.top, c.cardWidth, c.cardHeight,
                           straight.data());
            EXPECT_TRUE(straight == throughRgb) << "frame " << frame;
        }
    }
}

} // namespace
} // namespace zentavio

/*
 * Runs the simulated capture card against the real CaptureCard code, and in one test against its
 * bare ports. A source draws RGB pictures, the card hands them out as encoded bytes, and the tests
 * compare those bytes directly or decode them to 5-6-5 colours first. Time comes from a virtual
 * clock that the fixture installs, so frame periods can be compared exactly instead of within a
 * tolerance.
 */
#include "card/SimulatedCard.h"

#include "platform/kernel/Clock.h"
#include "card/TestPicture.h"
#include "video/CaptureCard.h"
#include "video/ColorTable.h"
#include "video/PixelEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentavio {
namespace {

using Picture = std::vector<std::uint8_t>;

// The same picture in every frame, made by a function of the pixel's place.
class StillSource : public CardSource {
public:
    explicit StillSource(std::function<std::array<std::uint8_t, 3>(int x, int y)> colourAt)
        : colourAt_(std::move(colourAt))
    {
    }
    void picture(std::uint64_t, CardPicture rgb) override
    {
        for (int y = 0; y < cardPictureHeight; ++y)
            for (int x = 0; x < cardPictureWidth; ++x) {
                const auto c = colourAt_(x, y);
                // Pixels lie row by row, three bytes each: with lines of 384 pixels, (2, 1) starts
                // at byte (384 + 2) * 3 = 1158.
                std::copy(c.begin(), c.end(), rgb.data() + (y * cardPictureWidth + x) * 3);
            }
    }
    bool still() const override { return true; }

private:
    std::function<std::array<std::uint8_t, 3>(int x, int y)> colourAt_;
};

// Counts the status reads of the card behind it.
class CountingPorts : public PortIo {
public:
    explicit CountingPorts(PortIo& inner)
        : inner_(inner)
    {
    }
    std::uint8_t inByte(std::uint16_t port) override
    {
        // The comparison adds 1 for the status port and 0 for any other.
        statusReads += port == cardStatusPort;
        return inner_.inByte(port);
    }
    std::uint16_t inWord(std::uint16_t port) override { return inner_.inWord(port); }
    void outByte(std::uint16_t port, std::uint8_t value) override { inner_.outByte(port, value); }
    void outWord(std::uint16_t port, std::uint16_t value) override { inner_.outWord(port, value); }
    void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) override
    {
        inner_.inWordString(port, destination, words);
    }
    // Tests set this back to 0 before a grab to count that grab alone.
    int statusReads = 0;

private:
    PortIo& inner_;
};

struct Rgb {
    int r, g, b;
};

// Gives each test a fresh virtual clock, the colour table that decode() needs, and the spare
// buffer that is handed to every grab.
class SimulatedCardTest : public ::testing::Test {
protected:
    SimulatedCardTest()
        : table_(colorTableEntries)
        , spare_(65536)
    {
        buildTable565(table_.data());
    }

    Picture grab(CaptureCard& card, std::uint8_t contrast, int x, int y, int width, int height)
    {
        // The encoded frame takes one byte a pixel: four pixels share a group of four bytes.
        Picture frame(static_cast<std::size_t>(width * height));
        card.grabFrame(contrast, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                       static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), frame.data(),
                       spare_.data());
        return frame;
    }

    // The frame as a 5-6-5 display shows it.
    std::vector<Rgb> decode(const Picture& frame, int width, int height)
    {
        std::vector<std::uint16_t> pixels(frame.size());
        convertFrame16(frame.data(), pixels.data(), table_.data(), static_cast<std::int16_t>(width),
                       static_cast<std::int16_t>(height));
        std::vector<Rgb> colours;
        // Each channel is moved back to the top of its byte, so the lost low bits read as 0:
        // 0xFFFF becomes 248, 252, 248 and not 255 three times.
        for (std::uint16_t p : pixels)
            colours.push_back({(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3});
        return colours;
    }

    // GoogleTest builds a new fixture for each test, so no test sees time that another one spent.
    platform::ScopedVirtualClock clock_;
    std::vector<std::uint16_t> table_;
    Picture spare_;
};

// The largest error of the three channels, so that one wrong channel is not averaged away by two
// good ones.
int worstDifference(Rgb a, const std::uint8_t* b)
{
    return std::max({std::abs(a.r - b[0]), std::abs(a.g - b[1]), std::abs(a.b - b[2])});
}

TEST_F(SimulatedCardTest, TestPictureComesBackInItsOwnColours)
{
    SimulatedCard simulated(std::make_unique<TestPicture>());
    CaptureCard card(simulated);
    const Picture frame = grab(card, SimulatedCard::neutralContrast, 0, 0, cardPictureWidth, cardPictureHeight);
    // The source draws by frame number, so the number of the grabbed frame is worked out from the
    // clock after the grab. This holds because reading the frame out does not carry the clock into
    // the next period.
    const std::uint64_t latched = platform::clock().microseconds() / cardFramePeriodMicros;

    Picture original(cardPictureBytes);
    // A second TestPicture can stand in for the card's own, as the picture depends on the frame
    // number alone.
    TestPicture().picture(latched, CardPicture(original.data(), cardPictureBytes));
    const std::vector<Rgb> shown = decode(frame, cardPictureWidth, cardPictureHeight);

    // Where the four pixels of a group share one colour, the format holds it to within two of
    // its steps of 8; at the edges between colours the shared colour differences blur.
    int worstFlat = 0;
    long total = 0;
    for (std::size_t pixel = 0; pixel < shown.size(); pixel += 4) {
        const std::uint8_t* group = &original[pixel * 3];
        // The first comparison sets pixel 0 against pixel 1, the second sets pixels 0 and 1
        // against pixels 2 and 3; together they hold only if all four are equal.
        const bool flat = std::equal(group, group + 3, group + 3) && std::equal(group, group + 6, group + 6);
        for (std::size_t k = 0; k < 4; ++k) {
            const int difference = worstDifference(shown[pixel + k], group + 3 * k);
            total += difference;
            if (flat)
                worstFlat = std::max(worstFlat, difference);
        }
    }
    EXPECT_LE(worstFlat, 16);
    // The mean takes in the groups at colour edges too, which the limit for flat groups leaves
    // out.
    EXPECT_LE(static_cast<double>(total) / static_cast<double>(shown.size()), 8.0);
}

TEST_F(SimulatedCardTest, GrabAtAnOriginShowsThatPartOfThePicture)
{
    SimulatedCard simulated(std::make_unique<StillSource>([](int x, int y) {
        // The casts wrap at 256. The values change with both x and y, so a part taken from the
        // wrong place does not match.
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>(x ^ y)};
    }));
    CaptureCard card(simulated);
    // The reference for the parts below. The source is still, so grabs made in different frames
    // can be compared byte for byte.
    const Picture whole = grab(card, SimulatedCard::neutralContrast, 0, 0, cardPictureWidth, cardPictureHeight);

    struct Case {
        int x, y, width, height;
        int pictureX; // the card starts lines on whole pixel groups
    };
    // An x of 113 is rounded down to 113 / 4 * 4 = 112, while 100 and 252 are multiples of 4 and
    // stay. The origins at y 200 and 234 reach the last line, 288, with their heights of 88 and
    // 54.
    const Case cases[] = {
        {0, 0, 64, 48, 0},        {100, 60, 64, 48, 100},  {113, 61, 64, 48, 112},
        {252, 200, 128, 88, 252}, {0, 234, 384, 54, 0},    {112, 84, 160, 120, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("origin " + std::to_string(c.x) + ", " + std::to_string(c.y));
        const Picture part = grab(card, SimulatedCard::neutralContrast, c.x, c.y, c.width, c.height);
        for (int row = 0; row < c.height; ++row) {
            // For the origin 113, 61 the first row starts at byte 61 * 384 + 112 = 23536 of the
            // whole picture.
            const auto from = whole.begin() + (c.y + row) * cardPictureWidth + c.pictureX;
            ASSERT_TRUE(std::equal(from, from + c.width, part.begin() + row * c.width)) << "row " << row;
        }
    }
}

// Read at the ports directly: blanking lines and bytes come first, and the picture is framed by
// black.
TEST_F(SimulatedCardTest, ReadoutFramesThePictureWithBlack)
{
    SimulatedCard simulated(
        std::make_unique<StillSource>([](int, int) { return std::array<std::uint8_t, 3>{200, 160, 120}; }));
    std::uint8_t blackRgb[12] = {};
    std::uint8_t black[4], colour[4];
    encodeGroup(blackRgb, black);
    const std::uint8_t colourRgb[12] = {200, 160, 120, 200, 160, 120, 200, 160, 120, 200, 160, 120};
    encodeGroup(colourRgb, colour);
    // Without a difference in the first byte, the checks below could not tell picture from black
    // there.
    ASSERT_NE(colour[0], black[0]);

    // Reads the given bytes of the current line as words, then moves on to the next line by a byte
    // read of the line port. A word read of the same port starts a readout from the top instead.
    const auto readLine = [&](std::size_t bytes) {
        Picture line(bytes);
        simulated.inWordString(cardDataPort, line.data(), bytes / 2);
        simulated.inByte(cardLinePort);
        return line;
    };
    const auto groupsOf = [](const std::uint8_t* group, std::size_t count) {
        Picture bytes(count * 4);
        for (std::size_t k = 0; k < count; ++k)
            std::copy(group, group + 4, bytes.begin() + static_cast<std::ptrdiff_t>(k * 4));
        return bytes;
    };

    EXPECT_EQ(readLine(16), groupsOf(black, 4)) << "before any readout";
    simulated.inWord(cardLinePort);
    for (int line = 0; line < cardBlankingLines; ++line)
        ASSERT_EQ(readLine(400), groupsOf(black, 100)) << "blanking line " << line;
    for (int line = 0; line < cardPictureHeight; ++line) {
        // One black group, 384 bytes of picture and three black groups make up the 400 bytes read:
        // 4 + 384 + 12.
        Picture expected = groupsOf(black, 1);
        const Picture picture = groupsOf(colour, cardPictureWidth / 4);
        expected.insert(expected.end(), picture.begin(), picture.end());
        const Picture beyond = groupsOf(black, 3);
        expected.insert(expected.end(), beyond.begin(), beyond.end());
        ASSERT_EQ(readLine(400), expected) << "picture line " << line;
    }
    EXPECT_EQ(readLine(400), groupsOf(black, 100)) << "below the picture";

    // Word reads deliver the same bytes as the string input, the first byte low.
    simulated.inWord(cardLinePort);
    // Lines can be passed over without reading any of their data.
    for (int line = 0; line < cardBlankingLines; ++line)
        simulated.inByte(cardLinePort);
    EXPECT_EQ(simulated.inWord(cardDataPort), black[0] | black[1] << 8);
    EXPECT_EQ(simulated.inWord(cardDataPort), black[2] | black[3] << 8);
    // The two words before took the four blanking bytes, so this is the first word of the picture.
    EXPECT_EQ(simulated.inWord(cardDataPort), colour[0] | colour[1] << 8);
}

TEST_F(SimulatedCardTest, GrabsFollowTheFrameSyncAt25Hz)
{
    SimulatedCard simulated(std::make_unique<TestPicture>());
    CountingPorts ports(simulated);
    CaptureCard card(ports);

    // The first grab only brings the clock to a frame edge, from which the later ones are
    // measured.
    Picture previous = grab(card, SimulatedCard::neutralContrast, 0, 0, cardPictureWidth, cardPictureHeight);
    std::uint64_t previousTime = platform::clock().microseconds();
    EXPECT_EQ(previousTime % cardFramePeriodMicros, 0u) << "the readout starts at the rising edge";
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("grab " + std::to_string(k));
        ports.statusReads = 0;
        const Picture next = grab(card, SimulatedCard::neutralContrast, 0, 0, cardPictureWidth, cardPictureHeight);
        const std::uint64_t now = platform::clock().microseconds();
        // Exactly one period: a grab that missed an edge would show two, and one that did not wait
        // would show none.
        EXPECT_EQ(now - previousTime, cardFramePeriodMicros);
        // The bound keeps the wait from turning into a long run of polls.
        EXPECT_LE(ports.statusReads, 3);
        // TestPicture changes with every frame, so equal bytes would mean that one frame was
        // grabbed twice.
        EXPECT_NE(next, previous);
        previous = next;
        previousTime = now;
    }

    // A wait between two grabs lets one whole frame pass, as a recording at half the rate does.
    card.waitFrameSync();
    // The size does not matter here, as only the time of the grab is checked.
    grab(card, SimulatedCard::neutralContrast, 0, 0, 8, 8);
    EXPECT_EQ(platform::clock().microseconds() - previousTime, 2 * cardFramePeriodMicros);
}

TEST_F(SimulatedCardTest, BypassedSyncCostsTwoReadsAndNoTime)
{
    // The second argument turns the frame sync off.
    SimulatedCard simulated(std::make_unique<TestPicture>(), true);
    CountingPorts ports(simulated);
    CaptureCard card(ports);
    for (int k = 0; k < 3; ++k) {
        ports.statusReads = 0;
        grab(card, SimulatedCard::neutralContrast, 0, 0, 64, 64);
        EXPECT_EQ(ports.statusReads, 2);
    }
    EXPECT_EQ(platform::clock().microseconds(), 0u);
}

TEST_F(SimulatedCardTest, ContrastScalesThePictureAboutMidGrey)
{
    // A grey ramp from 64 on the left to 192 on the right.
    SimulatedCard simulated(std::make_unique<StillSource>([](int x, int) {
        // Three columns share a level: x = 0 gives 64 and x = 383 gives 64 + 127 = 191.
        const auto level = static_cast<std::uint8_t>(64 + x / 3);
        return std::array<std::uint8_t, 3>{level, level, level};
    }));
    CaptureCard card(simulated);
    // The distance between the darkest and the brightest pixel of a strip eight lines high. The
    // ramp is the same in every line and grey, so the place of the strip is free and red stands
    // for all channels.
    const auto spread = [&](std::uint8_t contrast) {
        const std::vector<Rgb> shown = decode(grab(card, contrast, 0, 100, cardPictureWidth, 8), cardPictureWidth, 8);
        const auto [low, high] =
            std::minmax_element(shown.begin(), shown.end(), [](Rgb a, Rgb b) { return a.r < b.r; });
        return high->r - low->r;
    };
    // Each grab takes the contrast it sends.
    EXPECT_LE(spread(0), 8);
    // The ramp spans 191 - 64 = 127 before the display's steps of 8 round it, hence the tolerance
    // of 16.
    EXPECT_NEAR(spread(15), 128, 16);
    // About twice the neutral spread would pass the ends of the scale, and a decoded channel
    // reaches 248 at most.
    EXPECT_GE(spread(31), 230);
    EXPECT_NEAR(spread(15), 128, 16);
    // Bit 7, the grab toggle, and bits 5 and 6 leave the contrast alone.
    EXPECT_NEAR(spread(0x80 | 15), 128, 16);
    // 0x60 sets bits 5 and 6 only, so its contrast is 0 and the picture is as flat as with
    // spread(0).
    EXPECT_LE(spread(0x60), 8);
}

} // namespace
} // namespace zentavio

/*
 * Runs the capture card's frame grab and sync wait against a port object that logs each access,
 * then checks both the port traffic and the bytes that reach memory. The usual path is a grab on
 * RecordingPorts, shapeOf turning the flat log into counts per phase, and a comparison of the
 * frame with streamedBytes, which rebuilds the expected picture from the log alone. Status answers
 * are scripted by read number, so the sync wait can be made to succeed or run out. The boundary
 * test also uses the recorded destination addresses and 64 KB aligned memory.
 */
#include "video/CaptureCard.h"

#include "ports/CardPorts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentavio {
namespace {

struct Access {
    std::uint16_t port;
    int width; // 8 or 16 bits
    bool in;
    std::uint16_t value;
    bool fromString; // one word of a string input

    // Whole logs are compared with this, so two grabs match only if port, width, direction, value
    // and string mark agree at every position.
    bool operator==(const Access&) const = default;
};

// The log does not say where a string input put its words. This record keeps the address, which is
// how the boundary test tells a line stored in place from one read into the spare buffer. An input
// of 0 words is recorded here too, though it adds nothing to the log.
struct StringRead {
    const std::uint8_t* destination;
    std::size_t words;
};

// Logs every port access. Status reads answer from a pattern by their number; data reads give a
// sequence of words that never repeats within a frame, so every stored byte can be traced.
class RecordingPorts : public PortIo {
public:
    // By default the answers run 0, 1, 0, 1, so a wait sees low and then high in two reads. The
    // count runs on across grabs, and two reads per grab leave the next one starting at low again.
    std::function<std::uint8_t(std::size_t)> status = [](std::size_t n) { return static_cast<std::uint8_t>(n % 2); };
    std::vector<Access> log;
    std::vector<StringRead> strings;

    std::uint8_t inByte(std::uint16_t port) override
    {
        // Only status reads advance the number handed to `status`, which starts at 0; a byte read
        // from another port gets a fixed value.
        const std::uint8_t value = port == cardStatusPort ? status(statusReads_++) : 0x5A;
        log.push_back({port, 8, true, value, false});
        return value;
    }
    std::uint16_t inWord(std::uint16_t port) override
    {
        const std::uint16_t value = nextWord();
        log.push_back({port, 16, true, value, false});
        return value;
    }
    void outByte(std::uint16_t port, std::uint8_t value) override { log.push_back({port, 8, false, value, false}); }
    void outWord(std::uint16_t port, std::uint16_t value) override { log.push_back({port, 16, false, value, false}); }
    void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) override
    {
        strings.push_back({destination, words});
        for (std::size_t k = 0; k < words; ++k) {
            const std::uint16_t value = nextWord();
            // The low byte goes first: the first word is 40503 + 12345 = 52848 = 0xCE70, stored as
            // 0x70, 0xCE.
            destination[2 * k] = static_cast<std::uint8_t>(value);
            destination[2 * k + 1] = static_cast<std::uint8_t>(value >> 8);
            log.push_back({port, 16, true, value, true});
        }
    }

    // The bytes a grab should have stored: the words of the string inputs, low byte first.
    std::vector<std::uint8_t> streamedBytes() const
    {
        std::vector<std::uint8_t> bytes;
        // Words read singly are the ones a grab discards, so they are left out here. Clearing the
        // log clears this result too.
        for (const Access& a : log)
            if (a.fromString) {
                bytes.push_back(static_cast<std::uint8_t>(a.value));
                bytes.push_back(static_cast<std::uint8_t>(a.value >> 8));
            }
        return bytes;
    }

private:
    // The factor is odd, so the low 16 bits take 65,536 different values before one returns. The
    // largest grab here, 384 x 288 at x origin 40, uses 55,296 stored words, 6,336 skipped ones
    // and one for the frame start, which stays below that.
    std::uint16_t nextWord() { return static_cast<std::uint16_t>(++words_ * 40503u + 12345u); }

    std::size_t statusReads_ = 0;
    std::uint32_t words_ = 0;
};

struct Line {
    int skippedBytes = 0;
    int storedBytes = 0;
};

// A grab's log read back in the protocol's terms; `fault` names the first access out of order.
struct GrabShape {
    std::size_t statusReads = 0;
    std::vector<std::uint16_t> controlWrites;
    int frameStarts = 0;
    int skippedLines = 0;
    std::vector<Line> lines;
    std::string fault;
};

// Each loop consumes one phase greedily, in the order the card expects. A phase that is absent
// gives a count of 0, not a fault, so tests must check the counts as well as `fault`. Leading
// lines and picture lines both end in an 8-bit read of the line port; they can be told apart
// because a picture line begins with data reads.
GrabShape shapeOf(const std::vector<Access>& log)
{
    GrabShape shape;
    std::size_t i = 0;
    // The bounds check comes first, so each loop also stops at the end of the log.
    const auto at = [&](std::uint16_t port, int width, bool in, bool fromString) {
        return i < log.size() && log[i].port == port && log[i].width == width && log[i].in == in &&
               log[i].fromString == fromString;
    };
    for (; at(cardStatusPort, 8, true, false); ++i)
        ++shape.statusReads;
    for (; at(cardControlPort, 8, false, false); ++i)
        shape.controlWrites.push_back(log[i].value);
    for (; at(cardLinePort, 16, true, false); ++i)
        ++shape.frameStarts;
    for (; at(cardLinePort, 8, true, false); ++i)
        ++shape.skippedLines;
    while (i < log.size()) {
        Line line;
        for (; at(cardDataPort, 16, true, false); ++i)
            line.skippedBytes += 2;
        for (; at(cardDataPort, 16, true, true); ++i)
            line.storedBytes += 2;
        // An 8-bit read of the line port closes each line. A log that stops before it is a fault
        // as well, with the access number equal to the log's length.
        if (!at(cardLinePort, 8, true, false)) {
            shape.fault = "access " + std::to_string(i) + " is out of order";
            break;
        }
        ++i;
        shape.lines.push_back(line);
    }
    return shape;
}

// Memory that starts on a 64 KB boundary, so that a destination can be placed at a chosen
// distance from one.
struct AlignedBlock {
    // aligned_alloc wants a size that is a multiple of the alignment, so `bytesWanted` must be a
    // multiple of 65536.
    explicit AlignedBlock(std::size_t bytesWanted, std::uint8_t fill)
        : bytes(static_cast<std::uint8_t*>(std::aligned_alloc(65536, bytesWanted)), &std::free), size(bytesWanted)
    {
        std::memset(bytes.get(), fill, size);
    }
    // Memory from aligned_alloc has to go back through free, hence the deleter in place of the
    // default delete.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes;
    std::size_t size;
};

TEST(CaptureCard, GrabReadsOneFrameInTheCardsOrder)
{
    RecordingPorts ports;
    // The answers are 1, 0, 1: the wait starts inside a high phase, has to see it end, and
    // finishes on the third read.
    ports.status = [](std::size_t n) { return static_cast<std::uint8_t>(n == 1 ? 0 : 1); };
    CaptureCard card(ports);
    std::vector<std::uint8_t> frame(16 * 3);
    std::vector<std::uint8_t> spare(65536);

    // The x origin 8 gives 8 + 4 = 12 skipped bytes a line, the y origin 10 gives 10 + 21 = 31
    // skipped lines, and 15 with the toggle bit 0x80 gives the control byte 0x8F.
    card.grabFrame(15, 8, 10, 16, 3, frame.data(), spare.data());

    const GrabShape shape = shapeOf(ports.log);
    EXPECT_EQ(shape.fault, "");
    EXPECT_EQ(shape.statusReads, 3u);
    EXPECT_EQ(shape.controlWrites, std::vector<std::uint16_t>{0x8F});
    EXPECT_EQ(shape.frameStarts, 1);
    EXPECT_EQ(shape.skippedLines, 31);
    ASSERT_EQ(shape.lines.size(), 3u);
    for (const Line& line : shape.lines) {
        EXPECT_EQ(line.skippedBytes, 12);
        EXPECT_EQ(line.storedBytes, 16);
    }
    EXPECT_EQ(frame, ports.streamedBytes());
}

TEST(CaptureCard, ToggleBitAlternatesFromOneAndChangesOnEveryCall)
{
    RecordingPorts ports;
    CaptureCard card(ports);
    std::vector<std::uint8_t> frame(8 * 2);
    std::vector<std::uint8_t> spare(65536);
    EXPECT_EQ(card.grabToggle(), 0x00);

    const std::uint8_t expectedToggles[] = {0xFF, 0x00, 0xFF};
    std::vector<std::uint16_t> writes;
    for (std::uint8_t toggle : expectedToggles) {
        card.grabFrame(20, 0, 0, 8, 2, frame.data(), spare.data());
        EXPECT_EQ(card.grabToggle(), toggle);
        const GrabShape shape = shapeOf(ports.log);
        writes.insert(writes.end(), shape.controlWrites.begin(), shape.controlWrites.end());
        // Only the log is cleared, since shapeOf expects a single grab; `strings` keeps growing
        // over the calls.
        ports.log.clear();
    }
    // 20 is 0x14, and the toggle adds 0x80 on the first and third call.
    EXPECT_EQ(writes, (std::vector<std::uint16_t>{0x94, 0x14, 0x94}));

    // A call of height 0 reads nothing but still moves the toggle on.
    card.grabFrame(20, 0, 0, 8, 0, frame.data(), spare.data());
    // Not even the status port is read, so the sync wait is left out too.
    EXPECT_TRUE(ports.log.empty());
    // Three grabs of two lines each; the call of height 0 added none.
    EXPECT_EQ(ports.strings.size(), 6u);
    EXPECT_EQ(card.grabToggle(), 0x00);
    card.grabFrame(20, 0, 0, 8, 2, frame.data(), spare.data());
    EXPECT_EQ(shapeOf(ports.log).controlWrites, std::vector<std::uint16_t>{0x94});
}

TEST(CaptureCard, OriginsSkipLinesAndBytesByTheirLowByte)
{
    struct Case {
        std::uint16_t yOrigin;
        int skippedLines;
    };
    // The line counter is 8 bits: 235 + 21 wraps to 0, which counts as 256.
    const Case yCases[] = {{0, 21}, {4, 25}, {234, 255}, {235, 256}, {255, 20}, {260, 25}};
    // Only the low byte of the origin counts: 260 acts as 4 and skips 25 lines, and 255 + 21 = 276
    // wraps to 20.
    for (const Case& c : yCases) {
        SCOPED_TRACE("y origin " + std::to_string(c.yOrigin));
        RecordingPorts ports;
        CaptureCard card(ports);
        std::vector<std::uint8_t> frame(8 * 2), spare(65536);
        card.grabFrame(0, 0, c.yOrigin, 8, 2, frame.data(), spare.data());
        const GrabShape shape = shapeOf(ports.log);
        EXPECT_EQ(shape.fault, "");
        EXPECT_EQ(shape.skippedLines, c.skippedLines);
        EXPECT_EQ(shape.lines.size(), 2u);
    }

    struct XCase {
        std::uint16_t xOrigin;
        int skippedBytes;
    };
    // The low byte is rounded down to a multiple of 4 and 4 is added: 115 gives 112 + 4 = 116, and
    // 300 has the low byte 44, which gives 48.
    const XCase xCases[] = {{0, 4}, {3, 4}, {4, 8}, {112, 116}, {113, 116}, {114, 116}, {115, 116}, {255, 256}, {300, 48}};
    for (const XCase& c : xCases) {
        SCOPED_TRACE("x origin " + std::to_string(c.xOrigin));
        RecordingPorts ports;
        CaptureCard card(ports);
        std::vector<std::uint8_t> frame(24 * 3), spare(65536);
        card.grabFrame(0, c.xOrigin, 0, 24, 3, frame.data(), spare.data());
        const GrabShape shape = shapeOf(ports.log);
        EXPECT_EQ(shape.fault, "");
        ASSERT_EQ(shape.lines.size(), 3u);
        for (const Line& line : shape.lines) {
            EXPECT_EQ(line.skippedBytes, c.skippedBytes);
            EXPECT_EQ(line.storedBytes, 24);
        }
        EXPECT_EQ(frame, ports.streamedBytes());
    }
}

// Lines that fit before the next 64 KB boundary go straight into place; a line that would cross
// it is read into the spare buffer and copied across. The ports see the same accesses either way.
TEST(CaptureCard, LinesAreStoredContiguouslyAcross64KBoundaries)
{
    struct Case {
        std::size_t offset; // of the destination from a 64 KB boundary
        std::uint16_t width;
        std::uint16_t height;
        std::vector<std::size_t> spareLines;
    };
    const Case cases[] = {
        {65280, 384, 2, {0}},
        {65280, 384, 288, {0, 171}},
        {0, 256, 288, {}},
        {0, 384, 288, {170}},
        {65528, 8, 3, {}},
        {65530, 8, 2, {0}},
        {65536 - 384 - 100, 384, 3, {1}},
        // Lines of no bytes still go through the card's line sequence.
        {65535, 0, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        const std::size_t frameBytes = std::size_t{c.width} * c.height;

        RecordingPorts straight;
        std::vector<std::uint8_t> plain(frameBytes), plainSpare(65536);
        CaptureCard(straight).grabFrame(7, 40, 30, c.width, c.height, plain.data(), plainSpare.data());

        RecordingPorts ports;
        AlignedBlock block(4 * 65536, 0xEE);
        AlignedBlock spare(65536, 0xDD);
        std::uint8_t* destination = block.bytes.get() + c.offset;
        CaptureCard(ports).grabFrame(7, 40, 30, c.width, c.height, destination, spare.bytes.get());

        // Both port objects start the same word sequence, so equal logs mean the same accesses in
        // the same order, wherever the lines were stored.
        EXPECT_EQ(ports.log, straight.log);
        const std::vector<std::uint8_t> stored(destination, destination + frameBytes);
        EXPECT_EQ(stored, ports.streamedBytes());
        EXPECT_EQ(stored, plain);
        // The fill value around the frame shows a stray write on either side. ASSERT stops at the
        // first such byte instead of reporting thousands.
        for (std::size_t k = 0; k < block.size; ++k) {
            if (k < c.offset || k >= c.offset + frameBytes) {
                ASSERT_EQ(block.bytes.get()[k], 0xEE) << "byte " << k << " outside the frame was written";
            }
        }

        // One string input per line, even at width 0, where each asks for 0 words.
        ASSERT_EQ(ports.strings.size(), c.height);
        std::vector<std::size_t> throughSpare;
        for (std::size_t line = 0; line < c.height; ++line) {
            const StringRead& read = ports.strings[line];
            EXPECT_EQ(read.words, c.width / 2u);
            if (read.destination == spare.bytes.get()) {
                throughSpare.push_back(line);
            } else {
                EXPECT_EQ(read.destination, destination + line * c.width) << "line " << line;
            }
        }
        EXPECT_EQ(throughSpare, c.spareLines);
    }
}

// One budget of 65,535 status reads covers both phases of the wait, first for 0, then for 1.
TEST(CaptureCard, SyncWaitEndsAtTheRisingEdgeOrAfterItsBudget)
{
    struct Case {
        const char* name;
        std::function<std::uint8_t(std::size_t)> status;
        std::size_t reads;
        bool rises;
    };
    // Reads are numbered from 0, so the last one in the budget is 65534: a rise there counts, and
    // a rise at 65535 comes too late. Only bit 0 matters, as 0xFE is taken as low and 0xFF as
    // high.
    const Case cases[] = {
        {"low, then high", [](std::size_t n) { return static_cast<std::uint8_t>(n >= 1); }, 2, true},
        {"high, low, high", [](std::size_t n) { return static_cast<std::uint8_t>(n != 1); }, 3, true},
        {"other bits set", [](std::size_t n) { return static_cast<std::uint8_t>(n >= 2 ? 0xFF : 0xFE); }, 3, true},
        {"always low", [](std::size_t) { return std::uint8_t{0}; }, 65535, false},
        {"always high", [](std::size_t) { return std::uint8_t{1}; }, 65535, false},
        {"rises on the last read of the budget",
         [](std::size_t n) { return static_cast<std::uint8_t>(n < 60000 || n >= 65534); }, 65535, true},
        {"rises one read beyond the budget",
         [](std::size_t n) { return static_cast<std::uint8_t>(n < 60000 || n >= 65535); }, 65535, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPorts waiting;
        waiting.status = c.status;
        CaptureCard(waiting).waitFrameSync();
        const GrabShape waited = shapeOf(waiting.log);
        EXPECT_EQ(waited.statusReads, c.reads);
        EXPECT_EQ(waiting.log.size(), c.reads) << "the wait touched another port";

        // A grab sends the control byte only after a rising edge, and reads the whole frame anyway.
        RecordingPorts ports;
        ports.status = c.status;
        std::vector<std::uint8_t> frame(16 * 4), spare(65536);
        CaptureCard(ports).grabFrame(3, 0, 0, 16, 4, frame.data(), spare.data());
        const GrabShape shape = shapeOf(ports.log);
        EXPECT_EQ(shape.fault, "");
        EXPECT_EQ(shape.statusReads, c.reads);
        EXPECT_EQ(shape.controlWrites.size(), c.rises ? 1u : 0u);
        EXPECT_EQ(shape.frameStarts, 1);
        EXPECT_EQ(shape.lines.size(), 4u);
        EXPECT_EQ(frame, ports.streamedBytes());
    }
}

} // namespace
} // namespace zentavio

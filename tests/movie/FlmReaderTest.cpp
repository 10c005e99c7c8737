/*
 * Builds small FLM movies in memory, writes them to a temporary folder and checks what FlmReader
 * makes of them. Each test that reaches frames follows the reader's order: open() judges the
 * header and returns a status, then load() fills a FrameStore, and readFrame() is compared with
 * that store. Case tables pair damaged or unusual files with the expected status, sizes and bytes.
 * Good and bad headers go through open(), while short or oversized frame data is still accepted
 * there and shows up in storeSize(), consistent() and the zero bytes of the store.
 */
#include "movie/FlmReader.h"

#include <gtest/gtest.h>

#include "platform/kernel/DateTime.h"
#include "platform/kernel/Memory.h"
#include "support/TestFiles.h"

namespace zentavio {
namespace {

using namespace test;

// What open() makes of a file: its reason and the header it reports.
struct OpenCase {
    const char* name;
    Bytes file;
    FlmStatus status;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t frames = 0;
    // Hundredths of a second. Version 0 stores no length, so it follows from the frame count at 12
    // frames a second, rounded down: 25 frames give 2500 / 12 = 208, and 1 frame gives 8.
    std::uint32_t length = 0;
    // For version 1 this is the header's own claim, so the largest picture reports 384 * 288 =
    // 110'592 although its file holds no frame data. Version 0 has no such field and reports the
    // bytes present, hence 0 when no data follows.
    std::uint32_t dataLength = 0;
    std::uint8_t version = 1;
};

// Cuts a complete file to its first bytes. With 10, the magic (3), the version (1) and three
// 16-bit values for width, height and frame count remain, which is just enough for open() to
// succeed.
Bytes headerCutAfter(std::size_t bytes)
{
    Bytes file = flmFile(flmFields(16, 8, 3), {});
    file.resize(bytes);
    return file;
}

// The limits are tested on both sides: 384 by 288 passes, 385 or 289 fails. For version 0 the
// limit applies to the doubled width, so field 192 passes as 384 and 193 fails as 386. Field 40000
// doubles to 80000, which no longer fits 16 bits and must be refused as well.
std::vector<OpenCase> openCases()
{
    return {
        {"version 1", flmFile(flmFields(160, 120, 25), patternData(480'000)), FlmStatus::ok, 160, 120, 25, 120, 480'000},
        {"version 0 doubles the width field and runs at 12 frames a second",
         flmFileVersion0(80, 120, 25, patternData(480'000)), FlmStatus::ok, 160, 120, 25, 208, 480'000, 0},
        {"version 2 is read as version 1", flmFile(flmFields(16, 8, 3, 2), patternData(384)), FlmStatus::ok, 16, 8, 3, 120,
         384, 2},
        {"largest picture", flmFile(flmFields(384, 288, 1), {}), FlmStatus::ok, 384, 288, 1, 120, 110'592},
        {"version 0 of the largest width", flmFileVersion0(192, 8, 1, {}), FlmStatus::ok, 384, 8, 1, 8, 0, 0},
        {"header cut after the frame count keeps the defaults behind", headerCutAfter(10), FlmStatus::ok, 16, 8, 3, 0,
         0},
        {"FLX", [] { Bytes f = flmFile(flmFields(16, 8, 3), patternData(384)); f[2] = 'X'; return f; }(),
         FlmStatus::badFormat},
        {"empty file", {}, FlmStatus::badFormat},
        {"two bytes", {'F', 'L'}, FlmStatus::badFormat},
        {"magic alone", {'F', 'L', 'M'}, FlmStatus::badFormat},
        {"width 0", flmFile(flmFields(0, 8, 3), {}), FlmStatus::badFormat},
        {"height 0", flmFile(flmFields(16, 0, 3), {}), FlmStatus::badFormat},
        {"width 385", flmFile(flmFields(385, 288, 1), {}), FlmStatus::badFormat},
        {"height 289", flmFile(flmFields(384, 289, 1), {}), FlmStatus::badFormat},
        {"width 65535", flmFile(flmFields(65535, 65535, 65535), {}), FlmStatus::badFormat},
        {"version 0 width field 193", flmFileVersion0(193, 8, 1, {}), FlmStatus::badFormat},
        {"version 0 width field 40000", flmFileVersion0(40000, 8, 1, {}), FlmStatus::badFormat},
        {"version 0 cut inside its sizes", {'F', 'L', 'M', 0, 80, 0}, FlmStatus::badFormat},
    };
}

TEST(FlmReader, OpenChecksTheMagicAndTheWholeHeader)
{
    // Pins the clock, because the stamps expected for version 0 are taken from the current time
    // and would otherwise differ on every run.
    platform::ScopedFixedDateTime fixed({2001, 2, 3, 4, 5, 6});
    TempDir dir;
    for (const OpenCase& c : openCases()) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "movie.flm", c.file);
        FlmReader reader;
        ASSERT_EQ(reader.open(dir / "movie.flm"), c.status);
        if (c.status != FlmStatus::ok) {
            EXPECT_FALSE(reader.problem().empty());
            continue;
        }
        const MovieHeader& h = reader.header();
        EXPECT_EQ(h.fileVersion, c.version);
        EXPECT_EQ(reader.oldVersion(), c.version == 0);
        EXPECT_EQ(reader.newerVersion(), c.version > 1);
        // The braces make a copy, so the macro's reference parameters bind to that copy and not to
        // the header field itself. The other multi-byte fields are compared the same way.
        EXPECT_EQ(std::uint16_t{h.frameWidth}, c.width);
        EXPECT_EQ(std::uint16_t{h.frameHeight}, c.height);
        EXPECT_EQ(std::uint16_t{h.frameCount}, c.frames);
        EXPECT_EQ(std::uint32_t{h.movieLength}, c.length);
        EXPECT_EQ(std::uint32_t{h.dataLength}, c.dataLength);
        // The reported header is in the current layout for version 0 too, so its offset is 608,
        // while dataStart() tells where the frames really begin in the old file: byte 10.
        EXPECT_EQ(std::uint32_t{h.dataOffset}, 608u);
        if (c.version == 0) {
            // The old layout has no stamps or texts: they are initHeader's.
            EXPECT_EQ(std::uint16_t{h.recordedDate}, packDate(2001, 2, 3));
            EXPECT_EQ(std::uint16_t{h.changedTime}, packTime(4, 5, 6));
            EXPECT_EQ(reader.dataStart(), 10u);
        }
    }
}

TEST(FlmReader, OpenRefusesWhatIsNoReadableFile)
{
    TempDir dir;
    FlmReader reader;
    EXPECT_EQ(reader.open(dir / "missing.flm"), FlmStatus::cannotOpen);
    EXPECT_EQ(reader.open(dir.path()), FlmStatus::cannotOpen);
    // A device can be opened but never reaches an end, so it has to be refused before anything
    // tries to read it whole.
    EXPECT_EQ(reader.open("/dev/zero"), FlmStatus::cannotOpen);
}

TEST(FlmReader, FullTextFieldsAreKeptAndReadNoFurtherThanTheirFields)
{
    TempDir dir;
    FlmFields s = flmFields(16, 8, 1);
    Bytes file = flmFile(s, patternData(128));
    // Fills the three adjacent text fields, 576 bytes from byte 24 on, leaving no terminating zero
    // in any of them.
    std::memset(file.data() + 24, 'x', 32 + 32 + 512);
    writeBytes(dir / "m.flm", file);
    FlmReader reader;
    ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
    // Saved again, the header is the file's byte for byte.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(&reader.header()) + 24, file.data() + 24, 576), 0);
    // Without a terminator only the field's size can stop headerText(). Running on into the next
    // field would give more than 32 characters.
    EXPECT_EQ(headerText(reader.header().author), std::string(32, 'x'));
    EXPECT_EQ(headerText(reader.header().company), std::string(32, 'x'));
    EXPECT_EQ(headerText(reader.header().information), std::string(512, 'x'));
}

// The store built for a file, and what lands in it.
struct LoadCase {
    const char* name;
    FlmFields fields;
    std::uint64_t fileData;     // bytes of frame data actually in the file
    std::uint64_t storeSize;    // the block's size
    std::uint64_t bytesFromFile; // how many of the block's first bytes come from the file
    // True only where the header's data length equals the frames' total and the file holds exactly
    // that many bytes from the data offset on. Trailing bytes alone make it false.
    bool consistent;
};

// Takes the fields by value, so one base can serve many cases unchanged.
FlmFields withData(FlmFields s, std::int64_t dataLength, std::uint32_t dataOffset = 608)
{
    s.dataLength = dataLength;
    s.dataOffset = dataOffset;
    return s;
}

TEST(FlmReader, StoreHoldsEveryFrameAndNoMoreThanTheFileHas)
{
    const FlmFields base = flmFields(16, 8, 4); // 128 bytes a frame, 512 in all
    // The expected size is the larger of two values: what the frames need (512), and the header's
    // data length limited to the bytes the file has. A claim of 4'000'000'000 with 700 bytes
    // present gives 700; a claim of 100 gives 512, all of it still read from the file.
    const LoadCase cases[] = {
        {"consistent", base, 512, 512, 512, true},
        {"data at offset 700", withData(base, 512, 700), 512, 512, 512, true},
        {"file cut after half its data", base, 256, 512, 256, false},
        {"no data at all", base, 0, 512, 0, false},
        // A data length below the frames would let frame accesses run past the block.
        {"data length below the frames", withData(base, 100), 512, 512, 512, false},
        {"data length below one frame", withData(base, 3), 512, 512, 512, false},
        // A larger data length widens the stride, as far as the file really has the bytes.
        {"data length above the frames", withData(base, 1024), 1024, 1024, 1024, false},
        {"data length above what the file holds", withData(base, 4'000'000'000), 700, 700, 700, false},
        {"trailing bytes beyond the data length", base, 600, 512, 512, false},
        {"data offset beyond the end", withData(base, 512, 5000), 0, 512, 0, false},
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = patternData(c.fileData);
        writeBytes(dir / "m.flm", flmFile(c.fields, data));
        FlmReader reader;
        ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
        EXPECT_EQ(reader.storeSize(), c.storeSize);
        EXPECT_EQ(reader.consistent(), c.consistent);
        std::unique_ptr<FrameStore> movie;
        ASSERT_EQ(reader.load(movie, 16), FlmStatus::ok);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->dataSize(), c.storeSize);
        EXPECT_EQ(movie->frameCount(), 4);
        EXPECT_EQ(movie->position(), 1);
        EXPECT_EQ(movie->length(), 120u);
        // Bytes the file cannot supply must be zero, not left over from memory. The index into
        // data stays in range because bytesFromFile never exceeds fileData in the table.
        const std::uint8_t* block = movie->lock();
        for (std::uint64_t i = 0; i < movie->dataSize(); ++i)
            ASSERT_EQ(block[i], i < c.bytesFromFile ? data[i] : 0) << "byte " << i;
        movie->unlock();
    }
}

TEST(FlmReader, ReadFrameGivesWhatTheLoadedStoreHolds)
{
    const FlmFields base = flmFields(24, 8, 5); // 192 bytes a frame
    struct Case {
        const char* name;
        Bytes file;
    };
    // Every case has frames of 24 * 8 = 192 bytes, so one buffer fits all; version 0 gets there by
    // doubling 12. The cut file's 450 bytes are two whole frames and 66 bytes of the third, yet
    // all five frames must still be readable.
    const Case cases[] = {
        {"consistent", flmFile(base, patternData(960))},
        {"wide stride", flmFile(withData(base, 1500), patternData(1500))},
        {"cut in the third frame", flmFile(base, patternData(450))},
        {"version 0", flmFileVersion0(12, 8, 5, patternData(960))},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "m.flm", c.file);
        FlmReader reader;
        ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
        std::unique_ptr<FrameStore> movie;
        ASSERT_EQ(reader.load(movie, 16), FlmStatus::ok);
        const std::uint8_t* block = movie->lock();
        Bytes frame(192);
        for (std::uint16_t k = 1; k <= 5; ++k) {
            ASSERT_TRUE(reader.readFrame(k, frame.data()));
            // The store's frames lie frameStride() apart, which can exceed 192, so only the
            // picture bytes are compared and any gap behind them is ignored.
            EXPECT_EQ(0, std::memcmp(frame.data(), block + (k - 1) * movie->frameStride(), 192)) << "frame " << k;
        }
        // Frames are numbered from 1, so 0 and one past the count of 5 are both refused.
        EXPECT_FALSE(reader.readFrame(0, frame.data()));
        EXPECT_FALSE(reader.readFrame(6, frame.data()));
        movie->unlock();
    }
}

TEST(FlmReader, LoadReportsMissingFramesAndMemory)
{
    TempDir dir;
    writeBytes(dir / "none.flm", flmFile(flmFields(16, 8, 0), {}));
    // A store for this header needs 384 * 288 * 1000 = 110'592'000 bytes, far above the limit set
    // below. The frame count alone demands it, so the file needs no frame data.
    writeBytes(dir / "big.flm", flmFile(flmFields(384, 288, 1000), {}));
    std::unique_ptr<FrameStore> movie;
    FlmReader reader;
    ASSERT_EQ(reader.open(dir / "none.flm"), FlmStatus::ok);
    // A movie of no frames has a valid header, so open() accepts it and only load() refuses.
    EXPECT_EQ(reader.load(movie, 16), FlmStatus::noFrames);
    EXPECT_FALSE(movie);

    // Taken before the failing load and compared after it, so a block left behind on the
    // out-of-memory path would show as a higher count.
    const std::uint64_t blocks = platform::liveBlockCount();
    {
        platform::ScopedMemoryLimit limit(1'000'000);
        ASSERT_EQ(reader.open(dir / "big.flm"), FlmStatus::ok);
        EXPECT_EQ(reader.load(movie, 16), FlmStatus::noMemory);
        EXPECT_FALSE(movie);
    }
    EXPECT_EQ(platform::liveBlockCount(), blocks);
}

// 32767 is the largest signed 16-bit value, so a count that is clamped or turns negative on the
// way would show here. With no frame data in the file, the store must still span all frames: 32767
// * 64 = 2'097'088 bytes.
TEST(FlmReader, FrameCountOf32767IsTakenAsItIs)
{
    TempDir dir;
    writeBytes(dir / "m.flm", flmFile(flmFields(8, 8, 32767), {}));
    FlmReader reader;
    ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
    std::unique_ptr<FrameStore> movie;
    ASSERT_EQ(reader.load(movie, 16), FlmStatus::ok);
    EXPECT_EQ(movie->frameCount(), 32767);
    EXPECT_EQ(movie->dataSize(), 32767u * 64);
}

} // namespace
} // namespace zentavio

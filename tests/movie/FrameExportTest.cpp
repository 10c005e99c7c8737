/*
 * Compares exported bitmap files byte by byte with hand-worked values and with files written
 * straight from 16-bit pixels. The first tests feed known 5-6-5 pixels to the file writer and
 * check headers, row order and padding. The fixture tests then run a stored movie frame through a
 * colour table, as the export does, and compare whole files. Failing exports must leave the folder
 * as it was, and the last test checks how a frame number is worked into a chosen file name.
 */
#include "movie/FrameExport.h"

#include <gtest/gtest.h>

#include "platform/kernel/FileAccess.h"
#include "platform/kernel/Memory.h"
#include "support/TestFiles.h"
#include "video/ColorTable.h"

namespace zentavio {
namespace {

using namespace test;

std::uint16_t get16(const Bytes& bytes, std::size_t at)
{
    // The low byte comes first, so the opening bytes 0x42 and 0x4D read as 0x4D42. The caller must
    // leave one byte after `at`.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(FrameExport, HeadersDescribeABottomUp24BitPicture)
{
    TempDir dir;
    std::vector<std::uint16_t> pixels(160 * 120, 0);
    pixels[(120 - 1) * 160] = 0xFFFF; // bottom-left: the first pixel in the file
    pixels[(120 - 1) * 160 + 1] = 0xF800;
    pixels[0] = 0x07E0; // top-left: the first pixel of the last row in the file
    ASSERT_EQ(writeBitmapFile(dir / "f.bmp", pixels.data(), 160, 120), 0);
    const Bytes file = readBytes(dir / "f.bmp");
    // 54 header bytes plus 160 x 120 x 3 = 57,600 picture bytes; a row of 480 bytes is a multiple
    // of 4 and needs no padding.
    ASSERT_EQ(file.size(), 57'654u);
    EXPECT_EQ(get16(file, 0), 0x4D42);
    EXPECT_EQ(get32(file, 2), 57'654u);
    EXPECT_EQ(get32(file, 6), 0u);
    EXPECT_EQ(get32(file, 10), 54u);
    EXPECT_EQ(get32(file, 14), 40u);
    EXPECT_EQ(get32(file, 18), 160u);
    EXPECT_EQ(get32(file, 22), 120u);
    EXPECT_EQ(get16(file, 26), 1);
    EXPECT_EQ(get16(file, 28), 24);
    EXPECT_EQ(get32(file, 30), 0u);
    EXPECT_EQ(get32(file, 34), 57'600u);
    for (std::size_t at = 38; at < 54; at += 4)
        EXPECT_EQ(get32(file, at), 0u);
    // Bytes run blue, green, red, and the missing low bits are filled with zeros: five set bits
    // give 31 << 3 = 248, six give 63 << 2 = 252. 0xF800 holds red alone and becomes 0, 0, 248.
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 60), (Bytes{248, 252, 248, 0, 0, 248}));
    const std::size_t topRow = 54 + 119 * 160 * 3;
    EXPECT_EQ(Bytes(file.begin() + topRow, file.begin() + topRow + 3), (Bytes{0, 252, 0}));
}

TEST(FrameExport, RowsOfWidthsNotAMultipleOf4ArePadded)
{
    TempDir dir;
    std::vector<std::uint16_t> pixels(10 * 3, 0xFFFF);
    ASSERT_EQ(writeBitmapFile(dir / "f.bmp", pixels.data(), 10, 3), 0);
    const Bytes file = readBytes(dir / "f.bmp");
    // Ten pixels take 30 bytes, rounded up to 32 per row, so the second row starts at 54 + 32.
    ASSERT_EQ(file.size(), 54u + 32 * 3);
    EXPECT_EQ(get32(file, 34), 96u);
    EXPECT_EQ(Bytes(file.begin() + 54 + 30, file.begin() + 54 + 32), (Bytes{0, 0}));
    EXPECT_EQ(file[54 + 32], 248);
}

// A movie whose frames differ, read from a wide stride as a file may give it.
struct ExportFixture : ::testing::Test {
    // The 300 spare bytes give a stride of 6,060 / 3 = 2,020 for frames of 1,920 bytes, so code
    // that steps by the frame size reads the wrong bytes from frame 2 on.
    ExportFixture() : movie(48, 40, 3, 16, 48 * 40 * 3 + 300)
    {
        std::uint8_t* block = movie.lock();
        const Bytes data = patternData(movie.dataSize(), 3);
        std::memcpy(block, data.data(), data.size());
        movie.unlock();
        table.resize(colorTableEntries);
        buildTable555(table.data());
    }

    // What the export must write for frame k: its card bytes through the 5-6-5 table.
    std::vector<std::uint16_t> expectedPixels(unsigned k)
    {
        std::vector<std::uint16_t> table565(colorTableEntries);
        buildTable565(table565.data());
        std::vector<std::uint16_t> pixels(48 * 40);
        // Frames count from 1 here, so frame 2 starts at byte 2,020.
        convertFrame16(movie.lock() + (k - 1) * movie.frameStride(), pixels.data(), table565.data(), 48, 40);
        movie.unlock();
        return pixels;
    }

    TempDir dir;
    FrameStore movie;
    std::vector<std::uint16_t> table;
};

TEST_F(ExportFixture, ExportWritesTheCurrentFrameThrough565AndRestoresTheDisplayTable)
{
    movie.setPosition(2);
    ASSERT_EQ(exportFrame(dir / "x.bmp", &movie, table.data(), 15), 0);
    const std::vector<std::uint16_t> pixels = expectedPixels(2);
    ASSERT_EQ(writeBitmapFile(dir / "expected.bmp", pixels.data(), 48, 40), 0);
    EXPECT_EQ(readBytes(dir / "x.bmp"), readBytes(dir / "expected.bmp"));

    std::vector<std::uint16_t> display(colorTableEntries);
    buildTable555(display.data());
    EXPECT_EQ(table, display);
    // The last argument picks the table left behind, 5-5-5 for 15 and 5-6-5 for 16, while the file
    // stays the same.
    ASSERT_EQ(exportFrame(dir / "y.dib", &movie, table.data(), 16), 0);
    buildTable565(display.data());
    EXPECT_EQ(table, display);
    EXPECT_EQ(readBytes(dir / "y.dib"), readBytes(dir / "x.bmp"));
    EXPECT_EQ(movie.lockedData(), nullptr);
}

TEST_F(ExportFixture, AFailedExportLeavesNoFileAndKeepsAnEarlierOne)
{
    EXPECT_EQ(exportFrame(dir / "x.bmp", nullptr, table.data(), 15), -1);
    EXPECT_EQ(exportFrame(dir / "no-folder/x.bmp", &movie, table.data(), 15), -1);
    {
        // The limit holds only within this block and makes the export's own memory request fail,
        // after the movie itself has been allocated.
        platform::ScopedMemoryLimit limit(100);
        EXPECT_EQ(exportFrame(dir / "x.bmp", &movie, table.data(), 15), -1);
    }
    EXPECT_TRUE(dir.names().empty());

    writeBytes(dir / "x.bmp", {1, 2, 3});
    // The whole file would be 54 + 48 x 40 x 3 = 5,814 bytes, so writing fails partway. The mask
    // turns the -1 of a failure into 0xFF.
    const int result = runWithFileSizeLimit(3000, [&] {
        platform::failWritesBeyondFileSizeLimit();
        return exportFrame(dir / "x.bmp", &movie, table.data(), 15) & 0xFF;
    });
    EXPECT_EQ(result, 0xFF);
    EXPECT_EQ(readBytes(dir / "x.bmp"), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.names(), std::set<std::string>{"x.bmp"});
}

TEST(FrameExport, NumberedNamesCutTheNameAndKeepTheRest)
{
    struct Case {
        std::string chosen;
        unsigned frame;
        std::string name;
    };
    // The name keeps at most five characters before the number, counted as characters and not
    // bytes: the five of "Grüße" take seven bytes. The number has at least three digits and grows
    // for 1000. Only the last dot after the last slash starts the extension, so "2024.summer.bmp"
    // is cut to "2024." and the dot in "/a.folder" does not count.
    const Case cases[] = {
        {"/pics/HOLIDAY.DIB", 7, "/pics/HOLID007.DIB"},
        {"/a/X.BMP", 3, "/a/X003.BMP"},
        {"ABCDEFGH.DIB", 1, "ABCDE001.DIB"},
        {"/pics/noextension", 12, "/pics/noext012"},
        {"/pics/HOLIDAY.DIB", 1000, "/pics/HOLID1000.DIB"},
        {"/a.folder/name", 5, "/a.folder/name005"},
        {"/archive/2024.summer.bmp", 2, "/archive/2024.002.bmp"},
        {"Grüße aus Köln.bmp", 9, "Grüße009.bmp"},
        {std::string(200, 'd') + "/movie.dib", 4, std::string(200, 'd') + "/movie004.dib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberedExportName(c.chosen, c.frame), c.name) << c.chosen;
}

} // namespace
} // namespace zentavio

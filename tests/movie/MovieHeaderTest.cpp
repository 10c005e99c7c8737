/*
 * Checks the packed date and time stamps of a movie file's header, their text forms, and how a
 * header is filled with or without a frame store. A stamp is tested first from given numbers and
 * then from the clock, which is held at a fixed moment so that the same packed values come out.
 * The header tests read the fields back one by one and make sure that texts end at their field.
 */
#include "movie/MovieHeader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "movie/FrameStore.h"
#include "platform/kernel/DateTime.h"

namespace zentavio {
namespace {

using platform::DateTime;
using platform::ScopedFixedDateTime;

// The day takes the top five bits, the month the next four and the years since 1980 the low seven:
// 9 << 11 | 6 << 7 | 13 = 19213. With the day on top, comparing packed values does not compare
// dates.
struct DateCase {
    int year, month, day;
    std::uint16_t packed;
    const char* text;
};

TEST(MovieHeader, DatesPackDayFirstAndFormatAsDayMonthYear)
{
    const DateCase cases[] = {
        {1993, 6, 9, 19213, "09.06.1993"},
        {1980, 1, 1, 1 << 11 | 1 << 7, "01.01.1980"},
        {2107, 12, 31, 31 << 11 | 12 << 7 | 127, "31.12.2107"},
        {2024, 2, 29, 29 << 11 | 2 << 7 | 44, "29.02.2024"},
        // Years the seven bits cannot hold become the nearest they can.
        {1970, 5, 1, 1 << 11 | 5 << 7, "01.05.1980"},
        {2200, 5, 1, 1 << 11 | 5 << 7 | 127, "01.05.2107"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(packDate(c.year, c.month, c.day), c.packed);
        EXPECT_EQ(formatDate(c.packed), c.text);
    }
}

// The hour sits above the minute and the halved second: 14 << 11 | 35 << 5 | 29 = 29821. Halving
// drops the odd second, so 59 comes back as 58.
struct TimeCase {
    int hour, minute, second;
    std::uint16_t packed;
    const char* text;
};

TEST(MovieHeader, TimesKeepHalvedSecondsAndFormatThemEven)
{
    const TimeCase cases[] = {
        {14, 35, 59, 29821, "14:35:58"},
        {0, 0, 0, 0, "00:00:00"},
        {0, 0, 1, 0, "00:00:00"},
        {23, 59, 58, 23 << 11 | 59 << 5 | 29, "23:59:58"},
        {9, 5, 2, 9 << 11 | 5 << 5 | 1, "09:05:02"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(packTime(c.hour, c.minute, c.second), c.packed);
        EXPECT_EQ(formatTime(c.packed), c.text);
    }
}

TEST(MovieHeader, StampsOfNowComeFromTheLocalClock)
{
    // The clock stays fixed only while this object lives, so it must be made before the stamps are
    // taken.
    ScopedFixedDateTime fixed(DateTime{1993, 6, 9, 14, 35, 59});
    EXPECT_EQ(packDate(), 19213);
    EXPECT_EQ(packTime(), 29821);
}

TEST(MovieHeader, InitHeaderWithoutStoreGivesDefaultsAndStampsOfNow)
{
    ScopedFixedDateTime fixed(DateTime{1993, 6, 9, 14, 35, 59});
    MovieHeader header;
    // Filling the header with junk first makes a field that initHeader() does not set show up as a
    // failure.
    std::memset(&header, 0xAB, sizeof header);
    initHeader(header, nullptr);
    EXPECT_EQ(std::string(header.magic, 3), "FLM");
    EXPECT_EQ(header.fileVersion, 1);
    // The braces make a plain temporary of the field's value, since the macro binds its arguments
    // by reference.
    EXPECT_EQ(std::uint16_t{header.frameWidth}, 0);
    EXPECT_EQ(std::uint16_t{header.frameHeight}, 0);
    EXPECT_EQ(std::uint16_t{header.frameCount}, 0);
    EXPECT_EQ(std::uint32_t{header.movieLength}, 0u);
    EXPECT_EQ(std::uint32_t{header.dataLength}, 0u);
    EXPECT_EQ(header.formatTag, 16);
    EXPECT_EQ(header.reserved, 0);
    EXPECT_EQ(std::uint16_t{header.recordedDate}, 19213);
    EXPECT_EQ(std::uint16_t{header.changedDate}, 19213);
    EXPECT_EQ(std::uint16_t{header.recordedTime}, 29821);
    EXPECT_EQ(std::uint16_t{header.changedTime}, 29821);
    EXPECT_EQ(headerText(header.author), "");
    EXPECT_EQ(headerText(header.company), "");
    EXPECT_EQ(headerText(header.information), "");
    EXPECT_EQ(std::uint32_t{header.dataOffset}, 608u);
}

TEST(MovieHeader, InitHeaderTakesTheStoreFigures)
{
    FrameStore store(160, 120, 25, 16, 0);
    // A length set by hand shows that the header copies it instead of working it out from the
    // frame count.
    store.setLength(1234);
    MovieHeader header;
    initHeader(header, &store);
    EXPECT_EQ(std::uint16_t{header.frameWidth}, 160);
    EXPECT_EQ(std::uint16_t{header.frameHeight}, 120);
    EXPECT_EQ(std::uint16_t{header.frameCount}, 25);
    EXPECT_EQ(std::uint32_t{header.movieLength}, 1234u);
    EXPECT_EQ(std::uint32_t{header.dataLength}, 480'000u);
}

TEST(MovieHeader, TextsEndAtTheirFieldWhateverTheBytes)
{
    MovieHeader header;
    initHeader(header, nullptr);
    // The author field is filled to its last byte with no terminator, so only its size can end the
    // text; any "c" in the result would come from the company field.
    std::memset(header.author, 'a', sizeof header.author);
    std::memset(header.company, 'c', sizeof header.company);
    EXPECT_EQ(headerText(header.author), std::string(32, 'a'));
}

} // namespace
} // namespace zentavio

/*
 * Fills a new movie header and converts its packed 16-bit date and time stamps. initHeader clears
 * the record, copies the store's figures and stamps it through the packDate and packTime that read
 * the clock and pass the values to the packing overloads. formatDate and formatTime undo the same
 * shifts, so both sides must change together.
 */
#include "movie/MovieHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "movie/FrameStore.h"
#include "platform/kernel/DateTime.h"

namespace zentavio {

void initHeader(MovieHeader& header, const FrameStore* store)
{
    // Has to come first, since it wipes the whole record, including the text fields that nothing
    // below fills.
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, "FLM", 3);
    header.fileVersion = 1;
    if (store) {
        header.frameWidth = store->width();
        header.frameHeight = store->height();
        header.frameCount = store->frameCount();
        header.movieLength = store->length();
        // The field has 32 bits, so a larger size is capped instead of wrapping round to a small
        // number.
        header.dataLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(store->dataSize(), 0xFFFFFFFF));
    }
    header.formatTag = 16;
    header.reserved = 0;
    const std::uint16_t date = packDate();
    const std::uint16_t time = packTime();
    header.recordedDate = date;
    header.changedDate = date;
    header.recordedTime = time;
    header.changedTime = time;
    header.dataOffset = movieHeaderSize;
}

std::uint16_t packDate(int year, int month, int day)
{
    year = std::clamp(year, 1980, 1980 + 127);
    // 17 May 2024 packs as 34816 + 640 + 44 = 35500.
    return static_cast<std::uint16_t>((day & 31) << 11 | (month & 15) << 7 | (year - 1980));
}

std::uint16_t packDate()
{
    const platform::DateTime now = platform::currentDateTime();
    return packDate(now.year, now.month, now.day);
}

std::uint16_t packTime(int hour, int minute, int second)
{
    // 14:35:47 packs as 28672 + 1120 + 23 = 29815, which formatTime shows as 14:35:46.
    return static_cast<std::uint16_t>((hour & 31) << 11 | (minute & 63) << 5 | ((second / 2) & 31));
}

std::uint16_t packTime()
{
    const platform::DateTime now = platform::currentDateTime();
    return packTime(now.hour, now.minute, now.second);
}

std::string formatDate(std::uint16_t packed)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", packed >> 11, (packed >> 7) & 15, (packed & 127) + 1980);
    return text;
}

std::string formatTime(std::uint16_t packed)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", packed >> 11, (packed >> 5) & 63, (packed & 31) * 2);
    return text;
}

} // namespace zentavio

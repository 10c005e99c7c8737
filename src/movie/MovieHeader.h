#pragma once

// The 608-byte FLM header, held by the recorder window and written and read byte for byte, and
// the packed date and time stamps it carries.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavio {

class FrameStore;

#pragma pack(push, 1)
struct MovieHeader {
    char magic[3];              // "FLM", no terminating zero
    std::uint8_t fileVersion;   // 1; 0 marks the old layout; greater values are read as 1
    std::uint16_t frameWidth;
    std::uint16_t frameHeight;
    std::uint16_t frameCount;
    std::uint32_t movieLength;  // hundredths of a second
    std::uint8_t formatTag;     // written as 16, never interpreted
    std::uint8_t reserved;      // written as 0, never interpreted
    std::uint16_t recordedDate; // packed as packDate
    std::uint16_t recordedTime; // packed as packTime
    std::uint16_t changedDate;
    std::uint16_t changedTime;
    char author[32];            // zero-terminated texts
    char company[32];
    char information[512];      // may hold line breaks
    std::uint32_t dataLength;   // bytes of frame data
    std::uint32_t dataOffset;   // file position of the first frame byte
};
#pragma pack(pop)

// The record is the file's bytes: little-endian fields, no padding.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(MovieHeader) == 608);
static_assert(offsetof(MovieHeader, fileVersion) == 3);
static_assert(offsetof(MovieHeader, frameWidth) == 4);
static_assert(offsetof(MovieHeader, frameHeight) == 6);
static_assert(offsetof(MovieHeader, frameCount) == 8);
static_assert(offsetof(MovieHeader, movieLength) == 10);
static_assert(offsetof(MovieHeader, formatTag) == 14);
static_assert(offsetof(MovieHeader, reserved) == 15);
static_assert(offsetof(MovieHeader, recordedDate) == 16);
static_assert(offsetof(MovieHeader, recordedTime) == 18);
static_assert(offsetof(MovieHeader, changedDate) == 20);
static_assert(offsetof(MovieHeader, changedTime) == 22);
static_assert(offsetof(MovieHeader, author) == 24);
static_assert(offsetof(MovieHeader, company) == 56);
static_assert(offsetof(MovieHeader, information) == 88);
static_assert(offsetof(MovieHeader, dataLength) == 600);
static_assert(offsetof(MovieHeader, dataOffset) == 604);

constexpr std::uint32_t movieHeaderSize = sizeof(MovieHeader);

// Defaults: magic, version 1, format tag 16, both stamps of now, empty texts, data offset 608;
// with a store its width, height, frame count, length and data size, else zeros.
void initHeader(MovieHeader& header, const FrameStore* store);

// Packed date: day << 11 | month << 7 | (year - 1980). Years outside 1980 to 2107, which the
// seven bits cannot hold, are taken as the nearest year they can.
std::uint16_t packDate();
std::uint16_t packDate(int year, int month, int day);
// Packed time: hour << 11 | minute << 5 | second / 2.
std::uint16_t packTime();
std::uint16_t packTime(int hour, int minute, int second);

// "dd.mm.yyyy" and "hh:mm:ss" (the halved seconds doubled again, so always even).
std::string formatDate(std::uint16_t packed);
std::string formatTime(std::uint16_t packed);

// A text field up to its terminating zero, never beyond the field.
template <std::size_t size>
std::string headerText(const char (&field)[size])
{
    std::size_t length = 0;
    while (length < size && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

} // namespace zentavio

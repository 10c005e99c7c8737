/*
 * Converts a movie header's texts and packed recording stamp to container tags and back. Reading
 * turns the fixed fields into UTF-8, splits the information at its first line break and unpacks
 * the stamp's bits into a local and a UTC time. Writing joins title and comment again, cuts each
 * text to its field and packs the parsed time as local time, so both directions depend on the
 * process's time zone.
 */
#include "VideoTexts.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cstring>
#include <ctime>

#include "platform/kernel/Ansi.h"

namespace zentavio::flm {
namespace {

// The search resumes after the inserted text; otherwise "\n" to "\r\n" would find its own "\n" for
// ever. `from` must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

template <std::size_t size>
void putText(char (&field)[size], const std::string& utf8)
{
    const std::string ansi = platform::utf8ToAnsi(utf8);
    // Clears what a longer earlier text would leave behind the new one.
    std::memset(field, 0, size);
    // The terminating zero stays inside the field; a cut never leaves half a line break.
    std::size_t length = std::min(ansi.size(), size - 1);
    // With a field of 8, "abcdef\r\n" is first cut to 7 bytes ending in "\r", then to 6.
    if (length > 0 && length < ansi.size() && ansi[length - 1] == '\r')
        --length;
    std::memcpy(field, ansi.data(), length);
}

} // namespace

VideoTags videoTagsOf(const MovieHeader& header)
{
    VideoTags tags;
    tags.artist = platform::ansiToUtf8(headerText(header.author));
    tags.copyright = platform::ansiToUtf8(headerText(header.company));
    const std::string information = replaceAll(platform::ansiToUtf8(headerText(header.information)), "\r\n", "\n");
    const std::size_t lineEnd = information.find('\n');
    tags.title = information.substr(0, lineEnd);
    if (lineEnd != std::string::npos)
        tags.comment = information.substr(lineEnd + 1);

    // A stamp that is no date (a header never stamped) gives no times.
    const int month = header.recordedDate >> 7 & 15;
    const int day = header.recordedDate >> 11;
    if (month < 1 || month > 12 || day < 1)
        return tags;
    // Packed date 19213 holds day 9, month 6 and year 13 from 1980: 1993-06-09.
    std::tm local{};
    local.tm_year = (header.recordedDate & 127) + 80;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = header.recordedTime >> 11;
    local.tm_min = header.recordedTime >> 5 & 63;
    local.tm_sec = (header.recordedTime & 31) * 2;
    // Lets mktime decide whether summer time held on that date.
    local.tm_isdst = -1;
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) > 0)
        tags.date = text;
    // Comes after the date text because mktime may normalise `local`; if it fails, the date stays
    // and creationTime is empty.
    const std::time_t when = std::mktime(&local);
    std::tm universal{};
    if (when != static_cast<std::time_t>(-1) && ::gmtime_r(&when, &universal) &&
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &universal) > 0)
        tags.creationTime = text;
    return tags;
}

void putVideoTags(const VideoTags& tags, MovieHeader& header)
{
    putText(header.author, tags.artist);
    putText(header.company, tags.copyright);
    std::string information = tags.title;
    if (!tags.comment.empty())
        information += (information.empty() ? "" : "\n") + tags.comment;
    // Existing "\r\n" is reduced first, or it would become "\r\r\n".
    putText(header.information, replaceAll(replaceAll(information, "\r\n", "\n"), "\n", "\r\n"));

    // Without a readable time the header keeps its stamp, though its texts are already replaced.
    std::int64_t micros = 0;
    if (tags.creationTime.empty() || av_parse_time(&micros, tags.creationTime.c_str(), 0) < 0)
        return;
    const std::time_t when = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return;
    header.recordedDate = packDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    header.recordedTime = packTime(local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace zentavio::flm

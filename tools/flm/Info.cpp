/*
 * Turns an FLM header into lines for people or JSON for programs. Both forms take the header from
 * the FlmReader, convert its texts from ANSI to UTF-8 and then pass them through one shared
 * escaper, so that a line break stored in the file cannot split a line or a JSON string. For the
 * oldest layout, which the reader reports, the stored texts and dates are left out. Nothing here
 * keeps state between calls.
 */
#include "Info.h"

#include <cstdio>

#include "platform/kernel/Ansi.h"

namespace zentavio::flm {
namespace {

using platform::ansiToUtf8;

std::string stamp(std::uint16_t date, std::uint16_t time)
{
    return formatDate(date) + ", " + formatTime(time);
}

// The same stamp in ISO 8601 (2026-12-21T09:36:08), the form programs read; the fields are
// taken as they are packed, so a damaged stamp shows as it is stored.
std::string isoStamp(std::uint16_t date, std::uint16_t time)
{
    // The date holds the day in its top five bits, the month in the next four and the years since
    // 1980 in the low seven: 44590 is day 21, month 12, year 46, so 2026-12-21. The time counts
    // seconds in steps of two, so 19588 gives 09:36:08.
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", (date & 127) + 1980, (date >> 7) & 15, date >> 11,
                  time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

std::string seconds(std::uint32_t hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", hundredths / 100.0);
    return text;
}

} // namespace

namespace {

// Backslash escapes of the common control characters; the others as \xNN on a line, as
// \u00NN in JSON, where the quote is escaped too.
std::string escaped(const std::string& text, bool json)
{
    std::string out;
    // Unsigned, so that the bytes of a UTF-8 sequence, 0x80 and up, are not taken as negative and
    // escaped as control characters; they pass unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += json ? "\\\"" : "\"";
            break;
        default:
            if (c < 0x20 || (!json && c == 0x7F)) {
                char code[8];
                std::snprintf(code, sizeof code, json ? "\\u%04x" : "\\x%02X", c);
                out += code;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

} // namespace

std::string escapeLine(const std::string& text)
{
    return escaped(text, false);
}

std::string jsonString(const std::string& text)
{
    std::string quoted(1, '"');
    quoted += escaped(text, true);
    quoted += '"';
    return quoted;
}

std::string infoText(const FlmReader& reader)
{
    const MovieHeader& h = reader.header();
    // The oldest layout has no texts and no dates; the dialog says so.
    const bool old = reader.oldVersion();
    const std::string undefined = "undefined";
    std::string out;
    auto line = [&](const char* name, const std::string& value) { out += std::string(name) + ": " + value + "\n"; };
    line("version", std::to_string(h.fileVersion) + ".0");
    line("width", std::to_string(h.frameWidth));
    line("height", std::to_string(h.frameHeight));
    line("frames", std::to_string(h.frameCount));
    line("length", seconds(h.movieLength));
    line("data length", std::to_string(h.dataLength));
    line("data offset", std::to_string(reader.dataStart()));
    line("recorded", old ? undefined : stamp(h.recordedDate, h.recordedTime));
    line("changed", old ? undefined : stamp(h.changedDate, h.changedTime));
    line("author", old ? undefined : escapeLine(ansiToUtf8(headerText(h.author))));
    line("company", old ? undefined : escapeLine(ansiToUtf8(headerText(h.company))));
    // Empty rather than undefined in the oldest layout, unlike the author and the company.
    line("information", old ? "" : escapeLine(ansiToUtf8(headerText(h.information))));
    return out;
}

std::string infoJson(const FlmReader& reader)
{
    const MovieHeader& h = reader.header();
    const bool old = reader.oldVersion();
    // The argument is built before the call even for the oldest layout, and then dropped for an
    // unquoted null.
    auto text = [&](const std::string& value) { return old ? std::string("null") : jsonString(ansiToUtf8(value)); };
    std::string out = "{";
    out += "\"version\": " + std::to_string(h.fileVersion);
    out += ", \"width\": " + std::to_string(h.frameWidth);
    out += ", \"height\": " + std::to_string(h.frameHeight);
    out += ", \"frames\": " + std::to_string(h.frameCount);
    // Raw hundredths of a second, where infoText gives seconds: 1234 here is 12.3 there.
    out += ", \"length\": " + std::to_string(h.movieLength);
    out += ", \"dataLength\": " + std::to_string(h.dataLength);
    out += ", \"dataOffset\": " + std::to_string(reader.dataStart());
    out += ", \"recorded\": " + text(isoStamp(h.recordedDate, h.recordedTime));
    out += ", \"changed\": " + text(isoStamp(h.changedDate, h.changedTime));
    out += ", \"author\": " + text(headerText(h.author));
    out += ", \"company\": " + text(headerText(h.company));
    out += ", \"information\": " + text(headerText(h.information));
    out += std::string(", \"consistent\": ") + (reader.consistent() ? "true" : "false");
    return out + "}\n";
}

} // namespace zentavio::flm

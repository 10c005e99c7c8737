/*
 * Converts text between UTF-8 and a single-byte code page. Both directions work through code
 * points: bytes 0x80 to 0x9F go through the table, and the others equal their code point. Decoding
 * UTF-8 is strict and reports malformed input as U+FFFD, which has no byte in the code page and so
 * ends up as '?'.
 */
#include "platform/kernel/Ansi.h"

namespace zentavio::platform {
namespace {

// 0x80 to 0x9F of the code page; the five bytes it leaves undefined stand for the control
// characters of the same number, so that every byte comes back as it was.
constexpr char32_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, since the callers' values come from single bytes or the table and
// stay below 0x10000. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// `pos` must be less than the size on entry. It moves on by at least one byte, so loops over a
// text end.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos)
{
    constexpr char32_t replacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++pos;
        return replacement;
    }
    // A sequence cut off by the end of the text consumes its lead byte alone, as the other errors
    // do, so decoding resumes at the very next byte.
    if (utf8.size() - pos < static_cast<std::size_t>(length)) {
        ++pos;
        return replacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return replacement;
        }
        c = c << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    // E0 80 80 decodes to 0, below the least value 0x800 for three bytes, and is rejected.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return replacement;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

std::string ansiToUtf8(std::string_view ansi)
{
    std::string out;
    for (char ch : ansi) {
        const auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0)
            c = high[b - 0x80];
        appendUtf8(out, c);
    }
    return out;
}

std::string utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = nextCodePoint(utf8, pos);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Stays '?' unless the table holds the character; the index found gives the byte, so
        // 0x20AC at index 0 becomes 0x80.
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] == c)
                byte = static_cast<char>(0x80 + i);
        out += byte;
    }
    return out;
}

} // namespace zentavio::platform

#pragma once

// The glyphs of the system font, generated from a TrueType font by tools/resgen.

#include <cstdint>

namespace zentavio::platform::systemfontdata {

constexpr char32_t firstChar = 0x20;
constexpr char32_t lastChar = 0xFF;
constexpr int glyphCount = static_cast<int>(lastChar - firstChar + 1);

struct Glyph {
    std::uint8_t width;      // the advance; zero for a character the font lacks
    std::uint32_t rows[16];  // bit n: column n
};

extern const int ascent;
extern const Glyph glyphs[glyphCount];

} // namespace zentavio::platform::systemfontdata

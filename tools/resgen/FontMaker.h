#pragma once

// Makes the system font: a bitmap font of cells 16 pixels high from a TrueType font rendered
// and thresholded, so the glyphs are crisp and bold without grey pixels.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zentavio::resgen {

struct FontGlyph {
    int width = 0; // zero: not in the font
    std::array<std::uint32_t, 16> rows{}; // bit n: column n
};

struct BitmapFont {
    int ascent = 0;
    std::vector<FontGlyph> glyphs; // U+0020 to U+00FF
};

// An empty font when the font file cannot be loaded.
BitmapFont makeSystemFont(const QString& fontFile);

// The C++ source of the font's glyph table.
std::string systemFontSource(const BitmapFont& font);

} // namespace zentavio::resgen

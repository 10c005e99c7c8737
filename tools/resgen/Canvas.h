#pragma once

// A picture of palette indices with the few drawing operations the pixel art needs.

#include "platform/kernel/ImageFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zentavio::resgen {

// The sixteen colours of the VGA palette in the order of 4-bit Windows bitmaps.
enum Vga : std::uint8_t {
    black, darkRed, darkGreen, olive, navy, purple, teal, lightGrey,
    darkGrey, red, green, yellow, blue, magenta, cyan, white
};
const std::vector<std::uint32_t>& vgaPalette();

class Canvas {
public:
    Canvas(int width, int height, std::uint8_t fill);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t at(int x, int y) const;
    void set(int x, int y, std::uint8_t index); // outside the canvas: ignored
    void fillRect(int x, int y, int w, int h, std::uint8_t index);
    // Draws rows of characters at (x, y): each character of `key` maps to the index at the same
    // position in `indices`; characters not in `key` leave the pixel alone.
    void drawArt(int x, int y, const std::vector<std::string_view>& rows, std::string_view key, const std::vector<std::uint8_t>& indices);

    platform::IndexedImage image(int bitsPerPixel, const std::vector<std::uint32_t>& palette) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace zentavio::resgen

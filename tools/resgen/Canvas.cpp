/*
 * Holds a picture as one palette index a pixel, row by row, and draws into it. Rectangles and
 * character art both go through set, which drops pixels outside, so callers may draw across the
 * edges. The finished indices are copied into an image together with a palette chosen by the
 * caller.
 */
#include "Canvas.h"

namespace zentavio::resgen {

const std::vector<std::uint32_t>& vgaPalette()
{
    static const std::vector<std::uint32_t> palette = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return palette;
}

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{
}

// Outside the canvas it returns 0, which cannot be told from a pixel of index 0.
std::uint8_t Canvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Canvas::set(int x, int y, std::uint8_t index)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // On a canvas 64 wide, (5, 2) is element 2 * 64 + 5 = 133.
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = index;
}

void Canvas::fillRect(int x, int y, int w, int h, std::uint8_t index)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, index);
}

void Canvas::drawArt(int x, int y, const std::vector<std::string_view>& rows, std::string_view key, const std::vector<std::uint8_t>& indices)
{
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            // A key character without a matching index is skipped like one not in the key.
            const auto k = key.find(rows[j][i]);
            if (k != std::string_view::npos && k < indices.size())
                set(x + static_cast<int>(i), y + static_cast<int>(j), indices[k]);
        }
}

platform::IndexedImage Canvas::image(int bitsPerPixel, const std::vector<std::uint32_t>& palette) const
{
    platform::IndexedImage out;
    out.width = width_;
    out.height = height_;
    out.bitsPerPixel = bitsPerPixel;
    out.palette = palette;
    // Indices stay one to a byte whatever bitsPerPixel says; none is checked against the palette.
    out.indices = pixels_;
    return out;
}

} // namespace zentavio::resgen

/*
 * Supplies the rectangle arithmetic and colour packing used by the drawing code. Rectangles are
 * half-open, so width is right minus left and adjacent ones share an edge without overlapping.
 * Operations return new values and leave their operands unchanged.
 */
#pragma once

// Plain value types of the platform layer: rectangles, points and colours.

#include <algorithm>
#include <cstdint>

namespace zentavio::platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool contains(const Rect& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    Rect intersected(const Rect& r) const
    {
        // Rectangles that do not meet would give reversed edges; returning the zero rectangle
        // makes such results compare equal.
        Rect i{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom)};
        return i.empty() ? Rect{} : i;
    }
    Rect united(const Rect& r) const
    {
        // Empty operands are skipped, otherwise joining a fresh Rect with {5, 5, 6, 6} would
        // stretch the result to the origin.
        if (empty())
            return r;
        if (r.empty())
            return *this;
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom)};
    }
    Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour as red, green and blue bytes: 0x00BBGGRR.
using ColorRef = std::uint32_t;

// Each component is cut to its low 8 bits, not clamped: 256 becomes 0. rgb(255, 128, 0) gives
// 0x0080FF.
constexpr ColorRef rgb(int r, int g, int b)
{
    return static_cast<ColorRef>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr int redOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

} // namespace zentavio::platform

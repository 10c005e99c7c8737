#pragma once

// The display's graphics: device-dependent bitmaps, brushes and pens addressed by handle, and
// device contexts that draw into a bitmap or into a window's client surface. A bitmap holds its
// pixels in the display's layout for its depth, rows word-aligned as the display driver keeps
// them; drawing is pixel-exact.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi/Display.h"
#include "platform/gdi/Types.h"

namespace zentavio::platform {

using GdiHandle = std::uint32_t; // 0: no object
using BitmapHandle = GdiHandle;

// A rectangle of pixels in one pixel format: a bitmap's pixels or a window's client area.
class Surface {
public:
    Surface(int width, int height, PixelFormat format);
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    const PixelFormat& format() const { return format_; }
    std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }
    const std::uint8_t* row(int y) const
    {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
    }
    std::vector<std::uint8_t>& bytes() { return pixels_; }
    const std::vector<std::uint8_t>& bytes() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t value);
    ColorRef colorAt(int x, int y) const { return format_.decode(pixel(x, y)); }
    void fill(const Rect& area, std::uint32_t value);

private:
    int width_;
    int height_;
    int stride_;
    PixelFormat format_;
    std::vector<std::uint8_t> pixels_;
};

struct BitmapInfo {
    int width = 0;
    int height = 0;
    int widthBytes = 0; // bytes per row, always even
    int planes = 0;
    int bitsPixel = 0;
};

// Bits per pixel outside 1, 4, 8, 15, 16, 24 and 32, or a size that is not positive, fail (0).
// `bits` may be null: the pixels then start as zero.
BitmapHandle createBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits);
class DeviceContext;
// A bitmap of the depth `dc` draws in: the display's depth for a window's context, the selected
// bitmap's depth for a memory context.
BitmapHandle createCompatibleBitmap(const DeviceContext& dc, int width, int height);
bool getBitmapInfo(BitmapHandle bitmap, BitmapInfo& info);
// Copies up to `count` bytes into or out of the bitmap; returns the number of bytes copied.
long setBitmapBits(BitmapHandle bitmap, std::uint32_t count, const void* bits);
long getBitmapBits(BitmapHandle bitmap, std::uint32_t count, void* bits);
Surface* bitmapSurface(BitmapHandle bitmap);

enum class BrushStyle { solid, hollow };
struct LogBrush {
    BrushStyle style = BrushStyle::solid;
    ColorRef color = 0;
    int hatch = 0;
};
GdiHandle createBrushIndirect(const LogBrush& brush);
GdiHandle createSolidBrush(ColorRef color);

enum class PenStyle { solid, null };
GdiHandle createPen(PenStyle style, int width, ColorRef color);

enum class StockObject { whiteBrush, lightGrayBrush, grayBrush, darkGrayBrush, blackBrush, nullBrush, whitePen, blackPen, nullPen };
GdiHandle stockObject(StockObject which);

// Deletes a bitmap, brush or pen. Stock objects are never deleted; returns false for them and for
// handles that are no object.
bool deleteObject(GdiHandle object);
bool isGdiObject(GdiHandle object);
std::uint64_t liveGdiObjectCount();

enum class BackgroundMode { transparent = 1, opaque = 2 };
enum class RasterOp { sourceCopy };

// A device context: a drawing target with its selected bitmap, brush and pen, text colours and a
// clipping area. A memory context draws into the bitmap selected into it (a 1 x 1 monochrome one
// until another is selected); a window's context draws into its client surface.
class DeviceContext {
public:
    // A memory context compatible with `like` (or with the display when null).
    static std::unique_ptr<DeviceContext> createCompatible(const DeviceContext* like);
    // A context on a window's client surface, clipped to `clip` (any number of rectangles; the
    // whole surface when empty).
    DeviceContext(Surface& surface, std::vector<Rect> clip);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selects a bitmap (memory contexts only), brush or pen; returns the handle it replaced, or 0
    // when the object cannot be selected.
    GdiHandle selectObject(GdiHandle object);
    int saveDC();
    // Restores a saved state: `level` as returned by saveDC, or -1 for the last one.
    bool restoreDC(int level);

    bool bitBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY,
                RasterOp op = RasterOp::sourceCopy);
    // Returns the colour actually set (the nearest the target holds), or 0xFFFFFFFF outside.
    ColorRef setPixel(int x, int y, ColorRef color);
    ColorRef getPixel(int x, int y) const;
    // Outlines with the pen and fills with the brush. With the null pen only the inside is filled:
    // columns left ... right - 2 and rows top ... bottom - 2.
    bool rectangle(int left, int top, int right, int bottom);
    bool fillRect(const Rect& area, GdiHandle brush);
    bool textOut(int x, int y, std::string_view utf8);
    BackgroundMode setBkMode(BackgroundMode mode);
    ColorRef setTextColor(ColorRef color);
    ColorRef setBkColor(ColorRef color);

    Surface* target() const;
    int bitsPerPixel() const;
    // The part of the target that drawing has touched since the context was made.
    Rect touched() const { return touched_; }

private:
    DeviceContext() = default;
    struct State {
        GdiHandle bitmap = 0;
        GdiHandle brush = 0;
        GdiHandle pen = 0;
        BackgroundMode bkMode = BackgroundMode::opaque;
        ColorRef textColor = 0;
        ColorRef bkColor = 0xFFFFFF;
    };
    void fillClipped(const Rect& area, ColorRef color);
    void plot(int x, int y, std::uint32_t value);
    bool visible(int x, int y) const;

    Surface* window_ = nullptr; // set for a window's context
    GdiHandle defaultBitmap_ = 0;
    std::vector<Rect> clip_;
    State state_;
    std::vector<State> saved_;
    Rect touched_;
};

} // namespace zentavio::platform

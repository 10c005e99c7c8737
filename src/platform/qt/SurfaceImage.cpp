#include "platform/qt/SurfaceImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zentavio::platform {
namespace {

QRgb toQRgb(ColorRef colour)
{
    return qRgb(redOf(colour), greenOf(colour), blueOf(colour));
}

// Every pixel value of a one- or two-byte format decoded once, when it is first met, so that
// converting a row is a table read per pixel. The display's 16-bit layouts and its palette all go
// this way. An entry of 0 is one not decoded yet: a decoded colour is opaque, never 0.
std::vector<QRgb>& colourTable(const PixelFormat& format)
{
    struct Cached {
        PixelFormat format;
        std::vector<QRgb> table;
    };
    static std::vector<Cached> cache;
    for (Cached& c : cache)
        if (c.format == format)
            return c.table;
    cache.push_back({format, std::vector<QRgb>(std::size_t{1} << format.bitsPerPixel(), 0)});
    return cache.back().table;
}

QRgb colourOf(std::vector<QRgb>& table, const PixelFormat& format, std::size_t value)
{
    QRgb& colour = table[value];
    if (colour == 0)
        colour = toQRgb(format.decode(static_cast<std::uint32_t>(value)));
    return colour;
}

} // namespace

Rect convertSurface(const Surface& surface, const Rect& area, QImage& image)
{
    Rect converted = area.intersected({0, 0, surface.width(), surface.height()});
    if (image.width() != surface.width() || image.height() != surface.height() || image.format() != QImage::Format_RGB32) {
        image = QImage(surface.width(), surface.height(), QImage::Format_RGB32);
        converted = {0, 0, surface.width(), surface.height()};
    }
    if (converted.empty())
        return converted;
    const PixelFormat& format = surface.format();
    const int bytes = format.bitsPerPixel() <= 16 && format.bitsPerPixel() >= 8 ? format.bytesPerPixel() : 0;
    std::vector<QRgb>* table = bytes ? &colourTable(format) : nullptr;
    for (int y = converted.top; y < converted.bottom; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* in = surface.row(y);
        if (bytes == 2) {
            const std::size_t mask = table->size() - 1;
            for (int x = converted.left; x < converted.right; ++x)
                out[x] = colourOf(*table, format, static_cast<std::size_t>(in[2 * x] | in[2 * x + 1] << 8) & mask);
        } else if (bytes == 1) {
            for (int x = converted.left; x < converted.right; ++x)
                out[x] = colourOf(*table, format, in[x]);
        } else {
            for (int x = converted.left; x < converted.right; ++x)
                out[x] = toQRgb(surface.colorAt(x, y));
        }
    }
    return converted;
}

Rect enlargeImage(const QImage& image, const Rect& area, int factor, QImage& enlarged)
{
    Rect copied = area.intersected({0, 0, image.width(), image.height()});
    const QSize size(image.width() * factor, image.height() * factor);
    if (enlarged.size() != size || enlarged.format() != QImage::Format_RGB32) {
        enlarged = QImage(size, QImage::Format_RGB32);
        copied = {0, 0, image.width(), image.height()};
    }
    if (copied.empty())
        return copied;
    for (int y = copied.top; y < copied.bottom; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(enlarged.scanLine(y * factor));
        for (int x = copied.left; x < copied.right; ++x)
            std::fill_n(first + x * factor, factor, in[x]);
        // The row's other lines are copies of its first.
        const std::size_t bytes = static_cast<std::size_t>(copied.width() * factor) * sizeof(QRgb);
        for (int k = 1; k < factor; ++k)
            std::memcpy(reinterpret_cast<QRgb*>(enlarged.scanLine(y * factor + k)) + copied.left * factor,
                        first + copied.left * factor, bytes);
    }
    return copied;
}

} // namespace zentavio::platform

#include "platform/qt/SurfaceImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kernel/RowLoop.h"

namespace zentavio::platform {
namespace {

QRgb toQRgb(ColorRef colour)
{
    return qRgb(redOf(colour), greenOf(colour), blueOf(colour));
}

// The two 16-bit layouts of the usual displays, turned into 32-bit pixels by their formula, each
// component's top bits repeated below it as the display's decode does.
ZENTAVIO_INLINE QRgb from565(std::uint32_t p)
{
    return 0xFF000000u | (p & 0xF800) << 8 | (p & 0xE000) << 3 | (p & 0x07E0) << 5 | (p & 0x0600) >> 1 |
           (p & 0x001F) << 3 | (p & 0x001C) >> 2;
}

ZENTAVIO_INLINE QRgb from555(std::uint32_t p)
{
    return 0xFF000000u | (p & 0x7C00) << 9 | (p & 0x7000) << 4 | (p & 0x03E0) << 6 | (p & 0x0380) << 1 |
           (p & 0x001F) << 3 | (p & 0x001C) >> 2;
}

// Pixel x of a row of such pixels, read as its bytes lie: two little-endian bytes put together.
ZENTAVIO_INLINE std::uint32_t pixelAt(const std::uint8_t* in, int x)
{
    return in[2 * x] | std::uint32_t{in[2 * x + 1]} << 8;
}

// A row of either layout converted: a plain loop over the row that the compiler makes vector code
// of.
template <QRgb (*decode)(std::uint32_t)>
ZENTAVIO_ROW_LOOP void fromRow(const std::uint8_t* __restrict in, int n, QRgb* __restrict out)
{
    for (int x = 0; x < n; ++x)
        out[x] = decode(pixelAt(in, x));
}

// The same over pixels that show the row as it was: the pixels are written as they are
// converted, and what comes back is nonzero where any of them differed.
template <QRgb (*decode)(std::uint32_t)>
ZENTAVIO_ROW_LOOP std::uint32_t overRow(const std::uint8_t* __restrict in, int n, QRgb* __restrict out)
{
    std::uint32_t differ = 0;
    for (int x = 0; x < n; ++x) {
        const std::uint32_t v = decode(pixelAt(in, x));
        differ |= v ^ out[x];
        out[x] = v;
    }
    return differ;
}

enum class Layout { rgb565, rgb555, table, decoded };

Layout layoutOf(const PixelFormat& format)
{
    if (format.bitsPerPixel() == 16 && format.decode(0x07E0) == rgb(0, 255, 0))
        return Layout::rgb565;
    if ((format.bitsPerPixel() == 16 || format.bitsPerPixel() == 15) && format.decode(0x03E0) == rgb(0, 255, 0) &&
        format.decode(0x7C00) == rgb(255, 0, 0))
        return Layout::rgb555;
    if (format.bitsPerPixel() >= 8 && format.bitsPerPixel() <= 16)
        return Layout::table;
    return Layout::decoded;
}

// Every pixel value of any other format of one or two bytes, decoded once, the first time such a
// surface is shown: the palette of 256 colours and the layout that fails the green test.
const std::vector<QRgb>& colourTable(const PixelFormat& format)
{
    struct Cached {
        PixelFormat format;
        std::vector<QRgb> table;
    };
    static std::vector<Cached> cache;
    for (const Cached& c : cache)
        if (c.format == format)
            return c.table;
    std::vector<QRgb> table(std::size_t{1} << format.bitsPerPixel());
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = toQRgb(format.decode(static_cast<std::uint32_t>(value)));
    cache.push_back({format, std::move(table)});
    return cache.back().table;
}

void convertRow(const Surface& surface, Layout layout, int y, int left, int right, QRgb* out)
{
    const std::uint8_t* in = surface.row(y);
    const int n = right - left;
    switch (layout) {
    case Layout::rgb565: fromRow<from565>(in + 2 * left, n, out); break;
    case Layout::rgb555: fromRow<from555>(in + 2 * left, n, out); break;
    case Layout::table: {
        const std::vector<QRgb>& table = colourTable(surface.format());
        const std::size_t mask = table.size() - 1;
        if (surface.format().bytesPerPixel() == 2) {
            for (int x = left; x < right; ++x)
                out[x - left] = table[static_cast<std::size_t>(in[2 * x] | in[2 * x + 1] << 8) & mask];
        } else {
            for (int x = left; x < right; ++x)
                out[x - left] = table[in[x]];
        }
        break;
    }
    case Layout::decoded:
        for (int x = left; x < right; ++x)
            out[x - left] = toQRgb(surface.colorAt(x, y));
        break;
    }
}

// The format of the pictures shown, which is the one Qt paints windows in: drawn as they are,
// they are copied, not converted. Every pixel is opaque.
constexpr QImage::Format shownFormat = QImage::Format_RGB32;

// Converts the row over `out`, which shows it as it was; true where a pixel changed.
bool convertRowOver(const Surface& surface, Layout layout, int y, int left, int right, QRgb* out)
{
    const int n = right - left;
    if (layout == Layout::rgb565 || layout == Layout::rgb555) {
        const std::uint8_t* in = surface.row(y) + 2 * left;
        return (layout == Layout::rgb565 ? overRow<from565> : overRow<from555>)(in, n, out) != 0;
    }
    static std::vector<QRgb> row;
    row.resize(static_cast<std::size_t>(n));
    convertRow(surface, layout, y, left, right, row.data());
    const std::size_t bytes = row.size() * sizeof(QRgb);
    if (std::memcmp(out, row.data(), bytes) == 0)
        return false;
    std::memcpy(out, row.data(), bytes);
    return true;
}

} // namespace

Rect convertArea(const Surface& surface, const Rect& area, QRgb* target, qsizetype stride)
{
    const Rect converted = area.intersected({0, 0, surface.width(), surface.height()});
    if (converted.empty())
        return converted;
    const Layout layout = layoutOf(surface.format());
    for (int y = converted.top; y < converted.bottom; ++y)
        convertRow(surface, layout, y, converted.left, converted.right,
                   target + (y - area.top) * stride + (converted.left - area.left));
    return converted;
}

void convertChanges(const Surface& surface, const Rect& area, QRgb* target, qsizetype stride, std::vector<Rect>& changed)
{
    changed.clear();
    const Rect converted = area.intersected({0, 0, surface.width(), surface.height()});
    if (converted.empty())
        return;
    const Layout layout = layoutOf(surface.format());
    Rect band;
    for (int y = converted.top; y < converted.bottom; ++y) {
        QRgb* out = target + (y - area.top) * stride + (converted.left - area.left);
        if (convertRowOver(surface, layout, y, converted.left, converted.right, out)) {
            band = band.empty() ? Rect{converted.left, y, converted.right, y + 1} : Rect{band.left, band.top, band.right, y + 1};
        } else if (!band.empty()) {
            changed.push_back(band);
            band = {};
        }
    }
    if (!band.empty())
        changed.push_back(band);
}

Rect enlargeImage(const QImage& image, const Rect& area, int factor, QImage& enlarged)
{
    Rect copied = area.intersected({0, 0, image.width(), image.height()});
    const QSize size(image.width() * factor, image.height() * factor);
    if (enlarged.size() != size || enlarged.format() != shownFormat) {
        enlarged = QImage(size, shownFormat);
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

#include "ThemeIcons.h"

#include "IconArt.h"

#include <QBuffer>
#include <QImage>

namespace zentavio::resgen {
namespace {

// The art at size x size, each target pixel taking the art pixel it falls on: whole-number
// sizes make every art pixel an equal square, and 48 makes them one or two pixels wide in turn,
// still without a blurred edge.
QImage enlarged(const platform::IndexedImage& art, int size)
{
    QImage out(size, size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * art.height / size) * static_cast<std::size_t>(art.width) +
                                   static_cast<std::size_t>(x * art.width / size);
            if (art.transparent.empty() || !art.transparent[at])
                out.setPixel(x, y, 0xFF000000u | art.palette[art.indices[at]]);
        }
    return out;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The most compression; the pictures are written once and committed.
    image.save(&buffer, "PNG", 0);
    return bytes;
}

} // namespace

std::vector<ThemeIcon> makeThemeIcons()
{
    const std::vector<platform::IndexedImage> art = makeIcon(); // 32 x 32, then 16 x 16
    std::vector<ThemeIcon> icons;
    for (int size : {16, 32, 48, 64, 128, 256})
        icons.push_back({size, png(enlarged(size < 32 ? art.at(1) : art.at(0), size))});
    return icons;
}

} // namespace zentavio::resgen

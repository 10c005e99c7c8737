#include "ThemeIcons.h"

#include "IconArt.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

QByteArray makeScalableIcon()
{
    const platform::IndexedImage art = makeIcon().at(0);
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(art.width) + static_cast<std::size_t>(x); };
    const auto shown = [&](int x, int y) { return art.transparent.empty() || !art.transparent[at(x, y)]; };
    const auto colour = [&](int x, int y) { return art.palette[art.indices[at(x, y)]] & 0xFFFFFFu; };
    // Runs of one colour in a row; a run under one of the same place, width and colour in the
    // row above makes that rectangle taller instead.
    struct Box {
        int x, y, width, height;
        std::uint32_t colour;
    };
    std::vector<Box> boxes;
    std::vector<std::size_t> open; // the boxes that reach the row above
    for (int y = 0; y < art.height; ++y) {
        std::vector<std::size_t> reaching;
        for (int x = 0; x < art.width;) {
            if (!shown(x, y)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < art.width && shown(end, y) && colour(end, y) == colour(x, y))
                ++end;
            const Box run{x, y, end - x, 1, colour(x, y)};
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
                return boxes[k].x == run.x && boxes[k].width == run.width && boxes[k].colour == run.colour;
            });
            if (above != open.end()) {
                ++boxes[*above].height;
                reaching.push_back(*above);
            } else {
                boxes.push_back(run);
                reaching.push_back(boxes.size() - 1);
            }
            x = end;
        }
        open = reaching;
    }
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    char line[128];
    std::snprintf(line, sizeof line,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "shape-rendering=\"crispEdges\">\n",
                  art.width, art.height, art.width, art.height);
    svg += line;
    for (const Box& box : boxes) {
        std::snprintf(line, sizeof line, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%06x\"/>\n", box.x, box.y,
                      box.width, box.height, static_cast<unsigned>(box.colour));
        svg += line;
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace zentavio::resgen

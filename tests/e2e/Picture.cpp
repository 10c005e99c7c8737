/*
 * Holds the pixel operations behind the picture checks of the end-to-end tests: cutting, counting
 * differences, saving, and drawing the expected texts. Pixels travel as plain 0xRRGGBB values, get
 * an opaque alpha byte on the way into a QImage and lose it on the way back, so that pictures
 * compare by value. Saving and controlText call needQt before they use Qt; systemFontText takes
 * its ink pixels from the platform's own font code instead.
 */
#include "e2e/Picture.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "platform/gdi/SystemFont.h"

namespace zentavio::e2e {
namespace {

// Qt draws the reference texts here on its offscreen platform, apart from the desktop of the
// test: the font comes from the same font configuration that the program's Qt reads.
void needQt()
{
    if (QGuiApplication::instance())
        return;
    // Static, because QGuiApplication keeps references to argc and argv and needs them for as long
    // as it lives.
    static int argc = 3;
    static char name[] = "zentavio-e2e", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    // Kept until the process ends; later calls find it through instance() and return early.
    new QGuiApplication(argc, argv);
}

QImage toQImage(const Picture& picture)
{
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | picture.at(x, y));
    return image;
}

Picture fromQImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Picture picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            picture.set(x, y, rgb.pixel(x, y) & 0xFFFFFFu);
    return picture;
}

} // namespace

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill)
{
}

Picture Picture::cut(int x, int y, int width, int height) const
{
    // Keeps the overlap with this picture: with a width of 10, x = -2 and width = 5 give left 0
    // and right 3. A rectangle wholly outside gives an empty part, since right and bottom cannot
    // fall below left and top.
    const int left = std::clamp(x, 0, width_), top = std::clamp(y, 0, height_);
    const int right = std::clamp(x + width, left, width_), bottom = std::clamp(y + height, top, height_);
    Picture part(right - left, bottom - top);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            part.set(column - left, row - top, at(column, row));
    return part;
}

int Picture::differences(const Picture& other) const
{
    if (width_ != other.width_ || height_ != other.height_)
        return static_cast<int>(std::max(pixels_.size(), other.pixels_.size()));
    int count = 0;
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        count += pixels_[i] != other.pixels_[i];
    return count;
}

bool Picture::save(const std::string& path) const
{
    needQt();
    return toQImage(*this).save(QString::fromStdString(path), "PNG");
}

Picture controlText(const std::string& text, int width, int height, Rgb ink, Rgb paper)
{
    needQt();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(0xFF000000u | paper));
    QPainter painter(&image);
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(0xFF000000u | ink));
    painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(text));
    // Painting has to be finished before the image is read.
    painter.end();
    return fromQImage(image);
}

Picture systemFontText(Picture around, const std::string& text, int x, int y, Rgb ink)
{
    // set() does not check its coordinates, so ink that falls outside the picture is dropped here.
    platform::forEachTextPixel(text, x, y, [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < around.width() && py < around.height())
            around.set(px, py, ink);
    });
    return around;
}

} // namespace zentavio::e2e

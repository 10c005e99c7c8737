#include <gtest/gtest.h>

#include "platform/qt/SurfaceImage.h"

namespace zentavio::platform {
namespace {

// Restores the display mode that the other tests expect.
class DisplayModeScope {
public:
    explicit DisplayModeScope(DisplayMode mode) : previous_(displayMode()) { setDisplayMode(mode); }
    ~DisplayModeScope() { setDisplayMode(previous_); }

private:
    DisplayMode previous_;
};

QRgb expected(const Surface& surface, int x, int y)
{
    const ColorRef c = surface.colorAt(x, y);
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

int mismatches(const Surface& surface, const QImage& image, const Rect& area)
{
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.pixel(x, y) != expected(surface, x, y))
                ++wrong;
    return wrong;
}

// The area's pixels into an image of the surface's size, as a window's picture holds them.
Rect convert(const Surface& surface, const Rect& area, QImage& image)
{
    return convertArea(surface, area, reinterpret_cast<QRgb*>(image.scanLine(area.top)) + area.left,
                       image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)));
}

std::vector<Rect> convertOver(const Surface& surface, const Rect& area, QImage& image)
{
    std::vector<Rect> changed{{1, 2, 3, 4}};
    convertChanges(surface, area, reinterpret_cast<QRgb*>(image.scanLine(area.top)) + area.left,
                   image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)), changed);
    return changed;
}

TEST(QtSurfaceImageTest, EveryDisplayLayoutConvertsAsItsFormatDecodes)
{
    for (const DisplayMode mode : {DisplayMode::rgb565, DisplayMode::rgb555, DisplayMode::rgb555Bits15,
                                   DisplayMode::indexed8, DisplayMode::rgb24, DisplayMode::rgb4444}) {
        DisplayModeScope scope(mode);
        // An odd width, so that rows have padding at their ends.
        Surface surface(37, 5, displayFormat());
        std::uint32_t value = 12345;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x) {
                value = value * 1103515245u + 12345u;
                surface.setPixel(x, y, value >> 8 & ((1u << std::min(24, displayFormat().bitsPerPixel())) - 1));
            }
        const Rect whole{0, 0, surface.width(), surface.height()};
        QImage image(surface.width(), surface.height(), QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        EXPECT_EQ(convert(surface, whole, image), whole) << displayModeName(mode);
        EXPECT_EQ(mismatches(surface, image, whole), 0) << displayModeName(mode);

        // Over pixels that show the surface as it was, the same pixels come out.
        QImage over(surface.width(), surface.height(), QImage::Format_RGB32);
        over.fill(qRgb(1, 2, 3));
        EXPECT_EQ(convertOver(surface, whole, over), std::vector<Rect>{whole}) << displayModeName(mode);
        EXPECT_EQ(over, image) << displayModeName(mode);

        // Only the area named, cut to the surface, is converted: its new pixels show, the rest
        // stays as it was.
        surface.fill(whole, displayFormat().encode(rgb(255, 255, 255)));
        EXPECT_EQ(convert(surface, {30, 2, 37, 4}, image), (Rect{30, 2, 37, 4})) << displayModeName(mode);
        EXPECT_EQ(mismatches(surface, image, {30, 2, 37, 4}), 0) << displayModeName(mode);
        EXPECT_NE(image.pixel(0, 0), qRgb(255, 255, 255)) << displayModeName(mode);
        EXPECT_EQ(convertOver(surface, {30, 2, 37, 4}, over), (std::vector<Rect>{{30, 2, 37, 4}})) << displayModeName(mode);
        EXPECT_EQ(over, image) << displayModeName(mode);
    }
}

// Every value of the two usual displays' 16-bit layouts, which are converted by their formula
// rather than by the format's decode, checked whole.
TEST(QtSurfaceImageTest, TheUsualLayoutsKeepEveryValueApart)
{
    for (const DisplayMode mode : {DisplayMode::rgb565, DisplayMode::rgb555, DisplayMode::rgb555Bits15}) {
        DisplayModeScope scope(mode);
        Surface surface(256, 256, displayFormat());
        const std::uint32_t values = mode == DisplayMode::rgb565 ? 0x10000 : 0x8000;
        for (std::uint32_t v = 0; v < 0x10000; ++v)
            surface.setPixel(static_cast<int>(v & 255), static_cast<int>(v >> 8), v % values);
        for (const bool over : {false, true}) {
            QImage image(256, 256, QImage::Format_RGB32);
            image.fill(qRgb(0, 0, 0));
            if (over)
                convertOver(surface, {0, 0, 256, 256}, image);
            else
                convert(surface, {0, 0, 256, 256}, image);
            EXPECT_EQ(mismatches(surface, image, {0, 0, 256, 256}), 0) << displayModeName(mode) << over;
            EXPECT_EQ(image.pixel(255, values / 256 - 1), qRgb(255, 255, 255)) << displayModeName(mode) << over;
        }
    }
}

// Converted over the pixels that show it, the surface tells which rows changed, as bands of rows;
// pixels converted again unchanged are no change, in each layout's way of converting.
TEST(QtSurfaceImageTest, OnlyChangedRowsAreToldAsChanged)
{
    for (const DisplayMode mode : {DisplayMode::rgb565, DisplayMode::rgb555, DisplayMode::indexed8}) {
        DisplayModeScope scope(mode);
        Surface surface(40, 30, displayFormat());
        surface.fill({0, 0, 40, 30}, 0x12);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        EXPECT_EQ(convertOver(surface, {0, 0, 40, 30}, image), (std::vector<Rect>{{0, 0, 40, 30}})) << displayModeName(mode);
        EXPECT_TRUE(convertOver(surface, {0, 0, 40, 30}, image).empty()) << displayModeName(mode);
        surface.setPixel(5, 3, 0x34);
        surface.setPixel(9, 4, 0x34);
        surface.setPixel(30, 20, 0);
        EXPECT_EQ(convertOver(surface, {2, 0, 38, 30}, image), (std::vector<Rect>{{2, 3, 38, 5}, {2, 20, 38, 21}}))
            << displayModeName(mode);
        EXPECT_EQ(mismatches(surface, image, {0, 0, 40, 30}), 0) << displayModeName(mode);
        // A change at the last row ends the last band.
        surface.setPixel(39, 29, 0x34);
        EXPECT_EQ(convertOver(surface, {0, 0, 40, 30}, image), (std::vector<Rect>{{0, 29, 40, 30}})) << displayModeName(mode);
    }
}

TEST(QtSurfaceImageTest, EnlargingMakesEachPixelASquareAndCopiesOnlyTheAreaNamed)
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    for (int factor : {1, 2, 3}) {
        QImage enlarged;
        EXPECT_EQ(enlargeImage(image, {1, 1, 2, 2}, factor, enlarged), (Rect{0, 0, 5, 3})) << "a new image is filled whole";
        ASSERT_EQ(enlarged.size(), QSize(5 * factor, 3 * factor));
        int wrong = 0;
        for (int y = 0; y < enlarged.height(); ++y)
            for (int x = 0; x < enlarged.width(); ++x)
                if (enlarged.pixel(x, y) != image.pixel(x / factor, y / factor))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << factor;

        // Later calls copy the area named, cut to the image, and leave the rest.
        QImage changed = image;
        changed.fill(qRgb(255, 255, 255));
        EXPECT_EQ(enlargeImage(changed, {3, 2, 9, 9}, factor, enlarged), (Rect{3, 2, 5, 3}));
        EXPECT_EQ(enlarged.pixel(3 * factor, 2 * factor), qRgb(255, 255, 255));
        EXPECT_EQ(enlarged.pixel(5 * factor - 1, 3 * factor - 1), qRgb(255, 255, 255));
        EXPECT_EQ(enlarged.pixel(3 * factor - 1, 2 * factor), image.pixel(2, 2));
        EXPECT_EQ(enlarged.pixel(3 * factor, 2 * factor - 1), image.pixel(3, 1));
    }
}

} // namespace
} // namespace zentavio::platform

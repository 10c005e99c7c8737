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
        QImage image;
        const Rect whole{0, 0, surface.width(), surface.height()};
        EXPECT_EQ(convertSurface(surface, {3, 1, 9, 2}, image), whole) << displayModeName(mode);
        EXPECT_EQ(mismatches(surface, image, whole), 0) << displayModeName(mode);

        // Later calls convert only the area named: its new pixels show, the rest stays as it was.
        surface.fill(whole, displayFormat().encode(rgb(255, 255, 255)));
        EXPECT_EQ(convertSurface(surface, {30, 2, 40, 4}, image), (Rect{30, 2, 37, 4})) << displayModeName(mode);
        EXPECT_EQ(mismatches(surface, image, {30, 2, 37, 4}), 0) << displayModeName(mode);
        EXPECT_NE(image.pixel(0, 0), qRgb(255, 255, 255)) << displayModeName(mode);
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
        QImage image;
        convertSurface(surface, {0, 0, 256, 256}, image);
        EXPECT_EQ(mismatches(surface, image, {0, 0, 256, 256}), 0) << displayModeName(mode);
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(255, values / 256 - 1), qRgb(255, 255, 255)) << displayModeName(mode);
    }
}

// A conversion tells which rows changed, as bands of rows around the changed columns; pixels
// that are converted again unchanged are no change.
TEST(QtSurfaceImageTest, OnlyChangedRowsAreToldAsChanged)
{
    DisplayModeScope scope(DisplayMode::rgb565);
    Surface surface(40, 30, displayFormat());
    surface.fill({0, 0, 40, 30}, 0x1234);
    QImage image;
    std::vector<Rect> changed;
    convertSurface(surface, {0, 0, 40, 30}, image, &changed);
    EXPECT_EQ(changed, (std::vector<Rect>{{0, 0, 40, 30}})) << "a new image changes whole";
    convertSurface(surface, {0, 0, 40, 30}, image, &changed);
    EXPECT_TRUE(changed.empty());
    surface.setPixel(5, 3, 0xFFFF);
    surface.setPixel(9, 4, 0xFFFF);
    surface.setPixel(30, 20, 0);
    convertSurface(surface, {0, 0, 40, 30}, image, &changed);
    EXPECT_EQ(changed, (std::vector<Rect>{{5, 3, 10, 5}, {30, 20, 31, 21}}));
    EXPECT_EQ(mismatches(surface, image, {0, 0, 40, 30}), 0);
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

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

TEST(QtSurfaceImageTest, FiveSixFiveKeepsEveryValueApart)
{
    // Every 16-bit value, so that the conversion of the usual display is checked whole.
    DisplayModeScope scope(DisplayMode::rgb565);
    Surface surface(256, 256, displayFormat());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            surface.setPixel(x, y, static_cast<std::uint32_t>(y << 8 | x));
    QImage image;
    convertSurface(surface, {0, 0, 256, 256}, image);
    EXPECT_EQ(mismatches(surface, image, {0, 0, 256, 256}), 0);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(255, 255), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0xF8), qRgb(255, 0, 0)); // 0xF800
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

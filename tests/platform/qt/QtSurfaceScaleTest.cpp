#include <gtest/gtest.h>

#include <algorithm>

#include "platform/qt/SurfaceScale.h"

namespace zentavio::platform {
namespace {

TEST(QtSurfaceScaleTest, TheFactorFollowsTheRatioAsFarAsTheWindowFits)
{
    const QSize client(426, 386);
    const QMargins menu(0, 19, 0, 0);
    const struct {
        const char* name;
        int requested;
        qreal ratio;
        QSize available; // logical
        int factor;
    } cases[] = {
        {"an ordinary screen", 0, 1, {1920, 1050}, 1},
        {"twice as dense", 0, 2, {1920, 1050}, 2},
        {"three times", 0, 3, {1280, 700}, 3},
        {"1.25 rounds down", 0, 1.25, {1536, 840}, 1},
        {"1.5 rounds up", 0, 1.5, {1280, 700}, 2},
        {"1024 x 768 at 2: 405 logical lines on 384", 0, 2, {512, 384}, 1},
        {"just high enough", 0, 2, {512, 405}, 2},
        {"one line short", 0, 2, {512, 404}, 1},
        {"too narrow", 0, 2, {425, 1000}, 1},
        {"at 3 too high, at 2 it fits", 0, 3, {1000, 400}, 2},
        {"nothing fits: still 1", 0, 1, {200, 100}, 1},
        {"asked for: taken as asked", 3, 1, {800, 600}, 3},
        {"asked for on a dense screen", 1, 2, {1920, 1050}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseScaleFactor(c.requested, c.ratio, c.available, client, menu), c.factor) << c.name;
    // The window manager's frame counts when it is known.
    EXPECT_EQ(chooseScaleFactor(0, 2, {512, 420}, client, menu), 2);
    EXPECT_EQ(chooseScaleFactor(0, 2, {512, 420}, client, menu + QMargins(2, 24, 2, 2)), 1);
}

TEST(QtSurfaceScaleTest, ClientAndLogicalPixelsConvertBothWays)
{
    const struct {
        int factor;
        qreal ratio;
        int logical426; // the logical width of 426 client pixels
        int pixelAtLogical100;
    } cases[] = {
        {1, 1, 426, 100}, {2, 1, 852, 50}, {3, 1, 1278, 33}, {2, 2, 426, 100},
        {1, 2, 213, 200}, {2, 1.5, 568, 75}, {3, 2, 639, 66},
    };
    for (const auto& c : cases) {
        const SurfaceScale scale{c.factor, c.ratio};
        EXPECT_EQ(scale.logicalLength(426), c.logical426) << c.factor << "/" << c.ratio;
        EXPECT_EQ(scale.pixelAt(100), c.pixelAtLogical100) << c.factor << "/" << c.ratio;
        for (int pixels : {1, 19, 385, 386, 427}) {
            // A length shown covers it whole; read back it is the same length, or, where a
            // logical pixel holds more than one client pixel, at most that much more.
            const int back = scale.pixelLength(scale.logicalLength(pixels));
            EXPECT_GE(back, pixels) << c.factor << "/" << c.ratio << " " << pixels;
            EXPECT_LT(back - pixels, std::max(1.0, 1 / scale.logicalPerPixel())) << c.factor << "/" << c.ratio << " " << pixels;
        }
    }
    // Places side by side stay side by side.
    const SurfaceScale scale{2, 1.5};
    EXPECT_EQ(scale.logicalRect({15, 322, 75, 342}).right() + 1, scale.logicalRect({75, 322, 414, 338}).left());
}

} // namespace
} // namespace zentavio::platform

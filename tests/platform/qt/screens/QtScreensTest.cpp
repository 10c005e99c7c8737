// The recorder window on screens of their own (see screens.json): the device pixel ratio chooses
// its scale, a screen too small for that scale lowers it, and a move to another screen takes
// that screen's scale. Sizes in screen (device) pixels are what the user sees.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <fstream>

#include "app/RecorderApp.h"
#include "app/RecorderWindow.h"
#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/TopWindow.h"
#include "card/SimulatedCard.h"
#include "card/TestPicture.h"
#include "resources/ProgramResources.h"
#include "support/TestFiles.h"
#include "video/CaptureCard.h"

namespace zentavio {
namespace {

namespace p = platform;

QScreen* screenNamed(const char* name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name))
            return s;
    return nullptr;
}

class QtScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(screenNamed("small"), nullptr) << "the tests need the screens of screens.json";
        p::Message m;
        while (p::peekMessage(m)) {
        }
        p::setResourceProvider(&resources::programResources());
        std::ofstream(folder / "win.ini") << "[intl]\nsLanguage=enu\n";
        setenv("WININI", (folder / "win.ini").c_str(), 1);
        app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio"}, p::swShowNormal, &card);
        app->start();
        settle();
    }
    void TearDown() override
    {
        app.reset();
        p::host().processEvents(0);
        unsetenv("WININI");
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            p::host().processEvents(0);
            app->processWaiting();
        }
    }
    void moveTo(const char* name)
    {
        const QRect screen = screenNamed(name)->availableGeometry();
        top().windowHandle()->setPosition(screen.topLeft() + QPoint(10, 10));
        settle();
        ASSERT_EQ(top().screen()->name(), QString(name));
    }
    RecorderWindow& window() { return *app->recorder(); }
    p::TopWindow& top() { return *static_cast<p::TopWindow*>(static_cast<QWidget*>(window().native)); }
    p::SurfaceWidget& surface() { return *top().surface(); }
    // The client area in the screen's own pixels.
    QSize devicePixels() { return surface().grab().size(); }

    test::TempDir folder;
    SimulatedCard ports{std::make_unique<TestPicture>()};
    CaptureCard card{ports};
    std::unique_ptr<RecorderApp> app;
};

TEST_F(QtScreens, TheDevicePixelRatioChoosesAScaleThatFits)
{
    const struct {
        const char* screen;
        int factor;
        QSize shown; // the client area in the screen's pixels
    } cases[] = {
        {"wide", 2, {852, 772}}, // two screen pixels per logical pixel: each client pixel 2 x 2
        {"sharp", 3, {1278, 1158}},
        // 1.5 rounds to 2; the area's 515 logical lines end half a screen pixel below the picture.
        {"fractional", 2, {852, 773}},
        // At 2 the window would be 852 x 810 screen pixels on 768 lines: each client pixel 1 x 1.
        {"small", 1, {426, 386}},
        {"wide", 2, {852, 772}}, // and back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        moveTo(c.screen);
        EXPECT_EQ(top().scale().factor, c.factor);
        EXPECT_EQ(window().clientRect(), (p::Rect{0, 0, 426, 386})) << "the program's client area stays";
        // The whole window, menu bar included, within the screen's available height.
        EXPECT_LE(top().height(), top().screen()->availableGeometry().height());

        const QImage shown = surface().grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), c.shown);
        // Every screen pixel of the button strip is the program's pixel it belongs to.
        const p::Surface& drawn = *window().surface();
        int differing = 0;
        for (int y = 346 * c.factor; y < 379 * c.factor; ++y)
            for (int x = 0; x < 426 * c.factor; ++x) {
                const p::ColorRef colour = drawn.colorAt(x / c.factor, y / c.factor);
                if (shown.pixel(x, y) != qRgb(p::redOf(colour), p::greenOf(colour), p::blueOf(colour)))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(QtScreens, ASmallScreenStillShowsEveryPixelAndTakesClicks)
{
    moveTo("small");
    {
        auto store = std::make_unique<FrameStore>(160, 120, 5, static_cast<std::uint16_t>(window().displayDepth()), 0);
        MovieHeader header{};
        window().initHeader(header, store.get());
        window().adoptMovie(std::move(store), RecorderWindow::unnamedFile, header);
    }
    window().currentMovie()->setPosition(2);
    window().invalidateRect(nullptr, true);
    settle();
    // One screen pixel per client pixel, at half a logical pixel each.
    const QImage shown = surface().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(426, 386));
    const p::Surface& drawn = *window().surface();
    int differing = 0;
    for (int y = 346; y < 379; ++y) // the button strip
        for (int x = 0; x < 426; ++x) {
            const p::ColorRef c = drawn.colorAt(x, y);
            if (shown.pixel(x, y) != qRgb(p::redOf(c), p::greenOf(c), p::blueOf(c)))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // FF at client (111, 360) is at logical (55.5, 180).
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(56, 180));
    settle();
    EXPECT_EQ(window().currentMovie()->position(), 5);
}

} // namespace
} // namespace zentavio

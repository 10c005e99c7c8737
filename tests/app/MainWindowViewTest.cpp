/*
 * Checks the look of the main window pixel by pixel and the way it turns clicks into commands.
 * expectedRing and ringColour model the 3D frame around a picture, and onDisplay rounds a colour
 * as the display does before it is compared with the client surface. Other tests read the title
 * and the child controls directly. Clicks take effect when pump() runs and an invalidated area is
 * repainted by updateWindow(), so these calls come before a result is read.
 */
#include "support/RecorderFixture.h"

#include "platform/kernel/DateTime.h"
#include "platform/gdi/SystemFont.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using WindowFace = RecorderFixture;

// The zones a pixel can fall in, from the window background inwards to the picture. Highlight and
// shadow occur on both the outer and the inner edge, with their sides exchanged.
enum class Ring { outside, highlight, face, shadow, picture };

// The 3D frame as the eye sees it, d = 6 and s = 1 around a picture at x, y of w x h: a raised
// outer edge (light top and left, dark bottom and right, the bottom-left corner dark and the
// top-right corner light), four pixels of face, and a sunken inner edge (dark top and left, light
// bottom and right) right around the picture.
Ring expectedRing(int px, int py, int x, int y, int w, int h)
{
    // The outermost columns and rows, all four inclusive. For a 160 x 120 picture at 133, 103 they
    // are 127, 97, 298 and 228.
    const int left = x - 6, top = y - 6, right = x + w + 5, bottom = y + h + 5;
    if (px < left || px > right || py < top || py > bottom)
        return Ring::outside;
    // The distance to the nearest side: 0 on the outer edge, 1 to 4 on the face, 5 on the inner
    // edge and 6 or more inside the picture.
    const int depth = std::min(std::min(px - left, right - px), std::min(py - top, bottom - py));
    if (depth == 0) {
        // The rows are tested before the columns because the corners belong to both. Testing px ==
        // left first would make the bottom-left corner light.
        if (py == bottom)
            return Ring::shadow;
        if (py == top)
            return Ring::highlight;
        return px == left ? Ring::highlight : Ring::shadow;
    }
    if (depth < 5)
        return Ring::face;
    if (depth == 5) {
        // The light bottom edge runs under the dark left one; the dark top edge over the light right one.
        if (py == top + 5)
            return Ring::shadow;
        if (py == bottom - 5)
            return Ring::highlight;
        return px == left + 5 ? Ring::shadow : Ring::highlight;
    }
    return Ring::picture;
}

// Outside, face and picture share the grey of the default case. IsDrawnPixelForPixel skips the
// picture's pixels, so the grey is not used for them.
p::ColorRef ringColour(Ring r)
{
    switch (r) {
    case Ring::highlight: return p::rgb(255, 255, 255);
    case Ring::shadow: return p::rgb(128, 128, 128);
    default: return p::rgb(192, 192, 192);
    }
}

// Displays round colours to their layout; compare in the display's own terms.
p::ColorRef onDisplay(p::ColorRef c)
{
    // A channel with five bits has 32 levels for 256 values, so the colour that comes back may
    // differ from the one asked for.
    const p::PixelFormat f = p::displayFormat();
    return f.decode(f.encode(c));
}

struct FrameCase {
    int w, h;
    int x, y; // where the picture goes
};

class FrameAroundPicture : public RecorderFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameAroundPicture, IsDrawnPixelForPixel)
{
    // The scan goes two pixels beyond the 6-pixel frame on each side, so a frame drawn too wide is
    // caught as well as one that is too narrow.
    const FrameCase& c = GetParam();
    start();
    giveMovie(static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h), 2);
    window().invalidateRect(nullptr, true);
    window().updateWindow();
    const p::Surface& s = *window().surface();
    EXPECT_EQ(RecorderWindow::pictureRect(c.w, c.h), (p::Rect{c.x, c.y, c.x + c.w, c.y + c.h}));
    for (int py = c.y - 8; py < c.y + c.h + 8; ++py) {
        for (int px = c.x - 8; px < c.x + c.w + 8; ++px) {
            const Ring r = expectedRing(px, py, c.x, c.y, c.w, c.h);
            // The model says nothing about the picture's own pixels. The bounds keep the reads to
            // columns below 426 and rows below 386; the sizes used here stay within them, as the
            // widest scan ends at column 412.
            if (r == Ring::picture || px < 0 || py < 0 || px >= 426 || py >= 386)
                continue;
            // ASSERT leaves the test at the first wrong pixel, where EXPECT would report each
            // pixel of a shifted frame.
            ASSERT_EQ(s.colorAt(px, py), onDisplay(ringColour(r))) << "pixel " << px << "," << py;
        }
    }
}

// Each position centres its size in an area of 426 x 326: (426 - 160) / 2 = 133 and (326 - 120) /
// 2 = 103, and in the same way 21, 19 and 209, 159.
INSTANTIATE_TEST_SUITE_P(Sizes, FrameAroundPicture,
                         ::testing::Values(FrameCase{160, 120, 133, 103}, FrameCase{384, 288, 21, 19}, FrameCase{8, 8, 209, 159}));

// The coordinates are plain numbers and do not go through expectedRing, so a mistake in that model
// does not carry over to this test.
TEST_F(WindowFace, FrameOfA160By120PictureCoversItsColumnsAndRows)
{
    start();
    giveMovie(160, 120, 1);
    window().invalidateRect(nullptr, true);
    window().updateWindow();
    const p::Surface& s = *window().surface();
    const p::ColorRef grey = onDisplay(p::rgb(192, 192, 192));
    const p::ColorRef light = onDisplay(p::rgb(255, 255, 255));
    const p::ColorRef dark = onDisplay(p::rgb(128, 128, 128));
    EXPECT_EQ(s.colorAt(126, 150), grey) << "left of column 127 is background";
    EXPECT_EQ(s.colorAt(127, 150), light);
    EXPECT_EQ(s.colorAt(298, 150), dark);
    EXPECT_EQ(s.colorAt(299, 150), grey);
    EXPECT_EQ(s.colorAt(200, 96), grey);
    EXPECT_EQ(s.colorAt(200, 97), light);
    EXPECT_EQ(s.colorAt(200, 228), dark);
    EXPECT_EQ(s.colorAt(200, 229), grey);
    EXPECT_EQ(s.colorAt(127, 228), dark) << "bottom-left corner";
    EXPECT_EQ(s.colorAt(298, 97), light) << "top-right corner";
}

TEST_F(WindowFace, ButtonOutlinesAreBlack)
{
    start();
    const p::Surface& s = *window().surface();
    const p::ColorRef black = p::rgb(0, 0, 0);
    // The first four samples lie on columns 14 and 409 and rows 345 and 378. The next two are the
    // corners one pixel further out, and column 411 must be background again.
    EXPECT_EQ(s.colorAt(14, 360), black);
    EXPECT_EQ(s.colorAt(409, 360), black);
    EXPECT_EQ(s.colorAt(200, 345), black);
    EXPECT_EQ(s.colorAt(200, 378), black);
    EXPECT_EQ(s.colorAt(13, 344), black);
    EXPECT_EQ(s.colorAt(410, 379), black);
    EXPECT_EQ(s.colorAt(411, 360), onDisplay(p::rgb(192, 192, 192)));
}

TEST_F(WindowFace, PaintingTheShownFrameDoesNotEraseThePictureArea)
{
    start();
    giveMovie(160, 120, 1);
    window().invalidateRect(nullptr, true);
    window().updateWindow();
    p::Surface& s = *window().surface();
    // A mark in the picture area outside the frame survives a repaint without erasing.
    s.setPixel(20, 20, s.format().encode(p::rgb(255, 0, 0)));
    window().invalidateRect(&pictureArea, false);
    window().updateWindow();
    EXPECT_EQ(s.colorAt(20, 20), onDisplay(p::rgb(255, 0, 0)));
    // The erase flag is the only difference from the pass above, so the loss of the mark can be
    // put down to it.
    window().invalidateRect(&pictureArea, true);
    window().updateWindow();
    EXPECT_EQ(s.colorAt(20, 20), onDisplay(p::rgb(192, 192, 192)));
}

struct ClickCase {
    int x, y;
    bool rewinds;
};

TEST_F(WindowFace, ClickTestOfTheButtonStrip)
{
    start();
    giveMovie(64, 48, 10);
    // The first button takes clicks in columns 15 to 80, which is 66 pixels, and in rows 346 to
    // 378. The points come in pairs on either side of a limit, and 65535 is the largest 16-bit
    // coordinate.
    const ClickCase cases[] = {
        {14, 360, false}, {15, 360, true},  {80, 360, true},   {411, 360, false},
        {40, 345, false}, {40, 346, true},  {40, 378, true},   {40, 379, false},
        {0, 360, false},  {65535, 360, false},
    };
    for (const ClickCase& c : cases) {
        // Position 5 is set again for each case, so a rewind in one case cannot make the next one
        // look as if it had rewound too.
        window().currentMovie()->setPosition(5);
        host.click(window(), c.x, c.y);
        pump();
        EXPECT_EQ(window().currentMovie()->position() == 1, c.rewinds) << "click at " << c.x << "," << c.y;
    }
}

TEST_F(WindowFace, EachButtonSendsItsCommand)
{
    start();
    giveMovie(64, 48, 10);
    window().currentMovie()->setPosition(5);
    // The buttons are 66 pixels apart from column 15 on, counted from 0, and 30 more lands inside
    // one: 15 + 66 + 30 = 111 for FF.
    host.click(window(), 15 + 66 * 1 + 30, 360); // FF
    pump();
    EXPECT_EQ(window().currentMovie()->position(), 10);
    host.click(window(), 15 + 66 * 2 + 30, 360); // PLAY
    pump();
    EXPECT_EQ(window().isPlaying(), 1);
    EXPECT_EQ(window().buttonPressed(buttonPlay), 1);
    host.click(window(), 15 + 66 * 3 + 30, 360); // STOP
    pump();
    EXPECT_EQ(window().isPlaying(), 0);
    // Playback needs two timer messages after a stop before its timer is gone, so they are let
    // through before VIEW is pressed.
    tick(2);
    host.click(window(), 15 + 66 * 4 + 30, 360); // VIEW
    pump();
    EXPECT_EQ(window().isViewing(), 1);
    host.click(window(), 15 + 66 * 4 + 30, 360); // VIEW again stops
    pump();
    EXPECT_EQ(window().isViewing(), 0);
    tick(2);
    // The fixed clock gives the recording a time that can be predicted. Finding it in the movie
    // header shows that REC reached the recorder.
    p::ScopedFixedDateTime now({1993, 6, 9, 14, 35, 58});
    host.click(window(), 15 + 66 * 5 + 30, 360); // REC
    pump();
    EXPECT_EQ(std::uint16_t{window().movieHeader().recordedTime}, packTime(14, 35, 58)) << "a recording ran";
}

TEST_F(WindowFace, DoubleClickDoesNotPressTwice)
{
    start();
    giveMovie(64, 48, 10);
    // As in Windows, a class with the double-click style gets the second press as a double-click
    // message and not as another button-down.
    host.doubleClick(window(), 15 + 66 * 2 + 30, 360);
    pump();
    EXPECT_EQ(window().isPlaying(), 1) << "a second press would have stopped";
}

TEST_F(WindowFace, UnsupportedDisplayStillSendsClicksButNothingHappens)
{
    start(p::DisplayMode::rgb24);
    host.click(window(), 15 + 66 * 2 + 30, 360);
    pump();
    EXPECT_EQ(window().isPlaying(), 0);
    EXPECT_EQ(window().buttonPressed(buttonPlay), 0);
}

TEST_F(WindowFace, TitleFollowsTheMovie)
{
    struct Case {
        std::string file;
        int w, h, frames;
        std::string title;
    };
    // The title shows the name after the last slash, cut to eight characters and an extension of
    // three: holiday-in-rome.flmovie becomes holiday-.flm. The dot in the directory x.y must not
    // be taken for the start of an extension.
    const Case cases[] = {
        {"/films/TEST.FLM", 160, 120, 50, "Zentavio v1.0 - TEST.FLM (160x120x50)"},
        {"NONAME.FLM", 160, 120, 100, "Zentavio v1.0 - NONAME.FLM (160x120x100)"},
        {"/home/u/holiday-in-rome.flmovie", 384, 288, 7, "Zentavio v1.0 - holiday-.flm (384x288x7)"},
        {"/x.y/noextension", 8, 8, 1, "Zentavio v1.0 - noextens (8x8x1)"},
    };
    start();
    window().updateTitle();
    EXPECT_EQ(window().title(), "Zentavio v1.0") << "no movie";
    for (const Case& c : cases) {
        giveMovie(static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h), static_cast<std::uint16_t>(c.frames), c.file);
        window().updateTitle();
        EXPECT_EQ(window().title(), c.title);
    }
}

TEST_F(WindowFace, CounterShowsPositionAndCount)
{
    start();
    EXPECT_EQ(window().counterControl()->text(), "000/000") << "until the first update";
    window().updateCounter();
    EXPECT_EQ(window().counterControl()->text(), "EMPTY");
    giveMovie(8, 8, 100);
    window().updateCounter();
    EXPECT_EQ(window().counterControl()->text(), "001/100");
    // Three digits are a minimum width and not a limit: 1 is shown as 001, while 1100 keeps its
    // four digits.
    giveMovie(8, 8, 1200);
    window().currentMovie()->setPosition(1100);
    window().updateCounter();
    EXPECT_EQ(window().counterControl()->text(), "1100/1200");
}

TEST_F(WindowFace, ChildControlsSitWhereTheWindowWantsThem)
{
    start();
    EXPECT_EQ(window().counterControl()->id(), counterTextId);
    // The counter ends at column 75, which is exclusive, and the position bar begins there, so the
    // two touch without overlapping.
    EXPECT_EQ(window().counterControl()->place(), (p::Rect{15, 322, 75, 342}));
    EXPECT_EQ(window().positionBarControl()->id(), positionBarId);
    EXPECT_EQ(window().positionBarControl()->place().left, 75);
    EXPECT_EQ(window().positionBarControl()->place().top, 322);
    EXPECT_EQ(window().positionBarControl()->place().width(), 339);
    EXPECT_EQ(window().positionBarControl()->place().height(), p::systemMetric(p::SystemMetric::horizontalScrollBarHeight));
    EXPECT_EQ(window().windowClass().style & (p::classDoubleClicks | p::classByteAlignClient),
              p::classDoubleClicks | p::classByteAlignClient);
    EXPECT_EQ(window().attributes.style & (p::wsThickFrame | p::wsMaximize), 0u);
    EXPECT_NE(window().attributes.style & p::wsMinimizeBox, 0u);
}

} // namespace
} // namespace zentavio::testing

namespace zentavio::testing {
namespace {

TEST_F(WindowFace, SplashSitsCentredInItsFrame)
{
    start();
    const p::Surface& s = *window().surface();
    // The 365 x 286 splash at 30, 20: its frame's outer edge one pixel row and column around
    // the 6-pixel border.
    EXPECT_EQ(RecorderWindow::pictureRect(365, 286), (p::Rect{30, 20, 395, 306}));
    // The edges follow from the picture rectangle: 30 - 6 = 24 and 30 + 365 + 5 = 400 across, 20 -
    // 6 = 14 and 20 + 286 + 5 = 311 down.
    EXPECT_EQ(s.colorAt(24, 100), onDisplay(p::rgb(255, 255, 255))) << "outer left edge";
    EXPECT_EQ(s.colorAt(400, 100), onDisplay(p::rgb(128, 128, 128))) << "outer right edge";
    EXPECT_EQ(s.colorAt(23, 100), onDisplay(p::rgb(192, 192, 192)));
    EXPECT_EQ(s.colorAt(200, 14), onDisplay(p::rgb(255, 255, 255))) << "outer top edge";
    EXPECT_EQ(s.colorAt(200, 311), onDisplay(p::rgb(128, 128, 128))) << "outer bottom edge";
    // The splash itself: its bitmap's pixels.
    const p::BitmapHandle splash = p::loadBitmap("ZENTAVIO");
    const p::Surface& picture = *p::bitmapSurface(splash);
    EXPECT_EQ(s.pixel(30 + 100, 20 + 50), picture.pixel(100, 50));
    EXPECT_EQ(s.pixel(30 + 364, 20 + 200), picture.pixel(364, 200));
    p::deleteObject(splash);
}

TEST_F(WindowFace, CardTextFollowsTheLanguage)
{
    start();
    const p::Surface& s = *window().surface();
    // The break counts a column once, however many black pixels it holds, so the list ascends and
    // back() is the rightmost column with ink.
    auto textPixels = [&] {
        // Black pixels in the band the card text is drawn in, left to right.
        std::vector<int> columns;
        for (int x = 35; x < 395; ++x)
            for (int y = 285; y < 285 + p::systemFontHeight; ++y)
                if (s.colorAt(x, y) == p::rgb(0, 0, 0)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const auto german = textPixels();
    ASSERT_FALSE(german.empty());
    // Column 35 is the first the text can use, so back() - 35 + 1 is the width the ink spans.
    // Blank columns at the end of the last letter can make it less than the text width.
    EXPECT_LE(german.back() - 35 + 1, p::systemFontTextWidth("Die PC-Zentavio Hardware von Velmaro"));
    command(cmEnglish);
    const auto english = textPixels();
    ASSERT_FALSE(english.empty());
    EXPECT_NE(german, english) << "the splash text changed at once";
    // Drawn with the system font at 35, 285, transparently over the splash.
    int expectedInk = 0;
    p::forEachTextPixel("The PC-Zentavio Hardware from Velmaro", 35, 285, [&](int x, int y) {
        ++expectedInk;
        EXPECT_EQ(s.colorAt(x, y), p::rgb(0, 0, 0)) << x << "," << y;
    });
    // The checks above run only for pixels the callback is given. The count makes sure that there
    // were enough of them to prove something.
    EXPECT_GT(expectedInk, 300);
}

} // namespace
} // namespace zentavio::testing

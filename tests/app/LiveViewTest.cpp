/*
 * Drives the recorder window through its live view and checks what reaches the client surface, the
 * counter, the position bar and the buttons. Each test calls start(), sends a command and then
 * ticks, because the picture is drawn on timer messages and not by the command itself. Where a
 * movie is given, it comes before cmView, so that the tests can tell what the view leaves alone
 * and what returns after cmStop.
 */
#include "support/RecorderFixture.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using LiveView = RecorderFixture;

// A hash of the pixels of a rectangle of the client surface.
std::uint64_t picture(const p::Surface& s, const p::Rect& r)
{
    // The multiplication after each xor makes the result depend on the order of the pixels, so the
    // same colours in other places give another value. An empty rectangle gives the start value.
    std::uint64_t h = 1469598103934665603ull;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            h = (h ^ s.pixel(x, y)) * 1099511628211ull;
    return h;
}

TEST_F(LiveView, ShowsTheCardCentredAndMoving)
{
    start();
    command(cmView);
    tick();
    EXPECT_EQ(window().counterControl()->text(), "VIEWING");
    EXPECT_EQ(window().storeShown(), window().liveStore());
    const p::Rect at = RecorderWindow::pictureRect(160, 120);
    EXPECT_EQ(at, (p::Rect{133, 103, 293, 223}));
    const p::Surface& s = *window().surface();
    const auto first = picture(s, at);
    // The test picture is not one colour.
    EXPECT_NE(s.pixel(at.left + 10, at.top + 10), s.pixel(at.left + 150, at.top + 110));
    // s refers to the live surface, so the hash taken before this tick is the only record of the
    // earlier picture.
    tick();
    EXPECT_NE(picture(s, at), first) << "a new picture on every timer message";
}

TEST_F(LiveView, ClearsThePictureAreaOnceAtTheStart)
{
    start();
    giveMovie(384, 288, 2);
    window().showFrame(nullptr);
    command(cmView);
    tick();
    // The movie's larger picture and frame are gone around the smaller live picture.
    const p::Surface& s = *window().surface();
    // 30, 30 lies inside the movie's picture, which starts at 21, 19, but outside the live
    // picture's frame, which starts at 127, 97.
    EXPECT_EQ(s.colorAt(30, 30), p::displayFormat().decode(p::displayFormat().encode(p::rgb(192, 192, 192))));
    p::Surface& writable = *window().surface();
    writable.setPixel(30, 30, 0);
    tick();
    EXPECT_EQ(s.pixel(30, 30), 0u) << "running steps repaint only the picture";
}

TEST_F(LiveView, StopBringsBackTheCounterAndTheStartPicture)
{
    start();
    command(cmView);
    tick();
    command(cmStop);
    tick();
    EXPECT_EQ(window().counterControl()->text(), "EMPTY");
    EXPECT_EQ(window().storeShown(), nullptr);
    EXPECT_EQ(window().viewStepState(), StepState::idle);
}

TEST_F(LiveView, StopWithAMovieShowsItsLastFrameAgain)
{
    start();
    FrameStore& movie = giveMovie(64, 48, 3);
    movie.setPosition(2);
    window().showFrame(nullptr);
    command(cmView);
    tick(2);
    command(cmStop);
    tick();
    EXPECT_EQ(window().storeShown(), &movie);
    EXPECT_EQ(window().counterControl()->text(), "002/003");
}

TEST_F(LiveView, ShowFrameFromTheViewLeavesCounterAndBar)
{
    start();
    giveMovie(64, 48, 3);
    window().positionBarControl()->setPosition(2);
    command(cmView);
    tick(2);
    EXPECT_EQ(window().counterControl()->text(), "VIEWING");
    EXPECT_EQ(window().positionBarControl()->position(), 2);
}

TEST_F(LiveView, OutOfMemoryStopsTheViewWithABox)
{
    start();
    command(cmView);
    {
        // The limit ends with the block, so only the first step of the view runs short of memory.
        p::ScopedMemoryLimit limit(1000);
        tick();
    }
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, "Kein Speicherhandle mehr frei oder zuwenig Speicher!");
    EXPECT_EQ(window().isViewing(), 0);
    EXPECT_EQ(window().buttonPressed(buttonView), 1) << "keeps its pressed look until the next Stop";
    tick(2);
    EXPECT_FALSE(p::timerRunning(&window(), 1));
    command(cmStop);
    EXPECT_EQ(window().buttonPressed(buttonView), 0);
}

TEST_F(LiveView, ArrowsPanTheViewAndTheMovieFollows)
{
    start();
    FrameStore& movie = giveMovie(320, 240, 2);
    EXPECT_EQ(movie.originX(), 32);
    command(cmView);
    tick();
    // (384 - 160) / 2 = 112; two arrows of 4 make 120. The movie takes over the same origin but is
    // held at 384 - 320 = 64.
    EXPECT_EQ(window().liveStore()->originX(), 112);
    command(cmArrowRight);
    command(cmArrowRight);
    EXPECT_EQ(window().liveStore()->originX(), 120);
    EXPECT_EQ(movie.originX(), 64);
    // Thirty steps of 4 bring 120 exactly to 0.
    for (int i = 0; i < 30; ++i)
        command(cmArrowLeft);
    EXPECT_EQ(window().liveStore()->originX(), 0);
    EXPECT_EQ(movie.originX(), 0);
    command(cmArrowUp);
    EXPECT_EQ(window().liveStore()->originY(), 80);
    EXPECT_EQ(movie.originY(), 48) << "clamped to 288 - 240";
}

} // namespace
} // namespace zentavio::testing

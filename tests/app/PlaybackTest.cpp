/*
 * Plays movies in the recorder window and checks which frame each timer message shows, what the
 * counter and the bar say, and when memory and locks are given back. A test sends cmPlay and then
 * ticks once for each step. In synchronous play the next frame follows from the time elapsed on
 * the host's clock, which the tests advance by hand. shownFrameNumber reads the bitmap itself, so
 * the picture is checked and not just the position.
 */
#include "support/RecorderFixture.h"

#include "platform/kernel/Clock.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

class Playback : public RecorderFixture {
protected:
    // Which frame of giveMovie's numbering the store's bitmap shows: its first pixel is the
    // table's entry for luminance k with neutral-free colour bits 0.
    int shownFrameNumber(const FrameStore& store)
    {
        // Two bytes are one 16-bit pixel, so only the first pixel of the bitmap is looked at.
        std::uint16_t pixel = 0;
        p::getBitmapBits(store.bitmap(), 2, &pixel);
        const auto* table = static_cast<const std::uint16_t*>(p::globalLock(window().colorTable()));
        int found = -1;
        // The luminance sits above ten colour bits, so k = 3 looks at entry 3072. If no entry
        // matches, the result stays -1; if several do, the highest k wins.
        for (int k = 1; k < 32; ++k)
            if (table[k << 10] == pixel)
                found = k;
        p::globalUnlock(window().colorTable());
        return found;
    }
};

TEST_F(Playback, StepsThroughTheMovieAndLoopsAtTheEnd)
{
    start();
    FrameStore& movie = giveMovie(64, 48, 3);
    // Starting on the last frame makes the second step the one that wraps round to frame 1.
    movie.setPosition(3);
    command(cmPlay);
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        tick();
        shown.push_back(shownFrameNumber(movie));
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 1, 2, 3}));
}

TEST_F(Playback, CounterAndBarFollowTheFrameShown)
{
    start();
    giveMovie(64, 48, 12);
    command(cmPlay);
    tick(); // shows 1
    tick(); // shows 2
    EXPECT_EQ(window().counterControl()->text(), "002/012");
    EXPECT_EQ(window().positionBarControl()->position(), 2);
}

TEST_F(Playback, SynchronousPlayFollowsTheClock)
{
    start();
    FrameStore& movie = giveMovie(64, 48, 25);
    movie.setLength(400); // the 50-frame example at half the frames: 16 hundredths a frame
    command(cmSynchronousPlay);
    command(cmPlay);
    tick(); // the first step shows frame 1 and finds no time elapsed
    EXPECT_EQ(shownFrameNumber(movie), 1);
    // A step shows the frame chosen by the step before it and then picks the next one from the
    // clock. That is why each jump of the clock needs two ticks before it can be seen.
    host.clock().advance(2'100'000);
    tick(); // shows frame 1 again; 2.1 s and a tick in, q = 25 x 212 / 400 = 13: frame 14 comes next
    tick();
    EXPECT_EQ(shownFrameNumber(movie), 14);
    EXPECT_EQ(window().counterControl()->text(), "014/025");
    host.clock().advance(3'000'000); // past the movie's end: back to frame 1 with a new origin
    tick();
    tick();
    EXPECT_EQ(shownFrameNumber(movie), 1);
}

TEST_F(Playback, SynchronousStartMidwaySetsTheClockOriginBack)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 50);
    movie.setLength(400);
    movie.setPosition(26);
    command(cmSynchronousPlay);
    host.clock().advance(10'000'000);
    command(cmPlay);
    // The clock is moved exactly to the next timer message, so tickClock() here reads the same
    // tick that the step sees inside pump().
    const long long toTick = p::microsecondsToNextTimer();
    host.clock().advance(static_cast<std::uint64_t>(toTick));
    const std::int32_t now = p::tickClock();
    pump();
    // (26 - 1) x 400 / 50 = 200 hundredths, 36.4 ticks, truncated.
    EXPECT_EQ(window().playClockOrigin(), now - 36);
}

TEST_F(Playback, SynchronousPlayOfAMovieWithoutLengthStepsFrameByFrame)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 3);
    // The length is the divisor when a frame is worked out from the elapsed time, so with 0 the
    // movie has to step without the clock.
    movie.setLength(0);
    command(cmSynchronousPlay);
    command(cmPlay);
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        tick();
        shown.push_back(shownFrameNumber(movie));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(Playback, SynchronousPlayOfALongMovieDoesNotWrap)
{
    start();
    // 60,000 frames over 4,000,000 hundredths: frameCount x elapsed exceeds 32 bits.
    FrameStore& movie = giveMovie(8, 8, 60000);
    movie.setLength(4'000'000);
    command(cmSynchronousPlay);
    command(cmPlay);
    tick();
    // 60,000 x 3,000,000 is 180,000,000,000, far above the 4,294,967,295 that 32 bits hold;
    // divided by 4,000,000 it gives 45,000, so frame 45001 is next. The microseconds also exceed
    // 32 bits, hence the 64-bit factor.
    host.clock().advance(std::uint64_t{30'000} * 1'000'000); // 3,000,000 hundredths in
    tick();
    EXPECT_NEAR(movie.position(), 45001, 20);
}

TEST_F(Playback, StopReleasesEverythingAndKillsTheTimerOnTheSecondMessage)
{
    start();
    giveMovie(64, 48, 5);
    // Counted once the movie exists, so its own blocks are in both figures and only what playback
    // takes makes a difference.
    const auto blocks = p::liveBlockCount();
    command(cmPlay);
    EXPECT_EQ(window().buttonPressed(buttonPlay), 1) << "pressed at once";
    tick();
    EXPECT_GT(p::liveBlockCount(), blocks);
    EXPECT_NE(window().currentMovie()->lockedData(), nullptr);
    command(cmStop);
    // The first message after cmStop gives back the blocks and the lock while the timer still
    // runs; the next one ends the timer.
    tick();
    EXPECT_TRUE(p::timerRunning(&window(), 1));
    EXPECT_EQ(p::liveBlockCount(), blocks);
    EXPECT_EQ(window().currentMovie()->lockedData(), nullptr);
    tick();
    EXPECT_FALSE(p::timerRunning(&window(), 1));
}

TEST_F(Playback, FramesArePaintedCentredInThePictureArea)
{
    struct Case {
        int w, h, left, top;
    };
    for (const Case& c : {Case{160, 120, 133, 103}, Case{384, 288, 21, 19}}) {
        start();
        FrameStore& movie = giveMovie(static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h), 2);
        window().showFrame(nullptr);
        const p::Surface& s = *window().surface();
        const p::Surface& bitmap = *p::bitmapSurface(movie.bitmap());
        EXPECT_EQ(s.pixel(c.left, c.top), bitmap.pixel(0, 0));
        // The first and the last pixel together pin down both the place and the size of the
        // picture.
        EXPECT_EQ(s.pixel(c.left + c.w - 1, c.top + c.h - 1), bitmap.pixel(c.w - 1, c.h - 1));
        EXPECT_NE(s.pixel(c.left - 1, c.top), bitmap.pixel(0, 0)) << "the frame's edge lies left of it";
        app.reset();
    }
}

TEST_F(Playback, ShowFrameWithoutMovieTakesNothing)
{
    start();
    const auto blocks = p::liveBlockCount();
    const auto presented = host.presented.size();
    window().showFrame(nullptr);
    EXPECT_EQ(p::liveBlockCount(), blocks);
    EXPECT_EQ(host.presented.size(), presented);
}

TEST_F(Playback, ShowFrameKeepsALockItDidNotTake)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 3);
    std::uint8_t* address = movie.lock();
    window().showFrame(nullptr);
    // If showFrame released a lock it had merely found, the address held by the caller would no
    // longer be valid.
    EXPECT_EQ(movie.lockedData(), address);
    movie.unlock();
}

TEST_F(Playback, DisplayWith15BitsShowsFramesToo)
{
    start(p::DisplayMode::rgb555Bits15);
    FrameStore& movie = giveMovie(64, 48, 3);
    movie.setPosition(2);
    window().showFrame(nullptr);
    // shownFrameNumber compares raw pixel values with the window's own table, so it works for this
    // display format without change.
    EXPECT_EQ(shownFrameNumber(movie), 2);
}

} // namespace
} // namespace zentavio::testing

#include "engine/PlaybackClock.h"

#include <gtest/gtest.h>

namespace zentavio {
namespace {

TEST(PlaybackClock, TicksAndHundredths)
{
    struct Case {
        std::int64_t ticks, hundredths;
    };
    // 18.2 ticks a second, truncated towards zero both ways.
    for (const Case& c : {Case{0, 0}, Case{182, 1000}, Case{40, 219}, Case{-40, -219}, Case{91, 500}}) {
        EXPECT_EQ(ticksToHundredths(c.ticks), c.hundredths) << c.ticks;
    }
    for (const Case& c : {Case{36, 200}, Case{91, 500}, Case{0, 5}, Case{18, 100}}) {
        EXPECT_EQ(hundredthsToTicks(c.hundredths), c.ticks) << c.hundredths;
    }
    // A run of years does not wrap.
    EXPECT_EQ(ticksToHundredths(std::int64_t{18'200'000'000}), std::int64_t{100'000'000'000});
}

// The movie of 50 frames and 400 hundredths (4 s).
TEST(PlaybackClock, ClockOriginLiesAtTheMoviesTimeZero)
{
    EXPECT_EQ(frameStartTime(26, 50, 400), 200);
    EXPECT_EQ(playClockOrigin(1000, 26, 50, 400), 1000 - 36) << "2 s, 36.4 ticks, before now";
    EXPECT_EQ(playClockOrigin(1000, 1, 50, 400), 1000);
    EXPECT_EQ(playClockOrigin(1000, 1, 0, 400), 1000) << "a store without frames";
    // 65535 frames of a long recording: (position - 1) x length needs more than 32 bits.
    EXPECT_EQ(frameStartTime(65535, 65535, 4'000'000'000u), std::int64_t{65534} * 4'000'000'000 / 65535);
}

TEST(PlaybackClock, ChoosesTheNextFrame)
{
    struct Case {
        const char* name;
        std::uint16_t position, frameCount;
        bool synchronous;
        std::uint32_t length;
        std::int64_t elapsed;
        NextFrame next;
    };
    const Case cases[] = {
        {"StepsOn", 2, 3, false, 400, 0, {3, false}},
        {"WrapsAfterTheLast", 3, 3, false, 400, 0, {1, false}},
        {"IgnoresTheClockWhenNotSynchronous", 1, 50, false, 400, 220, {2, false}},
        // 2.2 s into the 50-frame movie: q = 50 x 220 / 400 = 27, frame 28 comes next.
        {"FollowsTheClock", 1, 50, true, 400, 220, {28, false}},
        {"ShowsAFrameAgainWhoseTimeHasNotRunOut", 28, 50, true, 400, 220, {28, false}},
        {"SkipsFramesWhoseTimeHasPassed", 2, 50, true, 400, 220, {28, false}},
        {"ClockBeforeTimeZero", 5, 50, true, 400, -3, {1, false}},
        {"RunOutStartsAgainWithANewOrigin", 50, 50, true, 400, 400, {1, true}},
        {"WithoutLengthStepsFrameByFrame", 3, 3, true, 0, 1000, {1, false}},
        // 60,000 frames over 4,000,000 hundredths: frameCount x elapsed needs more than 32 bits.
        {"LongMovieDoesNotWrap", 1, 60000, true, 4'000'000, 3'000'000, {45001, false}},
        {"NoFrames", 0, 0, true, 400, 10, {0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextPlaybackFrame(c.position, c.frameCount, c.synchronous, c.length, c.elapsed), c.next) << c.name;
    }
}

} // namespace
} // namespace zentavio

/*
 * Checks the record command from start to finish: how long a run takes, what it leaves in the
 * movie and its header, and how it treats a live view or a playback that is under way. The tests
 * start the window, mostly hand it a movie, send cmRecord and look at the outcome once command()
 * returns, so a recording runs to its end inside that call. Time is read from the host's clock,
 * which moves on in sync periods of 40 ms during the run.
 */
#include "support/RecorderFixture.h"

#include "platform/kernel/DateTime.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using Recording = RecorderFixture;

TEST(RecordingPace, SkipCountFromTheRate)
{
    struct Case {
        float rate;
        int warmUpTicks;
        int skip;
    };
    // Warm-up ticks shorten the skip: at 1 frame a second 36 ticks still give 24, 37 give 23 and
    // 73 give 22, one less for each further 36 begun. By that rule the last row would be 7 - 9, so
    // it shows that the result stops at 0.
    const Case cases[] = {{25.0f, 0, 0},        {12.5f, 0, 0},         {25.0f / 3.0f, 0, 1}, {6.25f, 0, 2},
                          {3.0f, 0, 7},         {1.0f, 0, 24},         {1.0f, 36, 24},       {1.0f, 37, 23},
                          {1.0f, 73, 22},       {3.0f, 36 * 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(recordingSkipCount(c.rate, c.warmUpTicks), c.skip) << c.rate << " with " << c.warmUpTicks;
}

TEST_F(Recording, FillsEveryFrameFromTheCardAndMeasuresTheRun)
{
    start();
    FrameStore& movie = giveMovie(160, 120, 10);
    // Neither the first nor the last frame, so that a recording which moved the position would be
    // noticed below.
    movie.setPosition(4);
    const std::uint64_t before = host.clock().microseconds();
    // Fixes the date and time stamped into the header. The host's clock is separate from it and
    // still advances, or the duration could not be measured.
    p::ScopedFixedDateTime now({1993, 6, 9, 14, 35, 58});
    command(cmRecord);
    // 12.5 frames a second: one sync period a frame, 40 ms at 25 Hz, ten frames and two warm-ups.
    const std::uint64_t took = host.clock().microseconds() - before;
    // Twelve periods are 480 ms; the bounds of 440 and 560 ms leave room for where in a period the
    // command falls.
    EXPECT_GE(took, 11u * 40'000);
    EXPECT_LE(took, 14u * 40'000);
    EXPECT_NEAR(movie.length(), 40, 6) << "ten periods of 40 ms, in hundredths";
    EXPECT_EQ(std::uint32_t{window().movieHeader().movieLength}, movie.length());
    EXPECT_EQ(std::uint16_t{window().movieHeader().recordedDate}, packDate(1993, 6, 9));
    EXPECT_EQ(std::uint16_t{window().movieHeader().recordedTime}, packTime(14, 35, 58));
    EXPECT_EQ(movie.position(), 4) << "recording leaves the position";
    EXPECT_EQ(window().counterControl()->text(), "004/010");
    EXPECT_EQ(window().buttonPressed(buttonRec), 0);
    // Every frame holds the card's picture now, and the test picture moves from frame to frame.
    const std::uint8_t* data = movie.lock();
    // A frame has 160 x 120 = 19200 bytes, so offset 5000 lies well inside it. Frames are reached
    // by their stride, which need not equal frameBytes().
    for (unsigned k = 0; k < 10; ++k)
        EXPECT_NE(data[k * movie.frameStride() + 5000], (k + 1) * 8) << "frame " << k + 1;
    EXPECT_FALSE(std::equal(data, data + movie.frameBytes(), data + movie.frameStride()));
    movie.unlock();
}

TEST_F(Recording, SlowerRatesWaitForFurtherSyncEdges)
{
    start();
    giveMovie(8, 8, 4);
    runMovieOptions([](platform::Dialog& d) {
        d.item(movieOptions::rate1Button)->userClick(); // one frame a second
        d.userAccept();
    });
    ASSERT_FLOAT_EQ(window().recordingRate(), 1.0f);
    const std::uint64_t before = host.clock().microseconds();
    command(cmRecord);
    // 25 periods a frame.
    EXPECT_GE(host.clock().microseconds() - before, 4u * 25 * 40'000);
    EXPECT_NEAR(window().currentMovie()->length(), 400, 8);
}

TEST_F(Recording, OneFrameMovie)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 1);
    command(cmRecord);
    // One period of 40 ms is 4 hundredths. With the two warm-ups counted in it would be 12,
    // outside the tolerance.
    EXPECT_NEAR(movie.length(), 4, 2);
}

TEST_F(Recording, LiveViewPausesAndResumesWithItsBuffers)
{
    start();
    giveMovie(64, 48, 3);
    command(cmView);
    tick();
    // Counted after a tick, when the view step already has its buffers; an earlier count would
    // miss them.
    const auto blocks = p::liveBlockCount();
    command(cmRecord);
    EXPECT_EQ(window().isViewing(), 1);
    EXPECT_EQ(window().buttonPressed(buttonView), 1);
    EXPECT_EQ(window().viewStepState(), StepState::running) << "its buffers kept through the recording";
    EXPECT_EQ(p::liveBlockCount(), blocks) << "not made again";
    tick();
    EXPECT_EQ(window().storeShown(), window().liveStore()) << "the live picture goes on";
    EXPECT_EQ(window().counterControl()->text(), "VIEWING") << "the counter names the live picture that goes on";
}

TEST_F(Recording, PlaybackStopsAndDoesNotResume)
{
    start();
    FrameStore& movie = giveMovie(64, 48, 5);
    command(cmPlay);
    tick(2);
    command(cmRecord);
    EXPECT_EQ(window().isPlaying(), 0);
    // The flag falls at once, but the step needs these timer messages to wind down to idle.
    tick(2);
    EXPECT_EQ(window().playStepState(), StepState::idle);
    EXPECT_EQ(window().storeShown(), &movie);
}

TEST_F(Recording, WithoutMovieOnlyTheButtonFlashes)
{
    start();
    const auto presented = host.presented.size();
    command(cmRecord);
    EXPECT_EQ(window().buttonPressed(buttonRec), 0);
    EXPECT_GE(host.presented.size(), presented + 2) << "shown pressed, then released";
    EXPECT_EQ(window().counterControl()->text(), "000/000");
}

TEST_F(Recording, NoSpareBufferIsReported)
{
    start();
    giveMovie(8, 8, 2);
    // Set after the movie is made, so that the recording's own buffer is what fails.
    p::ScopedMemoryLimit limit(1000);
    command(cmRecord);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Kein Speicherhandle mehr frei oder zuwenig Speicher!");
}

} // namespace
} // namespace zentavio::testing

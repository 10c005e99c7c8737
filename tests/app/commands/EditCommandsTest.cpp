/*
 * Sends menu commands to a started recorder and checks what they change: cuts of the loaded movie,
 * the card contrast, synchronous play and the arrows that move a capture window. The fixture
 * starts the program, supplies a movie where a test needs one and delivers the command. The checks
 * then read the movie store, the header and the window's controls, which have to agree after a
 * cut. The program has to be started before a movie is given or a command sent.
 */
#include "support/RecorderFixture.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using EditCommands = RecorderFixture;

struct CutCase {
    unsigned command;
    std::uint16_t position;
    std::uint16_t framesAfter;
    std::uint16_t positionAfter;
    int firstFrameByte; // of the kept frames: frame k holds 8 k
};

class CutCommand : public RecorderFixture, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutCommand, CutsAndUpdatesHeaderBarCounterAndTitle)
{
    const CutCase& c = GetParam();
    start();
    // The length is set in the header here and in the store below, because a cut scales it with
    // the frames kept: of 1000 for 10 frames, 7 frames leave 700 and 4 leave 400.
    FrameStore& movie = giveMovie(32, 16, 10, RecorderWindow::unnamedFile, [](MovieHeader& h) { h.movieLength = 1000; });
    movie.setLength(1000);
    movie.setPosition(c.position);
    command(c.command);
    EXPECT_EQ(movie.frameCount(), c.framesAfter);
    EXPECT_EQ(movie.position(), c.positionAfter);
    EXPECT_EQ(std::uint16_t{window().movieHeader().frameCount}, c.framesAfter);
    EXPECT_EQ(std::uint32_t{window().movieHeader().dataLength}, std::uint32_t{c.framesAfter} * 32 * 16);
    EXPECT_EQ(std::uint32_t{window().movieHeader().movieLength}, 1000u * c.framesAfter / 10);
    EXPECT_EQ(window().positionBarControl()->rangeMaximum(), c.framesAfter);
    char counter[16];
    std::snprintf(counter, sizeof counter, "%03d/%03d", c.positionAfter, c.framesAfter);
    EXPECT_EQ(window().counterControl()->text(), counter);
    EXPECT_EQ(window().title(), "Zentavio v1.0 - NONAME.FLM (32x16x" + std::to_string(c.framesAfter) + ")");
    EXPECT_EQ(movie.lock()[0], c.firstFrameByte);
    movie.unlock();
}

// Deleting before position 4 keeps frames 4 to 10, so 7 remain, the first one filled with 4 * 8 =
// 32. The last two cases cut at an end of the movie and must remove nothing.
INSTANTIATE_TEST_SUITE_P(Cuts, CutCommand,
                         ::testing::Values(CutCase{cmDeleteBefore, 4, 7, 1, 32}, CutCase{cmDeleteAfter, 4, 4, 4, 8},
                                           CutCase{cmDeleteBefore, 1, 10, 1, 8},
                                           CutCase{cmDeleteAfter, 10, 10, 10, 8}));

TEST_F(EditCommands, CutsWithoutMovieDoNothing)
{
    start();
    command(cmDeleteBefore);
    command(cmDeleteAfter);
    EXPECT_EQ(window().currentMovie(), nullptr);
    EXPECT_EQ(window().counterControl()->text(), "000/000");
}

TEST_F(EditCommands, ContrastStaysWithinItsRange)
{
    start();
    for (int i = 0; i < 20; ++i)
        command(cmMoreContrast);
    EXPECT_EQ(window().cardContrast(), 31);
    for (int i = 0; i < 40; ++i)
        command(cmLessContrast);
    EXPECT_EQ(window().cardContrast(), 0);
}

TEST_F(EditCommands, SynchronousPlayToggles)
{
    start();
    command(cmSynchronousPlay);
    EXPECT_EQ(window().playsSynchronously(), 1);
    EXPECT_TRUE(checked(cmSynchronousPlay));
    command(cmSynchronousPlay);
    EXPECT_EQ(window().playsSynchronously(), 0);
    EXPECT_FALSE(checked(cmSynchronousPlay));
}

TEST_F(EditCommands, ArrowsMoveTheMoviesCaptureWindowAlone)
{
    start();
    FrameStore& movie = giveMovie(320, 240, 2);
    command(cmArrowRight);
    EXPECT_EQ(movie.originX(), 36);
    EXPECT_EQ(window().liveStore()->originX(), 112) << "the view store keeps its place";
    for (int i = 0; i < 20; ++i)
        command(cmArrowRight);
    // The origin stops at the last place where the picture fits: 64 + 320 = 384 across and, below,
    // 48 + 240 = 288 down.
    EXPECT_EQ(movie.originX(), 64);
    for (int i = 0; i < 10; ++i)
        command(cmArrowDown);
    EXPECT_EQ(movie.originY(), 48);
}

TEST_F(EditCommands, UpFromThreeGoesToZero)
{
    start();
    FrameStore& movie = giveMovie(8, 8, 2);
    movie.setOriginY(3);
    command(cmArrowUp);
    EXPECT_EQ(movie.originY(), 0);
}

TEST_F(EditCommands, ArrowsWithNothingShownDoNothing)
{
    start();
    command(cmArrowLeft);
    EXPECT_EQ(window().liveStore()->originX(), 112);
}

} // namespace
} // namespace zentavio::testing

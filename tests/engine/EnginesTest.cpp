// Playback and the live view run with no window at all: a movie, a view store, a colour table and
// a card are all they need.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "card/SimulatedCard.h"
#include "engine/LiveViewEngine.h"
#include "engine/PlaybackEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Clock.h"
#include "video/CaptureCard.h"
#include "video/ColorTable.h"

namespace zentavio {
namespace {

namespace p = platform;

// Steps a PlaybackEngine through a movie of three 8x8 frames, one step() call at a time. Frames
// differ in luminance, so shownFrame() can tell from one pixel of the bitmap which one was drawn,
// and expectNothingHeld() compares locks and live blocks with the state before the first step.
class PlaybackEngineTest : public ::testing::Test {
protected:
    PlaybackEngineTest()
    {
        // A moveable block has an address only while it is locked. It is unlocked again after
        // filling, so the lock count starts from zero.
        table = p::globalAlloc(p::memMoveable, colorTableBytes);
        buildTable565(static_cast<std::uint16_t*>(p::globalLock(table)));
        p::globalUnlock(table);
        // Frame k holds luminance k in every byte.
        std::uint8_t* data = movie.lock();
        // The loop counts from 0 but frames count from 1: frame 1 is filled with 8, frame 3 with
        // 24.
        for (unsigned k = 0; k < movie.frameCount(); ++k)
            std::memset(data + k * movie.frameStride(), static_cast<int>((k + 1) * 8), movie.frameBytes());
        movie.unlock();
        // Taken after the table and the movie exist, so that later differences come from the
        // engine alone.
        blocks = p::liveBlockCount();
    }
    ~PlaybackEngineTest() override { p::globalFree(table); }

    PlaybackEngine::Step step(bool playing, std::int64_t now = 0, bool synchronous = false)
    {
        return engine.step(playing, &movie, {table, 16, true}, synchronous, now);
    }
    // The frame whose luminance the movie's bitmap shows.
    int shownFrame()
    {
        std::uint16_t pixel = 0;
        // Two bytes are one 16-bit pixel, which is enough because a frame has the same value all
        // over.
        p::getBitmapBits(movie.bitmap(), 2, &pixel);
        const auto* entries = static_cast<const std::uint16_t*>(p::globalLock(table));
        int found = -1;
        // The luminance sits in the table index from bit 10 up, so frame 3 is looked up at 3 << 10
        // = 3072. Without a match the result stays -1.
        for (int k = 1; k < 32; ++k)
            if (entries[k << 10] == pixel)
                found = k;
        p::globalUnlock(table);
        return found;
    }
    void expectNothingHeld()
    {
        EXPECT_EQ(engine.state(), StepState::idle);
        EXPECT_EQ(movie.lockedData(), nullptr);
        EXPECT_EQ(p::globalLockCount(table), 0u);
        EXPECT_EQ(p::liveBlockCount(), blocks);
    }

    p::MemoryHandle table = 0;
    FrameStore movie{8, 8, 3, 16};
    PlaybackEngine engine;
    std::uint64_t blocks = 0;
};

TEST_F(PlaybackEngineTest, ShowsTheFrameTheMovieStandsAtAndLetsGoOfEverything)
{
    // Starting at the last frame checks two things: the start shows the current frame rather than
    // the next, and the following step wraps from 3 to 1.
    movie.setPosition(3);
    EXPECT_EQ(step(true), PlaybackEngine::Step::started);
    EXPECT_EQ(shownFrame(), 3);
    EXPECT_NE(movie.lockedData(), nullptr) << "locked from start to stop";
    EXPECT_EQ(step(true), PlaybackEngine::Step::shown);
    EXPECT_EQ(shownFrame(), 1);
    EXPECT_EQ(movie.position(), 1) << "the position names the frame shown";
    // A jump between two steps: playback goes on from there.
    movie.setPosition(2);
    EXPECT_EQ(step(true), PlaybackEngine::Step::shown);
    EXPECT_EQ(shownFrame(), 3);
    // The step that finds playing off lets go and reports it; the one after that has nothing left
    // to do.
    EXPECT_EQ(step(false), PlaybackEngine::Step::released);
    expectNothingHeld();
    EXPECT_EQ(step(false), PlaybackEngine::Step::idle);
}

TEST_F(PlaybackEngineTest, SynchronousPlayFollowsTheClock)
{
    // 50 frames in 400 hundredths give each frame 8 hundredths of a second.
    FrameStore fifty(8, 8, 50, 16);
    fifty.setLength(400);
    const FrameConversion conversion{table, 16, true};
    ASSERT_EQ(engine.step(true, &fifty, conversion, true, 1000), PlaybackEngine::Step::started);
    EXPECT_EQ(engine.clockOrigin(), 1000);
    // About 2.2 s later (40 ticks, 219 hundredths): q = 50 x 219 / 400 = 27.
    engine.step(true, &fifty, conversion, true, 1040);
    // q counts from 0 and positions from 1, hence 28.
    EXPECT_EQ(fifty.position(), 28);
    // Once 400 hundredths have passed the movie starts again with a new origin.
    engine.step(true, &fifty, conversion, true, 1073);
    // 73 ticks are 401 hundredths, just past the length of 400; 72 ticks would be 395.
    EXPECT_EQ(fifty.position(), 1);
    EXPECT_EQ(engine.clockOrigin(), 1073);
    // A jump to frame 26 while running puts the clock origin 36 ticks (2 s) back.
    fifty.setPosition(26);
    engine.anchorClock(fifty, 2000);
    // Frame 26 begins at 25 x 400 / 50 = 200 hundredths, which is 36.4 ticks, truncated to 36.
    EXPECT_EQ(engine.clockOrigin(), 2000 - 36);
    // The store is local to this test while the engine belongs to the fixture, so the engine must
    // let go before the store is destroyed.
    engine.release(&fifty);
}

TEST_F(PlaybackEngineTest, AStartWithoutMemoryLeavesItAtRest)
{
    {
        p::ScopedMemoryLimit limit(10);
        EXPECT_EQ(step(true), PlaybackEngine::Step::startFailed);
    }
    expectNothingHeld();
    EXPECT_FALSE(engine.release(&movie)) << "nothing to let go of";
}

TEST_F(PlaybackEngineTest, ReleasedAtOnceWhileRunning)
{
    step(true);
    // True says that something was held; the same call on an engine at rest gives false.
    EXPECT_TRUE(engine.release(&movie));
    expectNothingHeld();
    EXPECT_EQ(step(true), PlaybackEngine::Step::started) << "a flag still set starts afresh";
    engine.release(&movie);
}

// A picture that differs from place to place and never moves.
class Gradient : public CardSource {
public:
    void picture(std::uint64_t, CardPicture rgb) override
    {
        // Three bytes a pixel: column, row and a constant, the first two wrapping at 256. A grab
        // from the wrong place therefore gives different bytes.
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            const std::size_t pixel = i / 3;
            rgb[i] = static_cast<std::uint8_t>(pixel % cardPictureWidth);
            rgb[i + 1] = static_cast<std::uint8_t>(pixel / cardPictureWidth);
            rgb[i + 2] = 128;
        }
    }
    bool still() const override { return true; }
};

TEST(LiveViewEngine, GrabsAtTheViewStoresSizeAndPlaceUntilStopped)
{
    p::ScopedVirtualClock clock;
    SimulatedCard ports(std::make_unique<Gradient>());
    CaptureCard card(ports);
    FrameStore view(32, 16, 0, 16);
    view.setOriginX(40);
    view.setOriginY(100);
    // Counted once the card and the view store exist, so that the engine's own blocks stand out.
    const std::uint64_t blocks = p::liveBlockCount();

    LiveViewEngine engine;
    EXPECT_EQ(engine.frame(), nullptr);
    ASSERT_EQ(engine.step(true, view, 20, &card), LiveViewEngine::Step::started);
    std::vector<std::uint8_t> direct(view.frameBytes()), spare(LiveViewEngine::spareBytes);
    // Grabs the same part straight from the card, with the view's origin (40, 100) and size. The
    // source does not move, so both grabs must agree byte for byte.
    card.grabFrame(20, 40, 100, 32, 16, direct.data(), spare.data());
    ASSERT_NE(engine.frame(), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(engine.frame(), engine.frame() + view.frameBytes()), direct);
    EXPECT_EQ(p::liveBlockCount(), blocks + 2) << "the frame and the card's line buffer";
    EXPECT_EQ(engine.step(true, view, 20, &card), LiveViewEngine::Step::grabbed);

    EXPECT_EQ(engine.step(false, view, 20, &card), LiveViewEngine::Step::released);
    EXPECT_EQ(engine.state(), StepState::idle);
    EXPECT_EQ(engine.frame(), nullptr);
    EXPECT_EQ(p::liveBlockCount(), blocks);
    EXPECT_EQ(engine.step(false, view, 20, &card), LiveViewEngine::Step::idle);
}

TEST(LiveViewEngine, AStartWithoutMemoryLeavesItAtRest)
{
    FrameStore view(160, 120, 0, 16);
    const std::uint64_t blocks = p::liveBlockCount();
    LiveViewEngine engine;
    {
        // Room for the frame, not for the line buffer too.
        p::ScopedMemoryLimit limit(view.frameBytes() + 1000);
        EXPECT_EQ(engine.step(true, view, 15, nullptr), LiveViewEngine::Step::startFailed);
    }
    EXPECT_EQ(engine.state(), StepState::idle);
    // The frame fitted within the limit and must be freed again when the line buffer did not.
    EXPECT_EQ(p::liveBlockCount(), blocks);
}

} // namespace
} // namespace zentavio

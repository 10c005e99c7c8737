/*
 * Exercises a store that keeps all frames of a movie in one memory block, together with a bitmap,
 * a position, a length and an origin. Positions count from 1, and 0 means no frame. Most tests
 * build a small store, change it and read the figures back; the cut tests first stamp each frame
 * with its number, so that the surviving bytes show which frames moved where. Tests on memory set
 * a limit before building the store, or compare the platform's counts of live blocks and objects
 * before and after.
 */
#include "movie/FrameStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace zentavio {
namespace {

using platform::BitmapInfo;

// Fills every frame with its own number so that moves can be followed.
void numberFrames(FrameStore& store)
{
    // A failed ASSERT in this helper ends only the helper, not the test that called it.
    std::uint8_t* data = store.lock();
    ASSERT_NE(data, nullptr);
    // Frame k gets the value k + 1, which matches positions counted from 1. Only the frame's own
    // bytes are filled, not the gap up to the next stride.
    for (unsigned k = 0; k < store.frameCount(); ++k)
        std::memset(data + k * store.frameStride(), static_cast<int>(k + 1), store.frameBytes());
    store.unlock();
}

std::vector<int> frameNumbers(FrameStore& store)
{
    std::vector<int> numbers;
    // The lock is given back only if it was taken here, so a caller that already holds one keeps
    // it.
    const bool wasLocked = store.lockedData() != nullptr;
    const std::uint8_t* data = store.lock();
    for (unsigned k = 0; k < store.frameCount(); ++k) {
        const std::uint8_t* frame = data + k * store.frameStride();
        // Every byte of the frame must carry the same number; -1 marks a torn frame.
        int number = frame[0];
        for (std::uint32_t i = 1; i < store.frameBytes(); ++i)
            if (frame[i] != frame[0])
                number = -1;
        numbers.push_back(number);
    }
    if (!wasLocked)
        store.unlock();
    return numbers;
}

TEST(FrameStore, StoreWithoutFramesHasSizeOriginAndBitmapButNoBlock)
{
    FrameStore store(160, 120, 0, 16, 0);
    EXPECT_EQ(store.frameCount(), 0);
    EXPECT_EQ(store.position(), 0);
    EXPECT_EQ(store.block(), 0u);
    // The picture is centred in the card's 384 x 288: (384 - 160) / 2 = 112 and (288 - 120) / 2 =
    // 84.
    EXPECT_EQ(store.originX(), 112);
    EXPECT_EQ(store.originY(), 84);
    EXPECT_EQ(store.length(), 0u);
    EXPECT_EQ(store.lock(), nullptr);
    BitmapInfo info;
    ASSERT_TRUE(platform::getBitmapInfo(store.bitmap(), info));
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    EXPECT_EQ(info.bitsPixel, 16);
}

TEST(FrameStore, FullSizeStoreIsZeroFilledAndCentred)
{
    FrameStore store(384, 288, 10, 16, 0);
    // A pixel takes one byte in the store: 384 x 288 x 10 = 1,105,920.
    EXPECT_EQ(store.dataSize(), 1'105'920u);
    EXPECT_EQ(store.originX(), 0);
    EXPECT_EQ(store.originY(), 0);
    EXPECT_EQ(store.position(), 1);
    EXPECT_EQ(store.length(), 125u);
    const std::uint8_t* data = store.lock();
    ASSERT_NE(data, nullptr);
    for (std::uint64_t i = 0; i < store.dataSize(); ++i)
        ASSERT_EQ(data[i], 0) << "byte " << i;
    store.unlock();
}

TEST(FrameStore, GivenDataSizeIsKeptButNeverBelowTheFrames)
{
    // Two frames need only 38,400 bytes; the larger size is kept and shared out, 25,000 bytes to
    // each frame.
    FrameStore larger(160, 120, 2, 16, 50'000);
    EXPECT_EQ(larger.dataSize(), 50'000u);
    EXPECT_EQ(larger.frameStride(), 25'000u);

    // A file's data length shorter than its frames must still give a block holding every frame.
    FrameStore shorter(160, 120, 2, 16, 1'000);
    EXPECT_EQ(shorter.dataSize(), 2u * 160 * 120);
    EXPECT_EQ(shorter.frameStride(), 160u * 120);
}

TEST(FrameStore, FailedAllocationLeavesNoFramesButABitmap)
{
    const auto blocks = platform::liveBlockCount();
    // The limit has to stand before the store is built, since the constructor allocates. Ten
    // full-size frames need over a million bytes, far more than it allows.
    platform::ScopedMemoryLimit limit(100'000);
    FrameStore store(384, 288, 10, 16, 0);
    EXPECT_EQ(store.frameCount(), 0);
    EXPECT_EQ(store.block(), 0u);
    EXPECT_EQ(store.position(), 0);
    EXPECT_NE(store.bitmap(), 0u);
    EXPECT_EQ(platform::liveBlockCount(), blocks);
}

TEST(FrameStore, HugeRequestIsCountedIn64BitsAndFailsWhole)
{
    // 65,535 frames of 384 x 288 are 7.2 GB, more than 32 bits can count.
    platform::ScopedMemoryLimit limit(std::uint64_t{1} << 30);
    FrameStore store(384, 288, 65535, 16, 0);
    // One GiB would hold 9,709 such frames, yet the count is 0: a request that does not fit is not
    // cut down to what does.
    EXPECT_EQ(store.frameCount(), 0);
    EXPECT_EQ(store.block(), 0u);
}

TEST(FrameStore, AllFreeMemoryRequestTakesASixthOfTheLargestFreeBlock)
{
    platform::ScopedMemoryLimit limit(1'200'000);
    FrameStore store(160, 120, FrameStore::allFreeMemory, 16, 0);
    // 1,200,000 / 6 = 200,000 bytes, and 200,000 / 19,200 leaves ten whole frames.
    EXPECT_EQ(store.frameCount(), 10);
    EXPECT_EQ(store.dataSize(), 10u * 160 * 120);
}

TEST(FrameStore, AllFreeMemoryRequestNeverWrapsPast16Bits)
{
    // 2 GB / 6 / 64 bytes would be 5.6 million frames; a wrapped count would be arbitrary.
    platform::ScopedMemoryLimit limit(std::uint64_t{2} << 30);
    FrameStore store(8, 8, FrameStore::allFreeMemory, 16, 0);
    // The exact share is 5,592,405 frames, whose low 16 bits would read 21,845. The count stops at
    // the largest 16-bit value instead.
    EXPECT_EQ(store.frameCount(), 65535);
}

TEST(FrameStore, LockIsACachedAddress)
{
    FrameStore store(8, 8, 3, 16, 0);
    std::uint8_t* first = store.lock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(store.lock(), first);
    // Repeated calls to lock() do not nest: the platform's count stays at 1, so a single unlock()
    // releases the block however often lock() was called.
    EXPECT_EQ(platform::globalLockCount(store.block()), 1u);
    store.unlock();
    EXPECT_EQ(store.lockedData(), nullptr);
    EXPECT_EQ(platform::globalLockCount(store.block()), 0u);
    store.unlock(); // a second unlock is harmless
    EXPECT_EQ(platform::globalLockCount(store.block()), 0u);
}

TEST(FrameStore, SetPositionClampsToTheFrames)
{
    struct Case {
        std::uint16_t frames;
        std::uint16_t asked;
        std::uint16_t expected;
    };
    // Zero is accepted even when there are frames, and is the only position of an empty store.
    for (const Case& c : {Case{25, 32767, 25}, Case{25, 0, 0}, Case{25, 7, 7}, Case{0, 5, 0}}) {
        FrameStore store(8, 8, c.frames, 16, 0);
        EXPECT_EQ(store.setPosition(c.asked), c.expected) << c.frames << " frames, asked " << c.asked;
        EXPECT_EQ(store.position(), c.expected);
    }
}

TEST(FrameStore, OriginsClampToTheCardPicture)
{
    FrameStore wide(320, 240, 0, 16, 0);
    wide.setOriginX(1000);
    // The origin can go no further than 384 - 320 = 64, where the picture's right edge meets the
    // card's.
    EXPECT_EQ(wide.originX(), 64);
    wide.setOriginX(10);
    EXPECT_EQ(wide.originX(), 10);
    FrameStore tall(160, 288, 0, 16, 0);
    tall.setOriginY(500);
    // A picture of the full 288 lines leaves no room to move, so any request ends at 0.
    EXPECT_EQ(tall.originY(), 0);
    tall.setOriginY(0);
    EXPECT_EQ(tall.originY(), 0);
}

TEST(FrameStore, SetLengthReturnsTheNewLength)
{
    FrameStore store(8, 8, 4, 16, 0);
    EXPECT_EQ(store.setLength(123'456'789), 123'456'789u);
    EXPECT_EQ(store.length(), 123'456'789u);
}

// One cut on a store of ten frames numbered 1 to 10, with the frame numbers and the position
// expected afterwards.
struct CutCase {
    std::uint16_t first;
    std::uint16_t count;
    std::uint16_t position;
    std::vector<int> framesAfter;
    std::uint16_t positionAfter;
};

// GoogleTest finds this function through the type's namespace and uses it to describe a failing
// case, so it must stay beside CutCase.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << "cut(" << c.first << ", " << c.count << ") at position " << c.position;
}

class FrameStoreCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(FrameStoreCut, MovesFramesAndPosition)
{
    const CutCase& c = GetParam();
    FrameStore store(16, 8, 10, 16, 0);
    numberFrames(store);
    store.setPosition(c.position);
    // Read before the cut, because the cut shortens the length in proportion to the frames that
    // stay.
    const std::uint32_t lengthBefore = store.length();
    store.cut(c.first, c.count);
    EXPECT_EQ(frameNumbers(store), c.framesAfter);
    EXPECT_EQ(store.frameCount(), c.framesAfter.size());
    EXPECT_EQ(store.position(), c.positionAfter);
    EXPECT_EQ(store.dataSize(), c.framesAfter.size() * store.frameBytes());
    // Multiplying before dividing keeps the fraction until the end: a length of 125 with seven of
    // ten frames left becomes 875 / 10 = 87.
    EXPECT_EQ(store.length(), lengthBefore * c.framesAfter.size() / 10);
    // Only a lower bound is required, so the block may stay larger than the data.
    EXPECT_GE(platform::globalSize(store.block()), store.dataSize());
}

// A count reaching past the end is trimmed, and one frame always remains: cutting everything from
// frame 1 keeps the last. A position above first + count drops by count, as 6 becomes 4 for cut(3,
// 2). One from first up to and including first + count becomes first - 1, as 5 becomes 2, but not
// less than 1. A position before first stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameStoreCut,
    ::testing::Values(
        CutCase{1, 3, 4, {4, 5, 6, 7, 8, 9, 10}, 1},       // frames before the position go
        CutCase{5, 65535, 4, {1, 2, 3, 4}, 4},             // frames after the position go
        CutCase{11, 65535, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4}, // nothing lies behind the last
        CutCase{1, 10, 4, {10}, 1},                        // cutting from the first keeps the last
        CutCase{1, 65535, 10, {10}, 1},
        CutCase{3, 2, 5, {1, 2, 5, 6, 7, 8, 9, 10}, 2},    // position = first + count
        CutCase{3, 2, 6, {1, 2, 5, 6, 7, 8, 9, 10}, 4},
        CutCase{3, 2, 2, {1, 2, 5, 6, 7, 8, 9, 10}, 2},
        CutCase{3, 2, 3, {1, 2, 5, 6, 7, 8, 9, 10}, 2},
        CutCase{0, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4},  // first 0 is no frame
        CutCase{2, 0, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4},  // nothing to cut
        CutCase{12, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4}, // first beyond frameCount + 1
        CutCase{2, 65535, 1, {1}, 1}));

TEST(FrameStore, CutKeepsTheLockState)
{
    FrameStore locked(16, 8, 10, 16, 0);
    numberFrames(locked);
    // numberFrames() has released its own lock, so this one is the only lock held during the cut,
    // and the address must still be valid after it.
    std::uint8_t* address = locked.lock();
    locked.cut(1, 3);
    EXPECT_EQ(locked.lockedData(), address);
    EXPECT_EQ(platform::globalLockCount(locked.block()), 1u);
    locked.unlock();

    FrameStore unlocked(16, 8, 10, 16, 0);
    unlocked.cut(1, 3);
    EXPECT_EQ(unlocked.lockedData(), nullptr);
    EXPECT_EQ(platform::globalLockCount(unlocked.block()), 0u);
}

TEST(FrameStore, CutScalesLongLengthsWithoutOverflow)
{
    // length x frameCount exceeds 32 bits here.
    FrameStore store(8, 8, 60000, 16, 0);
    // 4,000,000,000 x 30,000 needs 64 bits before the division by 60,000 brings it back to
    // 2,000,000,000.
    store.setLength(4'000'000'000u);
    store.cut(1, 30000);
    EXPECT_EQ(store.frameCount(), 30000);
    EXPECT_EQ(store.length(), 2'000'000'000u);
}

TEST(FrameStore, CutOfAnOddSizedFrameKeepsWholeFrames)
{
    // 7 x 7 = 49 bytes: a size rounded down to even bytes would tear every later frame.
    FrameStore store(7, 7, 5, 16, 0);
    numberFrames(store);
    // Frames 3 to 5 lie at bytes 98 to 244 and must end up at bytes 0 to 146, an odd number of
    // bytes.
    store.cut(1, 2);
    EXPECT_EQ(frameNumbers(store), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(store.dataSize(), 3u * 49);
}

TEST(FrameStore, CutOfAWideStrideStoreMovesWholeStrides)
{
    // A file may hold frames further apart than their size.
    FrameStore store(8, 8, 4, 16, 4 * 100);
    numberFrames(store);
    // Moving by the frame size would leave the later frames off their strides, and frameNumbers()
    // would then report wrong or torn frames.
    store.cut(2, 1);
    EXPECT_EQ(frameNumbers(store), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(store.frameStride(), 100u);
}

TEST(FrameStore, DestroyingReleasesBlockAndBitmap)
{
    // The counts cover the whole process, so the test compares with their values at the start and
    // not with zero.
    const auto blocks = platform::liveBlockCount();
    const auto objects = platform::liveGdiObjectCount();
    {
        FrameStore store(160, 120, 3, 16, 0);
        store.createBitmap(16); // replacing the bitmap deletes the old one
        EXPECT_EQ(platform::liveBlockCount(), blocks + 1);
        EXPECT_EQ(platform::liveGdiObjectCount(), objects + 1);
    }
    EXPECT_EQ(platform::liveBlockCount(), blocks);
    EXPECT_EQ(platform::liveGdiObjectCount(), objects);
}

} // namespace
} // namespace zentavio

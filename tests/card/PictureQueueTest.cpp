/*
 * Fills a PictureQueue with pictures of one byte value each, asks it for the picture of a given
 * frame number, and reads the value back to tell which picture was chosen. Timed queues are
 * checked against the 40000 microsecond sync period, live ones for handing out the newest picture.
 * The rest covers the end of a stream and the blocking of a full queue, where a second thread does
 * the waiting.
 */
#include "card/PictureQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace zentavio {
namespace {

// Pictures are told apart by the value of their bytes.
void push(PictureQueue& queue, std::int64_t time, std::uint8_t mark)
{
    std::vector<std::uint8_t> pixels = queue.buffer();
    // The queue decides the size of the buffer; the mark fills all of it.
    std::fill(pixels.begin(), pixels.end(), mark);
    ASSERT_TRUE(queue.push(time, std::move(pixels)));
}

int shownAt(PictureQueue& queue, std::uint64_t frame)
{
    // A byte that show() leaves unwritten keeps 0xEE, so a partly written picture gives -1 and an
    // untouched one 238, which no test expects.
    std::vector<std::uint8_t> rgb(cardPictureBytes, 0xEE);
    queue.show(frame, CardPicture(rgb.data(), cardPictureBytes));
    for (std::uint8_t v : rgb)
        if (v != rgb[0])
            return -1;
    return rgb[0];
}

TEST(PictureQueue, TimedSourcesFollowTheirTimestamps)
{
    struct Case {
        const char* name;
        // In microseconds. At 5 a second picture 2 is due at 200000 / 40000 = 5 periods after the
        // first, so frame 4 still shows mark 1 and frame 5 shows mark 2.
        std::vector<std::int64_t> times; // picture k has mark k + 1
        std::vector<std::uint64_t> frames;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"25 a second: one picture a sync period, whatever the first period is",
         {0, 40000, 80000, 120000}, {500, 501, 502, 503}, {1, 2, 3, 4}},
        {"5 a second: each picture for five periods", {0, 200000, 400000}, {0, 1, 4, 5, 9, 10}, {1, 1, 1, 2, 2, 3}},
        {"50 a second: every other picture is dropped", {0, 20000, 40000, 60000, 80000}, {7, 8, 9}, {1, 3, 5}},
        {"a stream that starts late is shown from its first picture", {3000000, 3040000}, {0, 1}, {1, 2}},
        {"periods skipped by the card skip pictures", {0, 40000, 80000, 120000}, {10, 13}, {1, 4}},
        {"the same period again shows the same picture", {0, 40000}, {3, 3, 4}, {1, 1, 2}},
        {"after a pause of a minute the source goes on a second later",
         {0, 40000, 1000000, 1040000, 1080000}, {0, 1500, 1501}, {1, 3, 4}},
        {"timestamps that go back are shown at once, in order", {0, 80000, 40000}, {0, 2}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pushing and showing share this thread, so the queue must hold the longest case, five
        // pictures; a push to a full timed queue would wait forever.
        PictureQueue queue(PictureQueue::Pacing::timed, 8);
        for (std::size_t k = 0; k < c.times.size(); ++k)
            push(queue, c.times[k], static_cast<std::uint8_t>(k + 1));
        for (std::size_t k = 0; k < c.frames.size(); ++k)
            EXPECT_EQ(shownAt(queue, c.frames[k]), c.shown[k]) << "frame " << c.frames[k];
    }
}

TEST(PictureQueue, LiveSourcesShowTheNewestPicture)
{
    PictureQueue queue(PictureQueue::Pacing::live, 2);
    EXPECT_EQ(shownAt(queue, 0), 0) << "black before the first picture";
    // A live source never waits: with the queue full, the oldest picture goes.
    for (std::uint8_t mark = 1; mark <= 5; ++mark)
        push(queue, 1000000 * mark, mark);
    EXPECT_EQ(shownAt(queue, 1), 5);
    EXPECT_EQ(shownAt(queue, 2), 5) << "no new picture: the last one is repeated";
    // Time 0 lies five seconds behind the last picture pushed.
    push(queue, 0, 6); // a live picture is shown whatever its time
    EXPECT_EQ(shownAt(queue, 3), 6);
}

TEST(PictureQueue, AnEndedStreamHoldsItsLastPicture)
{
    PictureQueue queue(PictureQueue::Pacing::timed, 8);
    push(queue, 0, 1);
    push(queue, 40000, 2);
    queue.end();
    EXPECT_FALSE(queue.ended()) << "two pictures are still to be shown";
    EXPECT_EQ(shownAt(queue, 0), 1);
    EXPECT_FALSE(queue.ended());
    EXPECT_EQ(shownAt(queue, 1), 2);
    // The end is reached as soon as the last picture has been shown once, not when its time is
    // over.
    EXPECT_TRUE(queue.ended());
    EXPECT_EQ(shownAt(queue, 20), 2);
    // Only two of eight places were ever filled, so it is end() that lets this return.
    queue.waitUntilFull(); // returns: nothing more will come
}

TEST(PictureQueue, AFullTimedQueueWaitsUntilAPictureIsShownOrItIsStopped)
{
    PictureQueue queue(PictureQueue::Pacing::timed, 2);
    push(queue, 0, 1);
    push(queue, 40000, 2);
    queue.waitUntilFull();
    // Only the result of the push matters here, so the buffer goes in unfilled.
    auto third = std::async(std::launch::async, [&] { return queue.push(80000, queue.buffer()); });
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(shownAt(queue, 0), 1);
    EXPECT_TRUE(third.get()) << "showing a picture made room";

    // Mark 2 and the third picture fill the queue again.
    auto fourth = std::async(std::launch::async, [&] { return queue.push(120000, queue.buffer()); });
    EXPECT_EQ(fourth.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // This must come before get(), which would otherwise wait for a push that nothing releases.
    queue.stop();
    EXPECT_FALSE(fourth.get()) << "a stopped queue takes no more pictures";
}

} // namespace
} // namespace zentavio

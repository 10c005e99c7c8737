/*
 * Holds decoded pictures between the decoding thread and the card, with one mutex over all
 * changing state. `push` adds to `waiting_`, `show` moves pictures on to `shown_`, and replaced or
 * dropped buffers return through `spare_` to `buffer`. One condition variable serves both a `push`
 * waiting for room and a `waitUntilFull` waiting for pictures, so each change wakes all waiters.
 */
#include "card/PictureQueue.h"

#include <algorithm>
#include <cstring>

namespace zentavio {

PictureQueue::PictureQueue(Pacing pacing, std::size_t depth)
    : pacing_(pacing), depth_(std::max<std::size_t>(depth, 1))
{
}

// A reused buffer still holds an old picture, so the caller has to overwrite all of it.
std::vector<std::uint8_t> PictureQueue::buffer()
{
    std::lock_guard lock(mutex_);
    if (spare_.empty())
        return std::vector<std::uint8_t>(cardPictureBytes);
    std::vector<std::uint8_t> pixels = std::move(spare_.back());
    spare_.pop_back();
    return pixels;
}

// Called with `mutex_` held.
void PictureQueue::recycle(std::vector<std::uint8_t>& pixels)
{
    if (pixels.size() == cardPictureBytes && spare_.size() < depth_ + 2)
        spare_.push_back(std::move(pixels));
}

bool PictureQueue::push(std::int64_t time, std::vector<std::uint8_t> picture)
{
    std::unique_lock lock(mutex_);
    if (pacing_ == Pacing::timed)
        changed_.wait(lock, [&] { return stopped_ || waiting_.size() < depth_; });
    if (stopped_)
        return false;
    // Only a live queue gets here full; a timed one has waited for room above.
    while (waiting_.size() >= depth_) {
        recycle(waiting_.front().pixels);
        waiting_.pop_front();
    }
    waiting_.push_back({time, std::move(picture)});
    changed_.notify_all();
    return true;
}

void PictureQueue::end()
{
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void PictureQueue::stop()
{
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

void PictureQueue::show(std::uint64_t frame, CardPicture rgb)
{
    std::lock_guard lock(mutex_);
    auto take = [&] {
        if (shown_)
            recycle(shown_->pixels);
        shown_ = std::move(waiting_.front());
        waiting_.pop_front();
    };
    if (pacing_ == Pacing::live) {
        while (!waiting_.empty())
            take();
    } else {
        // The clock starts at the first picture's own time, and `lastFrame_` stays unset until
        // there is one, so time spent waiting for a slow source is not counted.
        if (!lastFrame_) {
            if (!waiting_.empty())
                clock_ = waiting_.front().time;
        } else if (frame > *lastFrame_) {
            // A jump from frame 100 to 200 moves the clock by 25 periods, one second, not by four.
            const std::uint64_t periods = std::min(frame - *lastFrame_, mostPeriodsAtOnce);
            clock_ += static_cast<std::int64_t>(periods * cardFramePeriodMicros);
        }
        if (lastFrame_ || !waiting_.empty())
            lastFrame_ = frame;
        // Pictures at 0, 33333 and 66667 are shown at clock 0, 40000 and 80000; when several are
        // due, the last one wins.
        while (!waiting_.empty() && waiting_.front().time <= clock_)
            take();
        // Nothing due yet and nothing shown: the first picture stands in.
        if (!shown_ && !waiting_.empty())
            take();
    }
    changed_.notify_all();
    if (shown_)
        std::memcpy(rgb.data(), shown_->pixels.data(), cardPictureBytes);
    else
        std::fill(rgb.begin(), rgb.end(), std::uint8_t{0});
}

// False while no picture was ever shown, even after `end`, so a source that failed to open does
// not count as a still one.
bool PictureQueue::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_ && waiting_.empty() && shown_;
}

void PictureQueue::waitUntilFull()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || ended_ || waiting_.size() >= depth_; });
}

} // namespace zentavio

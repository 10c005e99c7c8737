/*
 * Opens a media input and runs the thread that decodes its pictures into the queue. For anything
 * but a stream, `open` takes the first picture on the caller's thread and then starts `decode`; a
 * stream is opened on the new thread by `openThenDecode`, while `open` waits a limited time for
 * the outcome. From then on the thread reads the input and the card's side touches only the queue.
 * The opening state passes between the two under `openingMutex_`.
 */
#include "card/MediaSource.h"

#include "video/MediaInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace zentavio {

MediaSource::MediaSource(std::unique_ptr<MediaInput> input, bool live)
    : input_(std::move(input))
    , live_(live)
    , queue_(live ? PictureQueue::Pacing::live : PictureQueue::Pacing::timed, live ? liveDepth : timedDepth)
{
}

MediaSource::~MediaSource()
{
    // Set before the interrupt, so that an opening that fails because of it is not reported on
    // standard error. The thread may be waiting in the queue or in the input, so both are woken
    // before the join.
    closing_ = true;
    queue_.stop();
    input_->interrupt();
    if (thread_.joinable())
        thread_.join();
}

std::unique_ptr<MediaSource> MediaSource::open(const std::string& name, std::string& error)
{
    std::unique_ptr<MediaInput> input = MediaInput::create(name);
    if (!input->stream()) {
        if (!input->openSource(error))
            return nullptr;
        // Asked before the move: within one call the arguments may be evaluated in either order,
        // and `input` could already be empty.
        const bool live = input->live();
        std::unique_ptr<MediaSource> source(new MediaSource(std::move(input), live));
        if (!source->takeFirstPicture(error))
            return nullptr;
        source->thread_ = std::thread(&MediaSource::decode, source.get(), source->input_->time());
        return source;
    }
    // A stream is never a live device: its pictures are timed by their timestamps.
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(input), false));
    source->opening_ = Opening::pending;
    source->thread_ = std::thread(&MediaSource::openThenDecode, source.get());
    std::unique_lock lock(source->openingMutex_);
    if (!source->openingDone_.wait_for(lock, streamPatience, [&] { return source->opening_ != Opening::pending; })) {
        // Set with the mutex held again, so a failure is told either by `open` or by the thread,
        // not by both.
        source->nobodyWaits_ = true;
        return source;
    }
    if (source->opening_ == Opening::failed) {
        error = source->openingError_;
        lock.unlock();
        return nullptr;
    }
    return source;
}

// Runs before `decode`, on an empty queue, so the push finds room and does not block `open`.
bool MediaSource::takeFirstPicture(std::string& error)
{
    MediaInput& input = *input_;
    const MediaInput::Read first = input.read();
    if (first != MediaInput::Read::picture) {
        error = input.name() + ": " + (first == MediaInput::Read::failed ? input.problem() : "the video has no picture");
        return false;
    }
    std::vector<std::uint8_t> pixels = queue_.buffer();
    if (!input.fit(cardPictureWidth, cardPictureHeight, pixels.data(), cardPictureWidth * 3)) {
        error = input.name() + ": " + input.problem();
        return false;
    }
    queue_.push(input.time(), std::move(pixels));
    return true;
}

void MediaSource::openThenDecode()
{
    std::string error;
    const bool opened = input_->openSource(error) && takeFirstPicture(error);
    {
        std::lock_guard lock(openingMutex_);
        opening_ = opened ? Opening::opened : Opening::failed;
        openingError_ = error;
        // The window is up by now: the failure has nowhere to go but standard error.
        if (!opened && nobodyWaits_ && !closing_)
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    }
    // Without a first picture the queue is still ended, or `waitUntilBuffered` would wait for
    // pictures that never come.
    openingDone_.notify_all();
    if (opened)
        decode(input_->time());
    else
        queue_.end();
}

// `firstTime` is the time of the picture `takeFirstPicture` has queued, which is why the count
// starts at 1.
void MediaSource::decode(std::int64_t firstTime)
{
    // Each round of a looping file goes on the time line after the one before it.
    std::int64_t offset = 0;
    std::int64_t last = firstTime;
    std::uint64_t pictures = 1; // in this round
    for (;;) {
        const MediaInput::Read read = input_->read();
        if (read == MediaInput::Read::picture) {
            ++pictures;
            last = input_->time();
            std::vector<std::uint8_t> pixels = queue_.buffer();
            if (!input_->fit(cardPictureWidth, cardPictureHeight, pixels.data(), cardPictureWidth * 3))
                break;
            if (!queue_.push(last + offset, std::move(pixels)))
                return;
            continue;
        }
        // A file starts again at its end; a single picture simply stays, as does the last
        // picture of a stream that ends or breaks off.
        if (read == MediaInput::Read::end && input_->seekable() && pictures > 1 && input_->seek(0)) {
            // With pictures from 0 to 960000 and a period of 40000, the second round is shifted by
            // 1000000, one period after the last picture. The count restarts at 0, so a round that
            // gives fewer than two pictures ends the loop instead of seeking forever.
            offset = std::clamp(offset + (last + input_->framePeriod() - firstTime), -MediaInput::timeLimit,
                                MediaInput::timeLimit);
            pictures = 0;
            continue;
        }
        break;
    }
    queue_.end();
}

void MediaSource::picture(std::uint64_t frame, CardPicture rgb)
{
    queue_.show(frame, rgb);
}

bool MediaSource::still() const
{
    return queue_.ended();
}

bool MediaSource::live() const
{
    return live_;
}

void MediaSource::waitUntilBuffered()
{
    queue_.waitUntilFull();
}

} // namespace zentavio

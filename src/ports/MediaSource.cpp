/*
 * Plays a file, device or stream into the simulated card through a queue between two threads.
 * open() reads and fits the first picture itself, so an unusable input is reported before a thread
 * exists. From then on decode() alone reads the input and pushes pictures with their times, while
 * picture() lets the queue choose what to show for a frame.
 */
#include "ports/MediaSource.h"

#include "video/MediaInput.h"

namespace zentavio {

MediaSource::MediaSource(std::unique_ptr<MediaInput> input)
    : input_(std::move(input))
    , queue_(input_->live() ? PictureQueue::Pacing::live : PictureQueue::Pacing::timed,
             input_->live() ? liveDepth : timedDepth)
{
}

MediaSource::~MediaSource()
{
    // Both calls must precede the join: decode() may be busy with the queue or in a read, and
    // join() waits for its return. There is no thread to join when open() failed at fitting the
    // first picture.
    queue_.stop();
    input_->interrupt();
    if (thread_.joinable())
        thread_.join();
}

std::unique_ptr<MediaSource> MediaSource::open(const std::string& name, std::string& error)
{
    std::unique_ptr<MediaInput> input = MediaInput::open(name, error);
    if (!input)
        return nullptr;
    const MediaInput::Read first = input->read();
    if (first != MediaInput::Read::picture) {
        error = input->name() + ": " + (first == MediaInput::Read::failed ? input->problem() : "the video has no picture");
        return nullptr;
    }
    std::unique_ptr<MediaSource> source(new MediaSource(std::move(input)));
    std::vector<std::uint8_t> pixels = source->queue_.buffer();
    MediaInput& opened = *source->input_;
    if (!opened.fit(cardPictureWidth, cardPictureHeight, pixels.data(), cardPictureWidth * 3)) {
        error = opened.name() + ": " + opened.problem();
        return nullptr;
    }
    source->queue_.push(opened.time(), std::move(pixels));
    // Started last, so open() and decode() never use the input at the same time.
    source->thread_ = std::thread(&MediaSource::decode, source.get(), opened.time());
    return source;
}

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
            // With a first time of 0, a last time of 960 and a period of 40, the offset grows by
            // 1000, so the next round's first picture follows one period after 960. The count
            // restarts at 0, so a round without at least two pictures ends the looping.
            offset += last + input_->framePeriod() - firstTime;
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
    return input_->live();
}

void MediaSource::waitUntilBuffered()
{
    queue_.waitUntilFull();
}

} // namespace zentavio

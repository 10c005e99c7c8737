/*
 * Turns a card frame number into a picture from a looping Y4M stream. picture works out which
 * video frame belongs to the moment, seek reads on to it and packs it into pixels_, and the result
 * is fitted to the card's picture. The reader goes only forward or back to the start, so next_ has
 * to follow each successful read and rewind.
 */
#include "card/VideoFile.h"

#include "card/PictureFit.h"

namespace zentavio {

namespace {

constexpr std::uint64_t cardFramesPerSecond = 25;

} // namespace

std::unique_ptr<VideoFile> VideoFile::open(const std::string& path, std::string& error)
{
    std::unique_ptr<VideoFile> video(new VideoFile());
    if (video->reader_.open(path) != Y4mStatus::ok) {
        error = path + ": " + video->reader_.problem();
        return nullptr;
    }
    if (!video->seek(0)) {
        error = path + ": " + (video->reader_.problem().empty() ? std::string("the video has no frame") : video->reader_.problem());
        return nullptr;
    }
    // The trial seek has already read frame 0, so reader and next_ go back together. A stream that
    // cannot go back is refused here rather than at its first loop.
    if (video->reader_.rewind() != Y4mStatus::ok) {
        error = path + ": " + video->reader_.problem();
        return nullptr;
    }
    video->next_ = 0;
    return video;
}

bool VideoFile::seek(std::uint64_t target)
{
    if (frames_ > 0)
        target %= frames_;
    if (target < next_) {
        if (reader_.rewind() != Y4mStatus::ok)
            return false;
        next_ = 0;
    }
    // Frames on the way are read and dropped. With 10 frames of still unknown number, a seek to 12
    // reads 0 to 9, meets the end, turns 12 into 2 and reads 0 to 2.
    while (next_ <= target) {
        const Y4mStatus status = reader_.readFrame(rgb_);
        if (status == Y4mStatus::endOfStream) {
            // An end before the first frame would make the modulo below divide by zero.
            if (next_ == 0)
                return false;
            // The end: now the length is known, and the video loops.
            frames_ = next_;
            target %= frames_;
            if (reader_.rewind() != Y4mStatus::ok)
                return false;
            next_ = 0;
            continue;
        }
        if (status != Y4mStatus::ok)
            return false;
        ++next_;
    }
    const int w = reader_.format().width;
    const int h = reader_.format().height;
    pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = 0xFF000000u | std::uint32_t{rgb_[3 * i]} << 16 | std::uint32_t{rgb_[3 * i + 1]} << 8 | rgb_[3 * i + 2];
    shown_ = target;
    return true;
}

void VideoFile::picture(std::uint64_t frame, CardPicture rgb)
{
    const Y4mFormat& f = reader_.format();
    // The video's own rate decides which of its frames belongs to this moment; 25 when it says none.
    const std::uint64_t numerator = f.rateNumerator && f.rateDenominator ? f.rateNumerator : cardFramesPerSecond;
    const std::uint64_t denominator = f.rateNumerator && f.rateDenominator ? f.rateDenominator : 1;
    // At 30000/1001, card frame 25 gives 750000 / 25025, so video frame 29.
    std::uint64_t target = frame * numerator / (cardFramesPerSecond * denominator);
    if (frames_ > 0)
        target %= frames_;
    if (target != shown_ && !seek(target)) {
        // A stream that breaks off keeps showing its last good frame.
    }
    fitCardPicture(pixels_.data(), f.width, f.height, rgb);
}

} // namespace zentavio

#pragma once

// Pictures that a source decodes on a thread of its own, on their way to the card, and the rule
// that times them to the card's 25 Hz sync.
//
// A timed source (a file, a stream, a test source) is played by its timestamps: the card's
// sync periods move a clock on the source's time line, and each period shows the last picture
// that is due. The decoding side stays a few pictures ahead and waits while the queue is full, so
// a file is read no faster than it is shown. After a pause (the card not asked for a while) the
// source goes on where it stopped, at most a second later, rather than racing to catch up.
//
// A live source (a camera, the screen) is shown as it comes: each period takes the newest
// picture, repeating the one before when none came and dropping those it had no time for.
//
// A source that ends holds its last picture.

#include "card/CardSource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace zentavio {

class PictureQueue {
public:
    enum class Pacing { timed, live };
    PictureQueue(Pacing pacing, std::size_t depth);

    // The decoding side. A buffer of cardPictureBytes to decode into, taken from the pictures
    // already shown when there is one.
    std::vector<std::uint8_t> buffer();
    // Hands over a picture at `time` microseconds of the source's time line. A timed queue that
    // is full waits for room; a live one drops its oldest picture. False once stopped.
    bool push(std::int64_t time, std::vector<std::uint8_t> picture);
    // No picture follows.
    void end();
    // Wakes the decoding side and refuses it from now on.
    void stop();

    // The card's side: copies the picture of sync period `frame` into `rgb` (black before the
    // first picture came).
    void show(std::uint64_t frame, CardPicture rgb);
    // The source has ended and its last picture is the one shown.
    bool ended() const;
    // Returns once the queue holds as many pictures as it keeps, or no more will come.
    void waitUntilFull();

    // The card's sync periods that the clock moves on by at most between two pictures shown.
    static constexpr std::uint64_t mostPeriodsAtOnce = 25;

private:
    struct Picture {
        std::int64_t time;
        std::vector<std::uint8_t> pixels;
    };
    void recycle(std::vector<std::uint8_t>& pixels);

    const Pacing pacing_;
    const std::size_t depth_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> waiting_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::optional<Picture> shown_;
    bool ended_ = false;
    bool stopped_ = false;
    // The card's side: the last sync period shown and the clock on the source's time line.
    std::optional<std::uint64_t> lastFrame_;
    std::int64_t clock_ = 0;
};

} // namespace zentavio

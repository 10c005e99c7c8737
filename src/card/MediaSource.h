#pragma once

// Anything FFmpeg's libraries open as the simulated card's source: a video file (looping at its
// own rate, as a Y4M file does), a camera, the X screen, a stream on standard input or one of the
// libraries' test sources. A thread of its own decodes the pictures and fits them into the card's
// picture, so that the card never waits for a device or a file; PictureQueue times them to the
// card's sync.

#include "card/CardSource.h"
#include "card/PictureQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zentavio {

class MediaInput;

class MediaSource : public CardSource {
public:
    // Opens the source and decodes its first picture. Null, with one line naming the source and
    // the reason in `error`, when either fails. A stream (standard input, a named pipe) is given
    // `streamPatience` to send its first picture; one whose writer is slower is opened on the
    // source's thread while the card goes on, black until the picture comes, and a failure then
    // is told on standard error.
    static std::unique_ptr<MediaSource> open(const std::string& name, std::string& error);
    static constexpr std::chrono::milliseconds streamPatience{2000};
    ~MediaSource() override;
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    void picture(std::uint64_t frame, CardPicture rgb) override;
    // Once a stream has ended, its last picture stays.
    bool still() const override;

    bool live() const;
    // Returns once the decoding thread is as far ahead as it goes, or the stream has ended. A
    // card that runs on a virtual clock waits so for pictures that real time would have brought.
    void waitUntilBuffered();

    static constexpr std::size_t timedDepth = 8;
    static constexpr std::size_t liveDepth = 2;

private:
    explicit MediaSource(std::unique_ptr<MediaInput> input, bool live);
    // Decodes the first picture of an opened input into the queue.
    bool takeFirstPicture(std::string& error);
    void openThenDecode();
    void decode(std::int64_t firstTime);

    std::unique_ptr<MediaInput> input_;
    const bool live_;
    PictureQueue queue_;
    std::thread thread_;

    // How the opening on the thread went, for open() that waits for it.
    enum class Opening { pending, opened, failed };
    std::mutex openingMutex_;
    std::condition_variable openingDone_;
    Opening opening_ = Opening::opened;
    bool nobodyWaits_ = false;
    std::string openingError_;
    std::atomic<bool> closing_{false};
};

} // namespace zentavio

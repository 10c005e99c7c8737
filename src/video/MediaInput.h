#pragma once

// Video from whatever FFmpeg's libraries open: files of every container and codec they know,
// cameras and capture devices (v4l2), the X screen (x11grab), a stream on standard input and the
// libraries' own test sources (lavfi). Pictures come out decoded, one at a time, and are fitted
// into a picture of the caller's size.
//
// Source names: "v4l2:/dev/video0" or a bare "/dev/videoN" (also "/dev/v4l/..."), "x11grab::0",
// "lavfi:testsrc2", "-" for standard input, and "FORMAT:WHAT" for any other input format of the
// libraries; anything else is a file name or a URL.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace zentavio {

struct MediaName {
    std::string format; // the input format or device; empty: the libraries probe the data
    std::string url;    // what that format opens: a path, a device, a display, a filter graph
    bool standardInput = false;
};

MediaName parseMediaName(const std::string& name);

// Readies the libraries once: their devices registered and their log taken over, so that nothing
// of it is printed. Every use of the libraries comes after it.
void useMediaLibraries();
// The libraries' text for error `code`, completed by the error line they logged just before it
// on this thread where that says more.
std::string mediaErrorText(int code);

class MediaInput {
public:
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens the source and its decoder. Null, with one line naming the source and the reason in
    // `error`, when it cannot: a missing file or device, a busy device, data that is no video.
    static std::unique_ptr<MediaInput> open(const std::string& name, std::string& error);

    // The same in two steps, for a caller that may give up waiting while the source opens (a
    // stream whose writer has not come yet): the input first, which interrupt() can reach from
    // then on, then its opening, false with `error` as above.
    static std::unique_ptr<MediaInput> create(const std::string& name);
    bool openSource(std::string& error);
    // Standard input or a named pipe: opening it waits for what a writer sends.
    bool stream() const { return isStream_; }

    enum class Read { picture, end, failed };
    // Decodes the next picture. A picture that cannot be decoded (a damaged packet) is left out
    // and counted, and reading goes on, as FFmpeg's own tools go on; a source that cannot be read
    // any further ends there, with brokenOff() saying why. `failed` leaves the reason in
    // problem(): an interrupt, or a source that gives nothing but damage before its first picture.
    Read read();
    // Pictures left out so far because they could not be decoded.
    std::uint64_t lostPictures() const { return lostPictures_; }
    // Why the source ended before its end, after the pictures read up to there; empty when it
    // was read to its end.
    const std::string& brokenOff() const { return brokenOff_; }

    // The last picture's time in microseconds from the start of the stream, on one continuous
    // time line: a picture without a timestamp follows the one before it by a frame period, and
    // so does one whose timestamp breaks the time line (breaks() counts them): a step forward
    // beyond breakLimit(), or back by more than a frame period. Times stay within +-timeLimit,
    // so that sums of a few of them cannot overflow.
    std::int64_t time() const { return time_; }
    static constexpr std::int64_t timeLimit = std::int64_t{1} << 61;
    std::uint64_t breaks() const { return breaks_; }
    // Ten seconds, as FFmpeg takes a jump in the timestamps for a break, or 100 frame periods of
    // a slow stream: a pause shorter than that is the video's own.
    std::int64_t breakLimit() const;
    // Size of the last picture (of the stream before the first one), and its width as shown,
    // with the pixels' aspect ratio applied.
    int width() const;
    int height() const;
    double displayWidth() const;

    // Scales the last picture by one factor in both directions so that it covers `width` x
    // `height`, keeping its aspect as shown, and keeps the centre. `rgb` gets red, green and blue
    // bytes, rows of `stride` bytes. False, with problem(), when the picture cannot be converted.
    bool fit(int width, int height, std::uint8_t* rgb, long stride);

    // To the last picture at or before `micros` (0: the first picture); the next read gives the
    // picture that follows the point reached, which may lie somewhat before `micros`. False when
    // the source cannot go back.
    bool seek(std::int64_t micros);

    // A camera, a capture device or the screen: pictures come in real time, and a picture not
    // taken at once is stale.
    bool live() const { return live_; }
    // A file that can go back to its start.
    bool seekable() const { return seekable_; }
    // Frames a second as the stream states them; 0 / 0 when it does not.
    int rateNumerator() const { return rateNumerator_; }
    int rateDenominator() const { return rateDenominator_; }
    // Microseconds from one picture to the next at the stated rate (40,000 without one), at
    // most an hour.
    std::int64_t framePeriod() const;
    // The whole stream's length in microseconds; -1 when unknown.
    std::int64_t duration() const;
    // A text of the container (or else of the video stream): "title", "artist", "comment", ...;
    // UTF-8, empty when absent.
    std::string tag(const char* key) const;

    const std::string& name() const { return name_; }
    const std::string& problem() const { return problem_; }

    // Safe from any thread: makes a read that waits for data end at once (as `failed`), now and
    // from now on.
    void interrupt();

private:
    MediaInput() = default;
    bool openInput(std::string& reason);
    bool openDecoder(std::string& reason);
    Read fail(const std::string& what, int code);
    static int interruptCallback(void* opaque);
    static int readInput(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekInput(void* opaque, std::int64_t offset, int whence);

    std::string name_;
    MediaName source_;
    bool isStream_ = false;
    std::string problem_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* cropped_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwsContext* converter_ = nullptr;
    AVFrame* between_ = nullptr;
    AVFrame* rgb_ = nullptr;
    // What the scalers were made for.
    struct ScalerKey {
        int sourceWidth, sourceHeight, format, width, height, space;
        bool fullRange;
        bool operator==(const ScalerKey&) const = default;
    };
    ScalerKey scalerKey_{};
    bool makeScalers(const ScalerKey& key);
    int streamIndex_ = -1;
    bool draining_ = false;
    bool live_ = false;
    bool seekable_ = false;
    bool havePicture_ = false;
    int rateNumerator_ = 0;
    int rateDenominator_ = 0;
    bool haveOrigin_ = false;
    std::int64_t origin_ = 0;    // the timestamp of time 0, in the stream's units
    std::int64_t time_ = 0;
    std::int64_t shift_ = 0;     // added to the stream's times since the last break
    bool following_ = false;     // the last picture came before this one, with no seek between
    std::int64_t resumeTime_ = 0; // of a picture without a timestamp after a seek
    void takeTime();
    int failuresInARow_ = 0;
    std::uint64_t lostPictures_ = 0;
    std::uint64_t breaks_ = 0;
    std::string brokenOff_;
    bool skipDamage(int code);

    // Standard input and named pipes are read through a buffer of our own, so that interrupt()
    // can wake a read that waits on a pipe. The wake pipe is made with the input, before anything
    // can wait.
    AVIOContext* io_ = nullptr;
    int inputFd_ = 0;
    bool ownsInput_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> interrupted_{false};
};

} // namespace zentavio

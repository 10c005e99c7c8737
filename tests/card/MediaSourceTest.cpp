#include "card/MediaSource.h"

#include "platform/kernel/Clock.h"
#include "card/CardChoice.h"
#include "card/SimulatedCard.h"
#include "support/CardPictures.h"
#include "support/Processes.h"
#include "video/CaptureCard.h"
#include "video/PixelEncoder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

namespace zentavio {
namespace {

using test::Bytes;
using test::psnr;
using test::runFfmpeg;
using test::TempDir;

constexpr int width = cardPictureWidth;
constexpr int height = cardPictureHeight;
constexpr std::size_t pictureBytes = cardPictureBytes;

Bytes shownColours(const Bytes& card)
{
    return test::shownColours(card, width, height);
}

// An RGB picture as the card would deliver it, shown the same way.
Bytes throughTheCard(const std::uint8_t* rgb)
{
    Bytes card(std::size_t{width} * height);
    encodeFrame(rgb, width * 3, width, height, card.data());
    return shownColours(card);
}

// The library's own decode of a source, by ffmpeg's command line: `frames` pictures of the card's
// size after the filters `fit`.
std::vector<Bytes> referenceFrames(const TempDir& dir, const std::vector<std::string>& input, const std::string& fit,
                                   int frames)
{
    std::vector<std::string> args = input;
    args.insert(args.end(), {"-vf", fit, "-frames:v", std::to_string(frames), "-pix_fmt", "rgb24", "-f", "rawvideo",
                             "-y", dir / "reference.rgb"});
    const test::ProgramRun run = runFfmpeg(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes all = test::readBytes(dir / "reference.rgb");
    std::vector<Bytes> pictures;
    for (std::size_t at = 0; at + pictureBytes <= all.size(); at += pictureBytes)
        pictures.emplace_back(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + pictureBytes));
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(frames));
    return pictures;
}

// The card with a media source, read by the real driver on a virtual clock. Before each grab
// it lets the decoding thread get as far ahead as it would in real time.
class MediaCard {
public:
    explicit MediaCard(const std::string& name)
    {
        std::string error;
        std::unique_ptr<MediaSource> opened = MediaSource::open(name, error);
        EXPECT_NE(opened, nullptr) << error;
        if (!opened)
            return;
        source_ = opened.get();
        card_ = std::make_unique<SimulatedCard>(std::move(opened));
        driver_ = std::make_unique<CaptureCard>(*card_);
    }
    bool opened() const { return source_ != nullptr; }
    MediaSource& source() { return *source_; }

    Bytes grab()
    {
        source_->waitUntilBuffered();
        Bytes frame(std::size_t{width} * height);
        driver_->grabFrame(SimulatedCard::neutralContrast, 0, 0, width, height, frame.data(), spare_.data());
        return frame;
    }

private:
    platform::ScopedVirtualClock clock_;
    MediaSource* source_ = nullptr;
    std::unique_ptr<SimulatedCard> card_;
    std::unique_ptr<CaptureCard> driver_;
    Bytes spare_ = Bytes(65536);
};

// Which of the reference pictures, each taken through the card, the frame shows best, and how well.
std::pair<int, double> bestMatch(const Bytes& frame, const std::vector<Bytes>& throughCard)
{
    const Bytes shown = shownColours(frame);
    std::pair<int, double> best{-1, 0};
    for (std::size_t k = 0; k < throughCard.size(); ++k) {
        const double quality = psnr(shown, throughCard[k]);
        if (quality > best.second)
            best = {static_cast<int>(k), quality};
    }
    return best;
}

std::vector<Bytes> allThroughTheCard(const std::vector<Bytes>& pictures)
{
    std::vector<Bytes> out;
    for (const Bytes& p : pictures)
        out.push_back(throughTheCard(p.data()));
    return out;
}

// The library's test picture as the card's source, recorded through the driver, against the
// library's own decode of the same source, cropped and scaled to the card's picture by ffmpeg.
// Both sides go through the card's pixel format, so what is measured is the decoding and the
// fitting: the floor is 40 dB (measured 44.5 to 46.4 dB; the source scales through 4:2:2
// samples, ffmpeg straight into RGB); a picture cropped 4 pixels off falls to 18 dB, and one
// early or late matches another reference picture best. Against the reference straight, without
// the card's format, the floor is the format's own: 17 dB for this saturated picture (measured
// 18.05 to 18.09 dB).
TEST(MediaSource, TestSourceThroughTheDriverMatchesTheLibrarysDecode)
{
    TempDir dir;
    const std::string graph = "testsrc2=size=640x360:rate=25";
    // 640 x 360 covers the card's 4:3 picture with its middle 480 x 360.
    const std::vector<Bytes> reference =
        referenceFrames(dir, {"-f", "lavfi", "-i", graph}, "crop=480:360,scale=384:288:flags=area", 10);
    ASSERT_EQ(reference.size(), 10u);
    const std::vector<Bytes> throughCard = allThroughTheCard(reference);

    MediaCard card("lavfi:" + graph);
    ASSERT_TRUE(card.opened());
    EXPECT_FALSE(card.source().live());
    for (int k = 0; k < 10; ++k) {
        const Bytes frame = card.grab();
        const auto [picture, quality] = bestMatch(frame, throughCard);
        EXPECT_EQ(picture, k) << "card frame " << k;
        EXPECT_GE(quality, 40.0) << "card frame " << k;
        EXPECT_GE(psnr(shownColours(frame), reference[static_cast<std::size_t>(k)]), 17.0) << "card frame " << k;
    }
}

TEST(MediaSource, FilesPlayAtTheirOwnRateAndLoop)
{
    TempDir dir;
    // Four pictures at 10 a second, made by the library: 0.4 seconds, ten sync periods.
    const std::string clip = dir / "clip.mp4";
    const test::ProgramRun made = runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=384x288:rate=10", "-frames:v", "4",
                                             "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", clip});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<Bytes> throughCard =
        allThroughTheCard(referenceFrames(dir, {"-i", clip}, "scale=384:288:flags=area", 4));

    MediaCard card(clip);
    ASSERT_TRUE(card.opened());
    // Sync period j shows the picture of 0.04 j seconds, and the clip starts again after ten. The
    // clip's 4:2:0 colours come through the source's 4:2:2 step differently from ffmpeg's straight
    // conversion: 35.5 to 36.5 dB measured, floor 32.
    const int expected[] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 0, 0, 0, 1};
    for (int j = 0; j < 14; ++j) {
        const auto [picture, quality] = bestMatch(card.grab(), throughCard);
        EXPECT_EQ(picture, expected[j]) << "sync period " << j;
        EXPECT_GE(quality, 32.0) << "sync period " << j;
    }
    EXPECT_FALSE(card.source().still());
}

// Pictures of any size, in the pixel formats decoders give, cover the card's whole picture: each
// source of a plain colour shows that colour everywhere (within what the card's pixels keep).
TEST(MediaSource, PicturesOfAnySizeCoverTheCardsPicture)
{
    Bytes plain(pictureBytes);
    for (std::size_t at = 0; at < pictureBytes; at += 3) {
        plain[at] = 0x30;
        plain[at + 1] = 0x80;
        plain[at + 2] = 0xC0;
    }
    const Bytes expected = throughTheCard(plain.data());
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1},     {3, 5},     {7, 401},   {17, 33},   {100, 75},  {127, 95},  {216, 287},
                          {360, 289}, {383, 287}, {385, 289}, {400, 1},   {400, 399}, {1, 399},   {399, 3}};
    for (const char* format : {"yuv420p", "rgb24"}) {
        for (const Size s : sizes) {
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " " << format);
            MediaCard card("lavfi:color=c=0x3080C0:rate=25:size=64x64,scale=" + std::to_string(s.width) + ":" +
                           std::to_string(s.height) + ",format=" + format);
            ASSERT_TRUE(card.opened());
            EXPECT_GE(psnr(shownColours(card.grab()), expected), 35.0);
        }
    }
}

// A damaged picture in a file is left out: the card goes on with the next good one and starts the
// file again at its end, as it does with a sound file.
TEST(MediaSource, ADamagedFileGoesOnAndLoops)
{
    TempDir dir;
    // Every picture a key picture, so that the damage stays in its own.
    const std::string clip = dir / "clip.mp4";
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=384x288:rate=10", "-frames:v", "10", "-c:v", "libx264",
                         "-pix_fmt", "yuv420p", "-g", "1", "-y", clip})
                  .status,
              0);
    const std::vector<Bytes> throughCard =
        allThroughTheCard(referenceFrames(dir, {"-i", clip}, "scale=384:288:flags=area", 10));
    // Picture 3's packet, all but its first bytes, overwritten: ffmpeg decodes the other nine.
    const test::ProgramRun packets = test::runProgram(
        FFPROBE_PROGRAM, {"-v", "error", "-show_entries", "packet=pos,size", "-of", "csv=p=0", clip});
    std::istringstream lines(packets.out);
    std::string line;
    for (int k = 0; k <= 3; ++k)
        std::getline(lines, line);
    const std::size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << packets.out;
    const std::size_t at = std::stoul(line.substr(comma + 1));
    const std::size_t size = std::stoul(line.substr(0, comma));
    Bytes bytes = test::readBytes(clip);
    ASSERT_LE(at + size, bytes.size());
    std::fill(bytes.begin() + static_cast<long>(at + 4), bytes.begin() + static_cast<long>(at + size), 0xFF);
    test::writeBytes(dir / "damaged.mp4", bytes);

    MediaCard card(dir / "damaged.mp4");
    ASSERT_TRUE(card.opened());
    // Sync period j shows the picture of 0.04 j seconds, the one before it where that is the
    // damaged one, and the clip starts again after 25 periods.
    for (int j = 0; j < 35; ++j) {
        int expected = (j % 25) * 4 / 10;
        if (expected == 3)
            expected = 2;
        const auto [picture, quality] = bestMatch(card.grab(), throughCard);
        EXPECT_EQ(picture, expected) << "sync period " << j;
        EXPECT_GE(quality, 32.0) << "sync period " << j;
    }
}

// A pipe that a thread of the test fills: standard input (the test's process has it to itself),
// or a named pipe.
class FedPipe {
public:
    explicit FedPipe(const std::string& namedPipe = "")
        : path_(namedPipe)
    {
        ::signal(SIGPIPE, SIG_IGN);
        if (!path_.empty()) {
            ::mkfifo(path_.c_str(), 0600);
            return;
        }
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        saved_ = ::dup(0);
        ::dup2(ends[0], 0);
        ::close(ends[0]);
        write_ = ends[1];
    }
    ~FedPipe()
    {
        // The reading side goes first: a writer still waiting on the pipe then fails and ends.
        if (path_.empty()) {
            ::dup2(saved_, 0);
            ::close(saved_);
        } else if (const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK); reader >= 0) {
            ::close(reader);
        }
        if (writer_.joinable())
            writer_.join();
        close();
    }
    // Writes `bytes` from a thread of its own; the pipe ends after them when `thenClose`.
    void feed(Bytes bytes, bool thenClose)
    {
        writer_ = std::thread([this, data = std::move(bytes), thenClose] {
            if (!path_.empty())
                write_ = ::open(path_.c_str(), O_WRONLY);
            std::size_t at = 0;
            while (write_ >= 0 && at < data.size()) {
                const ssize_t n = ::write(write_, data.data() + at, data.size() - at);
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
            }
            if (thenClose)
                close();
        });
    }
    void close()
    {
        const int fd = write_.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }

private:
    std::string path_;
    int saved_ = -1;
    std::atomic<int> write_{-1};
    std::thread writer_;
};

// Five pictures of the library's test source: as a stream (stream.mkv in `dir`), and each as the
// card shows it, for telling which the card shows.
const std::string fiveFrames = "testsrc2=size=320x240:rate=25:duration=0.2";

std::vector<Bytes> fiveFrameStream(const TempDir& dir)
{
    EXPECT_EQ(runFfmpeg({"-f", "lavfi", "-i", fiveFrames, "-c:v", "ffv1", "-f", "matroska", "-y", dir / "stream.mkv"})
                  .status,
              0);
    return allThroughTheCard(referenceFrames(dir, {"-f", "lavfi", "-i", fiveFrames}, "scale=384:288:flags=area", 5));
}

TEST(MediaSource, AStreamThatEndsHoldsItsLastPicture)
{
    TempDir dir;
    const std::vector<Bytes> throughCard = fiveFrameStream(dir);

    struct Case {
        const char* name;
        std::string source;
    };
    const Case cases[] = {{"a test source of five pictures", "lavfi:" + fiveFrames}, {"a stream on standard input", "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedPipe input;
        if (c.source == "-")
            input.feed(test::readBytes(dir / "stream.mkv"), true);
        MediaCard card(c.source);
        ASSERT_TRUE(card.opened());
        for (int j = 0; j < 8; ++j) {
            const auto [picture, quality] = bestMatch(card.grab(), throughCard);
            EXPECT_EQ(picture, std::min(j, 4)) << "sync period " << j;
            EXPECT_GE(quality, 40.0) << "sync period " << j;
        }
        EXPECT_TRUE(card.source().still());
    }
}

TEST(MediaSource, ASourceThatWaitsForDataEndsAtOnce)
{
    TempDir dir;
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-frames:v", "3", "-f", "yuv4mpegpipe",
                         "-y", dir / "stream.y4m"})
                  .status,
              0);
    // A stream of fewer pictures than the source decodes ahead, of no stated length, and then a
    // pipe that stays open with nothing more in it: the decoding thread waits in its read.
    const Bytes part = test::readBytes(dir / "stream.y4m");
    for (const std::string& name : {std::string("-"), dir / "named.pipe"}) {
        SCOPED_TRACE(name);
        FedPipe input(name == "-" ? "" : name);
        input.feed(part, false);
        std::string error;
        std::unique_ptr<MediaSource> source = MediaSource::open(name, error);
        ASSERT_NE(source, nullptr) << error;
        // Time for the decoding thread to take what there is and wait for more.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto ended = std::async(std::launch::async, [&] { source.reset(); });
        const bool prompt = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        input.close();
        ended.wait();
        EXPECT_TRUE(prompt) << "closing the source waited for the pipe";
    }
}

// A stream whose writer has not come when the program starts: the window must not wait for it.
// The source is opened on its own thread after a short patience, its pictures come when the
// writer does, and a writer that sends no video is told on standard error.
TEST(MediaSource, AStreamWhoseWriterComesLateHoldsNothingUp)
{
    TempDir dir;
    const std::vector<Bytes> throughCard = fiveFrameStream(dir);
    const auto bound = MediaSource::streamPatience + std::chrono::seconds(5);
    for (const std::string& name : {std::string("-"), dir / "named.pipe"}) {
        SCOPED_TRACE(name);
        {
            FedPipe input(name == "-" ? "" : name);
            const auto start = std::chrono::steady_clock::now();
            MediaCard card(name);
            ASSERT_TRUE(card.opened());
            EXPECT_LT(std::chrono::steady_clock::now() - start, bound) << "the open waited for the writer";
            input.feed(test::readBytes(dir / "stream.mkv"), true);
            for (int j = 0; j < 6; ++j) {
                const auto [picture, quality] = bestMatch(card.grab(), throughCard);
                EXPECT_EQ(picture, std::min(j, 4)) << "sync period " << j;
                EXPECT_GE(quality, 40.0) << "sync period " << j;
            }
        }
        {
            FedPipe input(name == "-" ? "" : name);
            std::string error;
            std::unique_ptr<MediaSource> source = MediaSource::open(name, error);
            ASSERT_NE(source, nullptr) << error;
            ::testing::internal::CaptureStderr();
            input.feed(Bytes(4096, 'x'), true);
            source->waitUntilBuffered();
            const std::string told = ::testing::internal::GetCapturedStderr();
            const std::string shownName = name == "-" ? "standard input" : name;
            EXPECT_NE(told.find(shownName + ": not a picture or video that can be read"), std::string::npos) << told;
        }
        {
            // Closing the program before the writer comes ends the source at once.
            FedPipe input(name == "-" ? "" : name);
            std::string error;
            std::unique_ptr<MediaSource> source = MediaSource::open(name, error);
            ASSERT_NE(source, nullptr) << error;
            auto ended = std::async(std::launch::async, [&] { source.reset(); });
            EXPECT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "closing waited for the writer";
            input.close();
            ended.wait();
        }
    }
}

TEST(MediaSource, SourcesThatCannotBeOpenedNameThemselvesAndTheReason)
{
    TempDir dir;
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    test::writeBytes(dir / "noise.dat", noise);
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0.2", "-y", dir / "tone.wav"}).status, 0);
    struct Case {
        std::string source;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/video99", "No such file or directory"},
        {"v4l2:/dev/video99", "No such file or directory"},
        {dir / "missing.mp4", "No such file or directory"},
        {dir / "noise.dat", "not a picture or video that can be read"},
        {dir / "tone.wav", "no video in it"},
        {"lavfi:nosuchsource", "nosuchsource"},
        {"x11grab::97", "Cannot open display :97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        EXPECT_EQ(openCard({CardOptions::Kind::simulated, c.source}, error), nullptr);
        EXPECT_EQ(error.rfind(c.source + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(MediaSource, TheProgramRefusesASourceBeforeItsWindow)
{
    // A program that opened its window would not end: the timeout ends it with a signal.
    const test::ProgramRun run = test::runProgram("timeout", {"20", ZENTAVIO_PROGRAM, "--card-source", "/dev/video99"},
                                                  "export QT_QPA_PLATFORM=offscreen;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentavio: /dev/video99: Cannot open video device /dev/video99: No such file or directory\n");
}

TEST(MediaSource, AProgramWithoutItsMediaModuleSaysWhatItMisses)
{
#ifdef ZENTAVIO_MEDIA_LINKED
    GTEST_SKIP() << "this build opens FFmpeg's sources without the module";
#endif
    // A copy of the program in a folder of its own has no libexec/zentavio/ beside it.
    const test::TempDir folder;
    std::filesystem::create_directory(folder / "bin");
    const std::string program = folder / "bin/zentavio";
    std::filesystem::copy_file(ZENTAVIO_PROGRAM, program);
    const test::ProgramRun run = test::runProgram("timeout", {"20", program, "--card-source", "lavfi:testsrc2"},
                                                  "export QT_QPA_PLATFORM=offscreen;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("zentavio: video sources need " + (folder / "libexec/zentavio/zentavio-media.so") + ": ", 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(MediaSource, ACameraIsALiveSource)
{
    std::string camera;
    for (int n = 0; n < 10 && camera.empty(); ++n)
        if (std::filesystem::exists("/dev/video" + std::to_string(n)))
            camera = "/dev/video" + std::to_string(n);
    if (camera.empty())
        GTEST_SKIP() << "no camera on this machine (/dev/video0 to /dev/video9); lavfi sources cover the same path";
    std::string error;
    std::unique_ptr<MediaSource> source = MediaSource::open(camera, error);
    if (!source) {
        // A device node that is no camera, or one that another program holds.
        EXPECT_EQ(error.rfind(camera + ": ", 0), 0u) << error;
        GTEST_SKIP() << "the camera cannot be opened here: " << error;
    }
    EXPECT_TRUE(source->live());
    SimulatedCard card(std::move(source));
    Bytes frame(std::size_t{width} * height), spare(65536);
    CaptureCard(card).grabFrame(SimulatedCard::neutralContrast, 0, 0, width, height, frame.data(), spare.data());
}

// The X screen as a live source, on a display of its own. The picture follows the screen as it
// is now, whenever the card asks.
TEST(MediaSource, TheScreenIsALiveSource)
{
    if (!std::filesystem::exists(XVFB_PROGRAM))
        GTEST_SKIP() << "no Xvfb here to make a screen of its own (" << XVFB_PROGRAM << ")";
    // The server chooses a free display number itself and writes it into the pipe once it takes
    // connections: other tests, and other people's, start servers at the same time.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t server = ::fork();
    if (server == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // no server outlives a test that was ended
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::close(pipe[0]);
        const std::string fd = std::to_string(pipe[1]);
        ::execl(XVFB_PROGRAM, XVFB_PROGRAM, "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string display;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(pipe[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";
    {
        MediaCard card("x11grab::" + display);
        if (card.opened()) {
            EXPECT_TRUE(card.source().live());
            const Bytes first = card.grab();
            const Bytes second = card.grab();
            EXPECT_EQ(first, second) << "an unchanged screen gives the same picture";
        }
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
}

} // namespace
} // namespace zentavio

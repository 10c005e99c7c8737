#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "VideoTools.h"
#include "support/ExecWords.h"

namespace zentavio {
namespace {

using namespace test;

TEST(FromVideo, TakesTheVideosShapeFramesAndLength)
{
    TempDir dir;
    const std::string vga = makeVideo(dir, "vga.mp4", "testsrc2=size=640x480:rate=25");
    const std::string hd = makeVideo(dir, "hd.mp4", "testsrc2=size=1280x720:rate=30");
    struct Case {
        const char* name;
        std::string video;
        std::vector<std::string> options;
        int width, height, frames;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"4:3 fills the card's picture", vga, {}, 384, 288, 25, 100},
        {"16:9 fits its width", hd, {}, 384, 216, 30, 100},
        {"wide pixels are shown wide", makeVideo(dir, "pal.mp4", "testsrc2=size=720x576:rate=25,setsar=64/45"), {},
         384, 216, 25, 100},
        {"a tall picture keeps whole groups of 8", makeVideo(dir, "tall.mp4", "testsrc2=size=300x480:rate=25"), {},
         176, 288, 25, 100},
        {"into the size asked for", hd, {"--size", "160x120"}, 160, 90, 30, 100},
        {"at a rate of its own", hd, {"--rate", "12.5"}, 384, 216, 13, 104},
        {"from a start on", vga, {"--start", "0.5"}, 384, 288, 12, 48},
        {"as many frames as asked", vga, {"--frames", "7"}, 384, 288, 7, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"from-video", "-y", c.video, dir / "m.flm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Movie movie = readMovie(dir / "m.flm");
        EXPECT_EQ(movie.width, c.width);
        EXPECT_EQ(movie.height, c.height);
        EXPECT_EQ(movie.frames, c.frames);
        EXPECT_EQ(movie.length, c.length);
    }
}

TEST(FromVideo, TheContainersTextsGoIntoTheHeader)
{
    TempDir dir;
    const std::string video = makeVideo(dir, "tagged.mkv", "testsrc2=size=320x240:rate=25",
                                        {"-metadata", "title=Summer 1993", "-metadata", "artist=Ann \xC3\x96",
                                         "-metadata", "comment=at the lake\nwith Tom", "-metadata",
                                         "copyright=Zentavio Film", "-metadata", "creation_time=1993-06-09T12:35:58Z"});
    ASSERT_EQ(tool({"from-video", video, dir / "m.flm"}, "TZ=UTC0").status, 0);
    const Movie movie = readMovie(dir / "m.flm");
    EXPECT_EQ(movie.information, "Summer 1993\r\nat the lake\r\nwith Tom");
    EXPECT_EQ(movie.author, "Ann \xD6");
    EXPECT_EQ(movie.company, "Zentavio Film");
    EXPECT_EQ(movie.recorded, "09.06.1993 12:35:58");
}

TEST(FromVideo, StandardInputMayBeAFileOrAPipe)
{
    TempDir dir;
    // An MP4 file is read back and forth; a Matroska stream straight through.
    const std::string mp4 = makeVideo(dir, "clip.mp4", "testsrc2=size=320x240:rate=25");
    ASSERT_EQ(runFfmpeg({"-i", mp4, "-c", "copy", "-y", dir / "clip.mkv"}).status, 0);
    const std::string tool = shellQuote(ZENTAVIO_FLM_PROGRAM) + " from-video -y - " + shellQuote(dir / "m.flm");
    for (const std::string& command : {tool + " < " + shellQuote(mp4), "cat " + shellQuote(dir / "clip.mkv") + " | " + tool}) {
        SCOPED_TRACE(command);
        const ProgramRun run = runProgram("sh", {"-c", command});
        ASSERT_EQ(run.status, 0) << run.err;
        const Movie movie = readMovie(dir / "m.flm");
        EXPECT_EQ(movie.frames, 25);
        EXPECT_EQ(movie.length, 100u);
    }
}

// A movie of the test picture within the card's colours, made by from-video itself.
struct VideoRoundTrip : ::testing::Test {
    VideoRoundTrip()
    {
        const ProgramRun made = tool({"from-video", "lavfi:testsrc2=size=384x288:rate=25,hue=s=0.35", dir / "movie.flm",
                                      "--frames", "20"});
        EXPECT_EQ(made.status, 0) << made.err;
    }
    TempDir dir;
};

// The card's frames through each container's default codec at its default quality and back,
// each frame in the export's colours against the one it came from: floors of 36 dB for H.264
// (measured 38.1 to 40.8 dB) and 37 dB for VP9 (measured 39.2 to 45.2 dB); at --crf 10 H.264
// comes back at 45.0 dB, floor 42.
TEST_F(VideoRoundTrip, ToVideoAndBackKeepsThePictures)
{
    const Movie original = readMovie(dir / "movie.flm");
    ASSERT_EQ(original.frames, 20);
    EXPECT_EQ(original.length, 80u);
    struct Case {
        const char* video;
        double floor;
    };
    for (const Case& c : {Case{"back.mp4", 36}, Case{"back.mkv", 36}, Case{"back.avi", 36}, Case{"back.webm", 37}}) {
        SCOPED_TRACE(c.video);
        const ProgramRun out = tool({"to-video", dir / "movie.flm", dir / c.video});
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.err, "");
        const ProgramRun in = tool({"from-video", "-y", dir / c.video, dir / "back.flm"});
        ASSERT_EQ(in.status, 0) << in.err;
        const Movie back = readMovie(dir / "back.flm");
        EXPECT_EQ(back.width, 384);
        EXPECT_EQ(back.height, 288);
        ASSERT_EQ(back.frames, 20);
        EXPECT_EQ(back.length, 80u);
        for (int k = 0; k < 20; ++k)
            EXPECT_GE(psnr(back.shown[k], original.shown[k]), c.floor) << "frame " << k + 1;
    }
    // A higher quality asked for comes back closer.
    ASSERT_EQ(tool({"to-video", dir / "movie.flm", dir / "fine.mp4", "--crf", "10"}).status, 0);
    ASSERT_EQ(tool({"from-video", dir / "fine.mp4", dir / "fine.flm"}).status, 0);
    EXPECT_GE(psnr(readMovie(dir / "fine.flm").shown[5], original.shown[5]), 42.0);
}

TEST(ToVideo, PlayersSeeTheRateLengthAndTexts)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::uint16_t width, height, frames;
        std::uint32_t length;
        const char* rate;
        const char* duration;
        int videoHeight;
    };
    const Case cases[] = {
        {"12.5 frames a second", 48, 32, 5, 40, "25/2", "0.400000", 32},
        {"a length of 0 plays at 25", 48, 32, 5, 0, "25/1", "0.200000", 32},
        {"an odd height gets one row more", 48, 31, 3, 100, "3/1", "1.000000", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlmFields fields = flmFields(c.width, c.height, c.frames);
        fields.length = c.length;
        fields.author = "Ann";
        fields.company = "Zentavio Film";
        fields.information = "Summer 1993\r\nat the lake";
        writeBytes(dir / "movie.flm", flmFile(fields, patternData(std::size_t{c.width} * c.height * c.frames)));
        for (const char* video : {"out.mp4", "out.mkv", "out.webm", "out.avi"}) {
            SCOPED_TRACE(video);
            const ProgramRun run = tool({"to-video", "-y", dir / "movie.flm", dir / video}, "TZ=UTC0");
            ASSERT_EQ(run.status, 0) << run.err;
            auto found = probe(dir / video);
            EXPECT_EQ(found["codec_name"], std::string(video) == "out.webm" ? "vp9" : "h264");
            EXPECT_EQ(found["width"], std::to_string(c.width));
            EXPECT_EQ(found["height"], std::to_string(c.videoHeight));
            EXPECT_EQ(found["r_frame_rate"], c.rate);
            EXPECT_EQ(found["nb_read_frames"], std::to_string(c.frames));
            EXPECT_EQ(found["duration"], c.duration);
            // Tag names differ in letter case between containers.
            std::map<std::string, std::string> tags;
            for (const auto& [key, value] : found)
                if (key.rfind("TAG:", 0) == 0) {
                    std::string name = key.substr(4);
                    for (char& ch : name)
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    tags[name] = value;
                }
            EXPECT_EQ(tags["title"], "Summer 1993");
            EXPECT_EQ(tags["artist"], "Ann");
            EXPECT_EQ(tags["copyright"], "Zentavio Film");
            EXPECT_EQ(tags["comment"], "at the lake");
            if (std::string(video) != "out.avi") {
                EXPECT_EQ(tags["creation_time"], "1993-06-09T14:35:58.000000Z");
            }
        }
    }
}

TEST(VideoCommands, WhatCannotBeDoneIsRefusedAndLeavesNothingBehind)
{
    TempDir dir;
    writeBytes(dir / "movie.flm", flmFile(flmFields(48, 32, 5), patternData(48 * 32 * 5)));
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    writeBytes(dir / "noise.dat", noise);
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0.2", "-y", dir / "tone.wav"}).status, 0);
    const std::string clip = makeVideo(dir, "clip.mp4", "testsrc2=size=64x48:rate=25");
    const std::set<std::string> before = dir.names();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"to-video", dir / "movie.flm", dir / "out.mov"}, 2, "writes .mp4, .mkv, .webm or .avi files, not .mov"},
        {{"to-video", dir / "movie.flm", dir / "out"}, 2, "must end in .mp4, .mkv, .webm or .avi"},
        {{"to-video", dir / "movie.flm", "-"}, 2, "a video is written to a file"},
        {{"from-video", clip, "-"}, 2, "a movie is written to a file"},
        {{"to-video", dir / "movie.flm", dir / "out.mp4", "--codec", "nonesuch"}, 2, "no video encoder nonesuch"},
        {{"to-video", dir / "movie.flm", dir / "out.webm", "--codec", "h264"}, 2, "WebM videos cannot hold h264"},
        {{"to-video", dir / "movie.flm", dir / "out.mp4", "--crf", "64"}, 2, "--crf needs a number"},
        {{"to-video", dir / "missing.flm", dir / "out.mp4"}, 1, dir / "missing.flm: No such file or directory"},
        {{"from-video", clip, dir / "out.flm", "--size", "100x100"}, 2, "--size needs WxH"},
        {{"from-video", clip, dir / "out.flm", "--rate", "0"}, 2, "--rate needs frames a second"},
        {{"from-video", clip, dir / "out.flm", "--start", "soon"}, 2, "--start needs a time"},
        {{"from-video", clip, dir / "out.flm", "--frames", "0"}, 2, "--frames needs a count"},
        {{"from-video", dir / "noise.dat", dir / "out.flm"}, 1, dir / "noise.dat: not a picture or video that can be read"},
        {{"from-video", dir / "tone.wav", dir / "out.flm"}, 1, dir / "tone.wav: there is no video in it"},
        {{"from-video", dir / "gone.mp4", dir / "out.flm"}, 1, dir / "gone.mp4: No such file or directory"},
        {{"from-video", "/dev/video99", dir / "out.flm"}, 1, "/dev/video99: Cannot open video device"},
        {{"from-video", clip, dir / "out.flm", "--start", "5"}, 1, "the video ends before its start at 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const ProgramRun run = tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.rfind("zentavio-flm: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(dir.names(), before);
    }
}

TEST(VideoCommands, ProgressIsShownOnATerminalOnly)
{
    TempDir dir;
    writeBytes(dir / "movie.flm", flmFile(flmFields(48, 32, 5), patternData(48 * 32 * 5)));
    const std::vector<std::vector<std::string>> commands = {
        {"to-video", dir / "movie.flm", dir / "out.mp4"},
        {"from-video", "lavfi:testsrc2=size=64x48", dir / "out.flm", "--frames", "5"},
        {"export", dir / "movie.flm", dir / "PIC.BMP", "--all"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        const ProgramRun onTerminal = runOnTerminal(ZENTAVIO_FLM_PROGRAM, args);
        EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
        EXPECT_NE(onTerminal.err.find(" frames, "), std::string::npos) << onTerminal.err;
        EXPECT_NE(onTerminal.err.find("frames/s"), std::string::npos) << onTerminal.err;
        EXPECT_EQ(onTerminal.err.substr(onTerminal.err.size() - 4), "\r\033[K") << "the line is erased at the end";
        // The same outputs once more.
        std::vector<std::string> again = args;
        again.push_back("-y");
        const ProgramRun elsewhere = tool(again);
        EXPECT_EQ(elsewhere.status, 0);
        EXPECT_EQ(elsewhere.err, "");
    }
}

// The tool started by the test as a shell starts a command: SIGINT as a shell leaves it for a
// command in the foreground (the default) or in the background (ignored), and a file-size limit
// on what it may write, so that one that ignored an interrupt cannot fill the disk.
class StartedTool {
public:
    StartedTool(const std::vector<std::string>& args, bool interruptIgnored, const TempDir& errors)
        : errPath_(errors / "err")
    {
        std::vector<std::string> words = {ZENTAVIO_FLM_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv = execWords(words);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::signal(SIGINT, interruptIgnored ? SIG_IGN : SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit limit{writeLimit, writeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int null = ::open("/dev/null", O_RDWR);
            const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(err, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~StartedTool()
    {
        if (running_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;

    static constexpr rlim_t writeLimit = 8 << 20;

    void interrupt() const { ::kill(pid_, SIGINT); }
    // Whether `found` holds, asked again every few milliseconds for up to 20 seconds.
    static bool eventually(const std::function<bool()>& found)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!found()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The files the program holds open, by what their descriptors name and their sizes.
    std::vector<std::pair<std::string, std::uint64_t>> openFiles() const
    {
        std::vector<std::pair<std::string, std::uint64_t>> files;
        std::error_code error;
        const std::string folder = "/proc/" + std::to_string(pid_) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            struct stat node {};
            if (::stat(entry.path().c_str(), &node) == 0)
                files.emplace_back(std::filesystem::read_symlink(entry.path(), error).string(),
                                   static_cast<std::uint64_t>(node.st_size));
        }
        return files;
    }
    // Waits up to 20 seconds for the end: the raw status, or -1 (the program is still running).
    int wait()
    {
        int status = -1;
        if (eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }))
            running_ = false;
        return running_ ? -1 : status;
    }
    std::string err() const
    {
        const Bytes bytes = readBytes(errPath_);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    std::string errPath_;
    pid_t pid_ = -1;
    bool running_ = true;
};

// An interrupt before the first picture, here while the tool waits for a named pipe's writer,
// ends the run by the interrupt with a word of its own and no movie: whether the tool runs in
// the foreground or, with SIGINT ignored, in the background of a shell.
TEST(VideoCommands, CtrlCBeforeTheFirstPictureEndsTheRun)
{
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "started with SIGINT ignored" : "started with SIGINT as it is");
        TempDir dir;
        const std::string pipe = dir / "camera.pipe";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        TempDir errors;
        StartedTool run({"from-video", pipe, dir / "cam.flm"}, ignored, errors);
        ASSERT_TRUE(StartedTool::eventually([&] {
            const auto files = run.openFiles();
            return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.first == pipe; });
        })) << "the tool never opened the pipe";
        run.interrupt();
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the interrupt did not end the tool";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
        EXPECT_EQ(run.err(), "zentavio-flm: " + pipe + ": interrupted before the first picture; no movie is written\n");
        EXPECT_EQ(dir.names(), std::set<std::string>{"camera.pipe"});
    }
}

// Ctrl+C after the first pictures of a source that runs in real time, as a camera does, and with
// no count, so that only the interrupt ends it: the movie keeps the frames taken so far.
TEST(VideoCommands, CtrlCEndsARecordingWithTheFramesTakenSoFar)
{
    constexpr std::uint64_t frameBytes = 64 * 48;
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "started with SIGINT ignored" : "started with SIGINT as it is");
        TempDir dir;
        TempDir errors;
        StartedTool run({"from-video", "lavfi:testsrc2=size=64x48:rate=25,realtime", dir / "cam.flm", "--size", "64x48"},
                       ignored, errors);
        // Five frames written, wherever the movie's new file is.
        ASSERT_TRUE(StartedTool::eventually([&] {
            const auto files = run.openFiles();
            return std::any_of(files.begin(), files.end(), [&](const auto& file) {
                return file.first.rfind(dir.path(), 0) == 0 && file.second >= 608 + 5 * frameBytes;
            });
        })) << "no frames were written";
        run.interrupt();
        const int status = run.wait();
        ASSERT_NE(status, -1) << "the interrupt did not end the tool";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << run.err();
        EXPECT_EQ(run.err(), "");
        const Movie movie = readMovie(dir / "cam.flm");
        EXPECT_GE(movie.frames, 5);
        EXPECT_NEAR(movie.length, movie.frames * 4u, 4u);
    }
}

// An interrupt at any moment of a run ends it, and never as a failure: before the tool's handler
// by SIGINT itself, before the first picture by SIGINT with the tool's word, after it with the
// frames taken so far, after the movie is complete by SIGINT again. The source in real time
// cannot end by itself, so a run that let an interrupt go would show; the file may be done before
// the interrupt comes.
TEST(VideoCommands, CtrlCAtAnyMomentEndsTheRun)
{
    TempDir videos;
    const std::string sources[] = {"lavfi:testsrc2=size=64x48:rate=25,realtime",
                                   makeVideo(videos, "v.mp4", "testsrc2=size=640x480:rate=25")};
    for (const std::string& source : sources) {
        for (const int milliseconds : {0, 1, 2, 5, 10, 20, 40, 80, 150, 250, 400}) {
            SCOPED_TRACE(testing::Message() << source << " interrupted after " << milliseconds << " ms");
            TempDir dir;
            TempDir errors;
            StartedTool run({"from-video", source, dir / "m.flm", "--size", "64x48"}, false, errors);
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            run.interrupt();
            const int status = run.wait();
            ASSERT_NE(status, -1) << "the interrupt did not end the tool";
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), SIGINT);
                const std::string err = run.err();
                EXPECT_TRUE(err.empty() ||
                            err.find(": interrupted before the first picture; no movie is written\n") != std::string::npos)
                    << err;
                // Unless the movie was complete when the interrupt came.
                if (dir.names() != std::set<std::string>{}) {
                    EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"});
                    EXPECT_GE(readMovie(dir / "m.flm").frames, 1);
                }
            } else {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << run.err();
                EXPECT_GE(readMovie(dir / "m.flm").frames, 1);
            }
        }
    }
}

} // namespace
} // namespace zentavio

#include <gtest/gtest.h>

#include "VideoTools.h"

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

TEST(VideoCommands, CtrlCEndsARecordingWithTheFramesTakenSoFar)
{
    TempDir dir;
    // A source that runs in real time, as a camera does, and no count: only Ctrl+C ends it.
    const std::string command = shellQuote(ZENTAVIO_FLM_PROGRAM) +
                                " from-video 'lavfi:testsrc2=size=64x48:rate=25,realtime' " + shellQuote(dir / "cam.flm") +
                                " & sleep 1; kill -INT $!; wait $!";
    const ProgramRun run = runProgram("sh", {"-c", command});
    EXPECT_EQ(run.status, 0) << run.err;
    const Movie movie = readMovie(dir / "cam.flm");
    EXPECT_GE(movie.frames, 5);
    EXPECT_LE(movie.frames, 50);
    EXPECT_NEAR(movie.length, movie.frames * 4u, 4u);
}

} // namespace
} // namespace zentavio

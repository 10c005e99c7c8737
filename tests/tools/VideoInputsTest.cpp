// from-video and to-video on the videos people have: pictures of every shape, damaged files,
// timestamps at the ends of their range or with jumps, and outputs that do not fit.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Room.h"
#include "VideoTools.h"

namespace zentavio {
namespace {

using namespace test;

// The scaler writes whole vectors, past the end of rows whose width is not a multiple of 16
// pixels: every width the tool makes, each with the height of a 16:9 picture at that width.
TEST(FromVideo, EveryWidthTheToolMakesFitsItsFrames)
{
    for (int width = 8; width <= 384; width += 8) {
        SCOPED_TRACE(testing::Message() << "fitted width " << width);
        TempDir dir;
        const ProgramRun run = tool({"from-video", "lavfi:testsrc2=size=640x360:rate=25:duration=0.12", dir / "m.flm",
                                     "--size", std::to_string(width) + "x288"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Movie movie = readMovie(dir / "m.flm");
        EXPECT_EQ(movie.width, width);
        EXPECT_EQ(movie.height, std::lround(width * 9 / 16.0));
        EXPECT_EQ(movie.frames, 3);
    }
}

// The shapes of ordinary portrait and 5:4 videos, of very tall ones and of odd sizes.
TEST(FromVideo, PicturesOfEveryShapeFitIntoTheirFrames)
{
    TempDir dir;
    struct Case {
        std::string video;
        int width, height;
    };
    const Case cases[] = {
        {makeVideo(dir, "portrait.mp4", "testsrc2=size=480x640:rate=25:duration=0.2"), 216, 288},
        {"lavfi:testsrc2=size=640x512:rate=25:duration=0.12", 360, 288},
        {"lavfi:testsrc2=size=16x960:rate=25:duration=0.12", 8, 288},
        {"lavfi:testsrc2=size=401x299:rate=25:duration=0.12", 384, 286},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        const ProgramRun run = tool({"from-video", "-y", c.video, dir / "m.flm"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Movie movie = readMovie(dir / "m.flm");
        EXPECT_EQ(movie.width, c.width);
        EXPECT_EQ(movie.height, c.height);
        EXPECT_GE(movie.frames, 3);
    }
}

// Damaged videos keep every picture ffmpeg decodes from them: fixtures cut short and overwritten
// with noise at several points, in each container. A cut MP4 whose index was at its end holds
// nothing that can be found, for ffmpeg as for the tool.
TEST(FromVideo, DamagedVideosKeepThePicturesFfmpegDecodes)
{
    TempDir dir;
    const std::string clean = "testsrc2=size=160x120:rate=25:duration=2";
    struct Container {
        const char* name;
        std::vector<std::string> encoding;
    };
    const Container containers[] = {
        {"faststart.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}},
        {"plain.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"clip.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
        {"clip.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"}},
    };
    struct Damage {
        const char* name;
        double at;          // where, as a share of the file
        std::size_t noise;  // bytes of noise written there; 0: the file is cut there
    };
    const Damage damages[] = {
        {"lacks its last byte", 1, 0},      {"cut to 90 %", 0.9, 0},          {"cut to 50 %", 0.5, 0},
        {"cut to 25 %", 0.25, 0},          {"noise at 30 %", 0.3, 500},       {"noise at 60 %", 0.6, 500},
        {"noise at 95 %", 0.95, 500},
    };
    for (const Container& c : containers) {
        std::vector<std::string> args = {"-f", "lavfi", "-i", clean};
        args.insert(args.end(), c.encoding.begin(), c.encoding.end());
        args.insert(args.end(), {"-y", dir / c.name});
        ASSERT_EQ(runFfmpeg(args).status, 0) << c.name;
        const Bytes whole = readBytes(dir / c.name);
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            Bytes bytes = whole;
            const auto at = static_cast<std::size_t>(static_cast<double>(bytes.size()) * d.at);
            if (d.noise == 0) {
                bytes.resize(d.at < 1 ? at : bytes.size() - 1);
            } else {
                std::mt19937 noise(static_cast<unsigned>(at));
                for (std::size_t i = at; i < std::min(bytes.size(), at + d.noise); ++i)
                    bytes[i] = static_cast<std::uint8_t>(noise());
            }
            const std::string damaged = dir / (std::string("damaged.") + c.name);
            writeBytes(damaged, bytes);
            const int decoded = framesFfmpegDecodes(damaged);
            const ProgramRun run = tool({"from-video", "-y", damaged, dir / "m.flm", "--size", "64x48"});
            if (decoded == 0) {
                EXPECT_EQ(run.status, 1) << run.err;
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(readMovie(dir / "m.flm").frames, decoded);
        }
    }
    // The tool says what it left out.
    Bytes bytes = readBytes(dir / "faststart.mp4");
    bytes.pop_back();
    writeBytes(dir / "short.mp4", bytes);
    const ProgramRun run = tool({"from-video", "-y", dir / "short.mp4", dir / "m.flm", "--size", "64x48"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zentavio-flm: " + dir / "short.mp4" +
                           ": 1 picture could not be decoded; the movie goes on without it\n");
}

// Timestamps near either end of their 64-bit range, in the container's units and in
// microseconds, and pictures without any: a second of 25 pictures stays a second of 25 frames.
TEST(FromVideo, TimestampsAtTheEndsOfTheirRangeKeepTheVideosPace)
{
    TempDir dir;
    const std::string second = "testsrc2=size=64x48:rate=25:duration=1";
    auto shifted = [&](const char* name, const char* offset) {
        const ProgramRun made = runFfmpeg({"-f", "lavfi", "-i", second, "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                           "-output_ts_offset", offset, "-y", dir / name});
        EXPECT_EQ(made.status, 0) << made.err;
        return dir / name;
    };
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", second, "-c:v", "libx264", "-y", dir / "stamps.h264"}).status, 0);
    const std::string videos[] = {
        shifted("late.mkv", "9223372036854"),
        shifted("late.mp4", "9223372036854"),
        "lavfi:" + second + ",settb=1/1000,setpts=PTS+9223372036854000",
        "lavfi:" + second + ",settb=1/1000,setpts=PTS-9223372036855000",
        "lavfi:" + second + ",settb=1/1000000,setpts=PTS+9223372036853775807",
        "lavfi:" + second + ",settb=1/1000000,setpts=PTS-9223372036853775807",
        dir / "stamps.h264", // a raw stream: no picture has a timestamp
    };
    for (const std::string& video : videos) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--rate", "25"}}) {
            SCOPED_TRACE(video + (options.empty() ? "" : " --rate 25"));
            std::vector<std::string> args = {"from-video", "-y", video, dir / "m.flm", "--size", "64x48"};
            args.insert(args.end(), options.begin(), options.end());
            const ProgramRun run = tool(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            const Movie movie = readMovie(dir / "m.flm");
            EXPECT_EQ(movie.frames, 25);
            EXPECT_EQ(movie.length, 100u);
        }
    }
}

// A jump in the timestamps far beyond the pictures' pace is a break, not time to hold a picture
// for: a small file does not become hours of one frame. A pause of a few seconds is the video's
// own and stays.
TEST(FromVideo, AJumpInTheTimestampsIsABreakAndAPauseStays)
{
    TempDir dir;
    auto jumping = [&](const char* name, const char* shift) {
        const ProgramRun made = runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=2", "-vf",
                                           std::string("setpts=PTS+if(gte(N\\,25)\\,") + shift + "/TB\\,0)", "-c:v",
                                           "libx264", "-pix_fmt", "yuv420p", "-fps_mode", "passthrough", "-y", dir / name});
        EXPECT_EQ(made.status, 0) << made.err;
        return dir / name;
    };
    const std::string jumpNote =
        ": its timestamps jump at 1 place; the picture after a jump follows the one before it\n";
    struct Case {
        std::string video;
        std::vector<std::string> options;
        int frames;
        std::uint32_t length;
        bool told;
    };
    const std::string hourLater = jumping("hour.mkv", "3600");
    const std::string paused = jumping("pause.mkv", "5");
    // Two recordings joined as their transport streams are joined: the second starts again at
    // the first one's time.
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", "-c:v", "libx264", "-pix_fmt",
                         "yuv420p", "-y", dir / "part.ts"})
                  .status,
              0);
    Bytes joined = readBytes(dir / "part.ts");
    joined.insert(joined.end(), joined.begin(), joined.end());
    const std::string restarted = dir / "joined.ts";
    writeBytes(restarted, joined);
    const Case cases[] = {
        {hourLater, {}, 50, 200, true},
        {hourLater, {"--rate", "25"}, 50, 200, true},
        {restarted, {}, 50, 200, true},
        {restarted, {"--rate", "25"}, 50, 200, true},
        {paused, {}, 50, 700, false},
        {paused, {"--rate", "25"}, 175, 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + (c.options.empty() ? "" : " --rate 25"));
        std::vector<std::string> args = {"from-video", "-y", c.video, dir / "m.flm", "--size", "16x16"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.told ? "zentavio-flm: " + c.video + jumpNote : "");
        const Movie movie = readMovie(dir / "m.flm");
        EXPECT_EQ(movie.frames, c.frames);
        EXPECT_EQ(movie.length, c.length);
    }
}

TEST(ToolOutput, RoomIsCheckedBeforeAnOutputStarts)
{
    TempDir dir;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(flm::roomForOutput(dir / "small.flm", 608, "the header"));
    // No disk holds this much; a device takes it all without holding it.
    EXPECT_FALSE(flm::roomForOutput(dir / "huge.flm", std::uint64_t{1} << 62, "4611686018427387904 bytes"));
    EXPECT_TRUE(flm::roomForOutput("/dev/null", std::uint64_t{1} << 62, "what /dev/null takes"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind("zentavio-flm: " + dir / "huge.flm" + ": needs 4.61 EB (4611686018427387904 bytes), but its disk "
                         "has only ", 0),
              0u)
        << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(dir.names(), std::set<std::string>{});

    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 bytes"}, Case{1, "1 byte"}, Case{999, "999 bytes"}, Case{1000, "1.00 KB"},
                          Case{176128, "176 KB"}, Case{999999, "1.00 MB"}, Case{4294574688, "4.29 GB"}})
        EXPECT_EQ(flm::byteText(c.bytes), c.text) << c.bytes;
}

// An output larger than the file-size limit allows is refused before a byte is written, with
// what it needs.
TEST(FromVideo, AMovieThatCannotFitIsRefusedAtOnce)
{
    TempDir dir;
    const std::string clip = makeVideo(dir, "clip.mp4", "testsrc2=size=384x288:rate=25");
    const std::set<std::string> before = dir.names();
    const ProgramRun run = tool({"from-video", clip, dir / "m.flm"}, "ulimit -f 2000;"); // blocks of 512 bytes
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentavio-flm: " + dir / "m.flm" +
                           ": needs 2.77 MB (25 frames of 384 x 288), more than the file-size limit of 1.02 MB allows\n");
    EXPECT_EQ(dir.names(), before);
    // Fewer frames fit.
    EXPECT_EQ(tool({"from-video", clip, dir / "m.flm", "--frames", "5"}, "ulimit -f 2000;").status, 0);
    EXPECT_EQ(readMovie(dir / "m.flm").frames, 5);
}

// Both ways to the encoder's pictures, the planes copied straight and the RGB conversion, with
// sizes that are no multiple of the libraries' vectors.
TEST(ToVideo, OddSizesGoThroughEveryWayToTheEncoder)
{
    TempDir dir;
    struct Size {
        std::uint16_t width, height;
    };
    for (const Size size : {Size{8, 1}, Size{21, 13}, Size{200, 151}, Size{384, 288}}) {
        writeBytes(dir / "movie.flm",
                   flmFile(flmFields(size.width, size.height, 3), patternData(std::size_t{size.width} * size.height * 3)));
        struct Way {
            const char* video;
            std::vector<std::string> options;
            bool subsampled; // an odd side gets one more row or column
        };
        for (const Way& way : {Way{"out.mp4", {}, true}, Way{"out.mkv", {"--codec", "libx264rgb"}, false}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " " << way.video);
            std::vector<std::string> args = {"to-video", "-y", dir / "movie.flm", dir / way.video};
            args.insert(args.end(), way.options.begin(), way.options.end());
            const ProgramRun run = tool(args);
            ASSERT_EQ(run.status, 0) << run.err;
            auto found = probe(dir / way.video);
            const int even = way.subsampled ? 1 : 0;
            EXPECT_EQ(found["width"], std::to_string((size.width + even) & ~even));
            EXPECT_EQ(found["height"], std::to_string((size.height + even) & ~even));
            EXPECT_EQ(found["nb_read_frames"], "3");
        }
    }
}

} // namespace
} // namespace zentavio

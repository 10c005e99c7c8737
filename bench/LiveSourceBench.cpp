// The live view in real time with FFmpeg's sources beside the built-in test picture: every
// iteration is one card frame (the grab waits for the card's 25 Hz sync, then the frame is
// converted for the display), and the CPU time is the whole process's, the decoding thread's
// included. What a source costs on top of today's live view is its CPU time per frame less that
// of "TestPicture".
//
// No camera is needed: files of the modes cameras usually deliver stand in for one, 640 x 480
// YUYV and MJPEG of 640 x 480 and 1280 x 720 at 30 frames a second, beside an H.264 file of
// 1280 x 720. With a display (DISPLAY set) the screen is measured too.

#include "card/MediaSource.h"
#include "card/SimulatedCard.h"
#include "card/TestPicture.h"
#include "video/CaptureCard.h"
#include "video/ColorTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zentavio {
namespace {

constexpr int width = cardPictureWidth;
constexpr int height = cardPictureHeight;

// The stand-ins, made once a run by ffmpeg's command line from its test picture.
struct SourceFiles {
    SourceFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentavio-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            directory = pattern;
        make("yuyv.nut", "640x480", "-pix_fmt yuyv422 -c:v rawvideo");
        make("mjpeg.mkv", "1280x720", "-pix_fmt yuvj422p -c:v mjpeg -q:v 3");
        make("mjpeg640.mkv", "640x480", "-pix_fmt yuvj422p -c:v mjpeg -q:v 3");
        make("h264.mp4", "1280x720", "-pix_fmt yuv420p -c:v libx264");
    }
    ~SourceFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }
    void make(const std::string& name, const std::string& size, const std::string& codec) const
    {
        const std::string command = "ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=" + size +
                                    ":rate=30 -t 4 " + codec + " -y '" + directory + "/" + name + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "LiveSourceBench: %s failed\n", command.c_str());
    }
    std::string directory;
};

const SourceFiles& files()
{
    static const SourceFiles made;
    return made;
}

void liveView(benchmark::State& state, std::unique_ptr<CardSource> source)
{
    if (!source) {
        state.SkipWithError("the source cannot be opened");
        return;
    }
    SimulatedCard simulated(std::move(source));
    CaptureCard card(simulated);
    std::vector<std::uint8_t> frame(width * height);
    std::vector<std::uint8_t> spare(65536);
    std::vector<std::uint16_t> table(colorTableEntries);
    buildTable565(table.data());
    std::vector<std::uint16_t> display(width * height);
    for (auto _ : state) {
        card.grabFrame(15, 0, 0, width, height, frame.data(), spare.data());
        convertFrame16(frame.data(), display.data(), table.data(), width, height);
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
}

std::unique_ptr<CardSource> media(const std::string& name)
{
    std::string error;
    std::unique_ptr<MediaSource> source = MediaSource::open(name, error);
    if (!source)
        std::fprintf(stderr, "LiveSourceBench: %s\n", error.c_str());
    return source;
}

void TestPicture(benchmark::State& state)
{
    liveView(state, std::make_unique<zentavio::TestPicture>());
}

void CameraYuyv640x480(benchmark::State& state)
{
    liveView(state, media(files().directory + "/yuyv.nut"));
}

void CameraMjpeg1280x720(benchmark::State& state)
{
    liveView(state, media(files().directory + "/mjpeg.mkv"));
}

void CameraMjpeg640x480(benchmark::State& state)
{
    liveView(state, media(files().directory + "/mjpeg640.mkv"));
}

void FileH264At1280x720(benchmark::State& state)
{
    liveView(state, media(files().directory + "/h264.mp4"));
}

void Screen(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    liveView(state, media(std::string("x11grab:") + display));
}

// 75 card frames are three seconds of real time.
#define LIVE_SOURCE(name) BENCHMARK(name)->MeasureProcessCPUTime()->UseRealTime()->Iterations(75)->Unit(benchmark::kMillisecond)
LIVE_SOURCE(TestPicture);
LIVE_SOURCE(CameraYuyv640x480);
LIVE_SOURCE(CameraMjpeg640x480);
LIVE_SOURCE(CameraMjpeg1280x720);
LIVE_SOURCE(FileH264At1280x720);
LIVE_SOURCE(Screen);

} // namespace
} // namespace zentavio

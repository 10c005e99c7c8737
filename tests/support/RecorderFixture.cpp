/*
 * Drives a recorder in-process for tests. Starting it sets the display mode and language profile
 * first, then builds the app on a simulated card and handles its waiting messages. Commands and
 * clock steps go in through the script host, and each is followed by a pump, so their effects are
 * there when the call returns.
 */
#include "support/RecorderFixture.h"

#include <cstring>

#include "platform/kernel/ImageFile.h"
#include "card/TestPicture.h"

namespace zentavio::testing {

void saveSurface(const platform::Surface& surface, const std::string& path)
{
    platform::Image image;
    image.width = surface.width();
    image.height = surface.height();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const platform::ColorRef c = surface.colorAt(x, y);
            // Packs opaque ARGB: red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
            image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(platform::redOf(c)) << 16 |
                                   static_cast<std::uint32_t>(platform::greenOf(c)) << 8 |
                                   static_cast<std::uint32_t>(platform::blueOf(c)));
        }
    const std::vector<std::uint8_t> bytes = platform::encodeBmp24(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void useLanguageSetting(const test::TempDir& folder, const std::optional<std::string>& sLanguage)
{
    const std::string path = folder / "win.ini";
    // Removed first, so that with nullopt no file from an earlier call remains; WININI is still
    // set to the path.
    std::filesystem::remove(path);
    if (sLanguage) {
        std::ofstream out(path);
        out << "[windows]\nload=\n\n[intl]\nsCountry=Somewhere\nsLanguage=" << *sLanguage << "\n";
    }
    setenv("WININI", path.c_str(), 1);
}

RecorderFixture::RecorderFixture()
    : ports(std::make_unique<SimulatedCard>(std::make_unique<TestPicture>())), card(std::make_unique<CaptureCard>(*ports))
{
    platform::setResourceProvider(&resources::programResources());
}

RecorderFixture::~RecorderFixture()
{
    // The app goes first, while the settings it ran with are still in place; the resets below keep
    // them from reaching the next test.
    app.reset();
    platform::setDisplayMode(platform::DisplayMode::rgb565);
    platform::setTimerLimit(16);
    unsetenv("WININI");
}

void RecorderFixture::start(platform::DisplayMode display, const std::optional<std::string>& sLanguage,
                            const std::string& movieFile)
{
    platform::setDisplayMode(display);
    useLanguageSetting(folder, sLanguage);
    app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio"}, platform::swShowNormal, card.get(), movieFile);
    app->start();
    pump();
}

void RecorderFixture::pump()
{
    app->processWaiting();
}

void RecorderFixture::tick(int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const long long wait = platform::microsecondsToNextTimer();
        // Jumps straight to the next timer, so steps may differ in length; with no positive wait,
        // time still moves on.
        host.clock().advance(wait > 0 ? static_cast<std::uint64_t>(wait) : 54945);
        pump();
    }
}

void RecorderFixture::command(unsigned id)
{
    host.command(window(), id);
    pump();
}

void RecorderFixture::runMovieOptions(std::function<void(platform::Dialog&)> script)
{
    // The script must be in place first, since command() pumps before it returns.
    host.answerDialog(std::move(script));
    command(cmMovieOptions);
}

FrameStore& RecorderFixture::giveMovie(std::uint16_t width, std::uint16_t height, std::uint16_t frames,
                                       const std::string& name, const std::function<void(MovieHeader&)>& changeHeader)
{
    RecorderWindow& w = window();
    auto store = std::make_unique<FrameStore>(width, height, frames, static_cast<std::uint16_t>(w.displayDepth()), 0);
    std::uint8_t* data = store->lock();
    // Frame 0 is filled with 8, frame 1 with 16; the byte wraps, so frame 31 gets 0 and frame 32
    // gets 8 again.
    for (unsigned k = 0; k < frames; ++k)
        std::memset(data + k * store->frameStride(), static_cast<int>((k + 1) * 8), store->frameBytes());
    store->unlock();
    MovieHeader header{};
    w.initHeader(header, store.get());
    if (changeHeader)
        changeHeader(header);
    // Ownership passes to the window here, so the header is filled from the store before this.
    w.adoptMovie(std::move(store), name, header);
    return *w.currentMovie();
}

} // namespace zentavio::testing

// Draws the recorder's window as a user sees it, with the simulated card's live picture, into a
// PNG picture: the screenshot that software centres show.
//   zentavio-screenshot LANGUAGE OUT.png      LANGUAGE deu or enu, as win.ini's sLanguage has it
// It runs the real program on Qt's offscreen platform, so it needs no display.

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/RecorderApp.h"
#include "app/RecorderWindow.h"
#include "card/SimulatedCard.h"
#include "card/TestPicture.h"
#include "platform/gdi/Display.h"
#include "platform/qt/QtHost.h"
#include "platform/user/Window.h"
#include "resources/Ids.h"
#include "resources/ProgramResources.h"
#include "video/CaptureCard.h"

namespace {

// The middle of the picture area holds the test picture's many colours once the live picture is
// shown, the splash's few before.
bool livePictureShown(const QImage& shot)
{
    const QImage middle = shot.copy(163, 150, 100, 80).convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < middle.height(); ++y)
        for (int x = 0; x < middle.width(); ++x)
            colours.insert(middle.pixel(x, y));
    return colours.size() > 10;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zentavio-screenshot deu|enu OUT.png\n");
        return 2;
    }
    using namespace zentavio;
    namespace fs = std::filesystem;
    // A win.ini of its own chooses the language; nothing of the user's is read.
    const fs::path ini = fs::temp_directory_path() / ("zentavio-screenshot-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(ini) << "[intl]\nsLanguage=" << argv[1] << "\n";
    ::setenv("WININI", ini.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    SimulatedCard ports(std::make_unique<TestPicture>());
    CaptureCard card(ports);
    platform::setDisplayMode(platform::DisplayMode::rgb565);
    platform::setResourceProvider(&resources::programResources());
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    platform::QtHost host(qtArgc, qtArgv);
    platform::setHost(&host);
    host.setSurfaceScale(1);
    bool saved = false;
    {
        RecorderApp app({"zentavio"}, platform::swShowNormal, &card);
        app.start();
        platform::Message message;
        app.recorder()->dispatchCommand(cmView, message);
        // The live picture for a second and a half, for the test picture to move in, and at any
        // rate until it is there (a loaded machine may take longer for its first frame).
        auto* top = static_cast<QWidget*>(app.recorder()->native);
        const auto start = std::chrono::steady_clock::now();
        QImage shot;
        while (top) {
            host.processEvents(10);
            app.processWaiting();
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited < std::chrono::milliseconds(1500))
                continue;
            shot = top->grab().toImage();
            if (livePictureShown(shot) || waited > std::chrono::seconds(60))
                break;
        }
        saved = !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[2]), "PNG", 0);
        app.recorder()->dispatchCommand(cmStop, message);
        for (int i = 0; i < 5; ++i) {
            host.processEvents(0);
            app.processWaiting();
        }
    }
    platform::setHost(nullptr);
    fs::remove(ini);
    if (!saved) {
        std::fprintf(stderr, "zentavio-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

#include "app/RecorderApp.h"

#include <cstdio>

#include "app/RecorderWindow.h"

namespace zentavio {

RecorderApp::RecorderApp(std::vector<std::string> arguments, int show, CaptureCard* card, std::string movieFile)
    : Application(RecorderWindow::applicationName, std::move(arguments), show), card_(card),
      movieFile_(std::move(movieFile))
{
}

void RecorderApp::initMainWindow()
{
    mainWindow = std::make_unique<RecorderWindow>(nullptr, name(), card_);
}

void RecorderApp::initInstance()
{
    Application::initInstance();
    if (status != 0)
        return;
    accelerators = platform::loadAccelerators("MAINMENU");
    if (movieFile_.empty())
        return;
    // Said on standard error too, for whoever started the program with that file.
    const auto failed = [this](const std::string& why) {
        std::fprintf(stderr, "zentavio: %s: %s\n", movieFile_.c_str(), why.c_str());
    };
    // On a display the recorder cannot show, the menus offer only Exit: the movie is refused as
    // a dropped one is, and the refusal box has said why.
    if (recorder()->refusesColorMode()) {
        failed("not opened: the display has neither 64K nor 32K colours");
        return;
    }
    recorder()->openMovieFile(movieFile_, failed);
}

RecorderWindow* RecorderApp::recorder() const
{
    return static_cast<RecorderWindow*>(mainWindow.get());
}

} // namespace zentavio

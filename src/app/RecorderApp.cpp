#include "app/RecorderApp.h"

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
    if (!movieFile_.empty())
        recorder()->openMovieFile(movieFile_);
}

RecorderWindow* RecorderApp::recorder() const
{
    return static_cast<RecorderWindow*>(mainWindow.get());
}

} // namespace zentavio

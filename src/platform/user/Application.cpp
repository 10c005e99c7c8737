#include "platform/user/Application.h"

#include "platform/kernel/FileAccess.h"
#include "platform/user/MessageQueue.h"

namespace zentavio::platform {

Application::Application(std::string name, std::vector<std::string> arguments, int show, bool previousInstance)
    : showCommand(show), name_(std::move(name)), arguments_(std::move(arguments)), previousInstance_(previousInstance)
{
    // A save beyond the file-size limit then fails as on a full disk and says so; the movie in
    // memory stays.
    failWritesBeyondFileSizeLimit();
}

Application::~Application() = default;

int Application::run()
{
    start();
    if (status == 0)
        messageLoop();
    return status;
}

void Application::start()
{
    if (!previousInstance_)
        initApplication();
    if (status == 0)
        initInstance();
    // The main window paints once it is set up and shown, before the loop handles anything: the
    // window system's first picture of it is then its content, not its background with the
    // content following one round trip later.
    if (status == 0 && mainWindow)
        mainWindow->updateWindow();
    if (status != 0) {
        messageBox(nullptr, name_ + ": the main window could not be created (error " + std::to_string(status) + ").",
                   "Application error", mbOk | mbIconHand);
    }
}

void Application::initApplication() {}

void Application::initInstance()
{
    initMainWindow();
    if (!mainWindow || !mainWindow->create()) {
        status = invalidMainWindow;
        return;
    }
    mainWindow->show(showCommand);
}

void Application::initMainWindow() {}

void Application::idleAction() {}

bool Application::processAppMessage(Message& message)
{
    if (accelerators && mainWindow)
        return translateAccelerator(*mainWindow, *accelerators, message);
    return false;
}

bool Application::handle(Message& message)
{
    if (message.message == wmQuit) {
        status = static_cast<int>(message.wParam);
        ended_ = true;
        return false;
    }
    if (!processAppMessage(message))
        dispatchMessage(message);
    return true;
}

bool Application::processWaiting()
{
    Message message;
    while (!ended_ && peekMessage(message))
        handle(message);
    return !ended_;
}

void Application::messageLoop()
{
    // The loop polls: with no message waiting it calls the idle hook and lets the backend wait for
    // input until the next timer is due, at most a quarter of a second, never blocking until a
    // message comes. A shorter wait only wakes the program without a message to handle.
    while (!ended_) {
        Message message;
        if (peekMessage(message)) {
            handle(message);
        } else {
            idleAction();
            waitForMessages(250);
        }
    }
}

bool translateAccelerator(Window& window, const AcceleratorTable& table, const Message& message)
{
    const bool isChar = message.message == wmChar;
    const bool isKey = message.message == wmKeyDown;
    if (!isChar && !isKey)
        return false;
    for (const Accelerator& a : table.entries) {
        if (a.virtualKey != isKey || a.key != message.wParam)
            continue;
        if (const Menu* menu = window.menu()) {
            const Menu::Item* item = menu->find(a.command);
            if (item && item->grayed())
                return true;
        }
        sendMessage(&window, wmCommand, a.command, 0);
        return true;
    }
    return false;
}

} // namespace zentavio::platform

#pragma once

// The framework's application object: it makes the main window, loads the accelerators and runs
// the message loop until the main window is gone.

#include <memory>
#include <string>
#include <vector>

#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

namespace zentavio::platform {

class Application {
public:
    // The status when the main window cannot be made.
    static constexpr int invalidMainWindow = -4;

    Application(std::string name, std::vector<std::string> arguments, int showCommand, bool previousInstance = false);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The first-instance hook when there is no previous instance, the instance hook while the
    // status is 0 and the main window's first paint, then the message loop while the status still
    // is 0; returns the status.
    int run();

    // Framework hooks.
    virtual void initApplication();
    // Makes the main window (initMainWindow), creates and shows it; the status becomes
    // invalidMainWindow when that fails.
    virtual void initInstance();
    virtual void initMainWindow();
    // Called whenever the loop finds no message waiting.
    virtual void idleAction();
    // The message filter: true when the message was consumed (an accelerator key became a command).
    virtual bool processAppMessage(Message& message);

    // The steps of run, for those who drive the program themselves (the tests): start runs the
    // hooks up to the loop; processWaiting handles every message waiting now and returns false
    // once the loop has ended.
    void start();
    bool processWaiting();
    void messageLoop();

    const std::string& name() const { return name_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    int status = 0;
    std::unique_ptr<Window> mainWindow;
    const AcceleratorTable* accelerators = nullptr;
    int showCommand;

private:
    bool handle(Message& message);
    std::string name_;
    std::vector<std::string> arguments_;
    bool previousInstance_;
    bool ended_ = false;
};

// Turns a key message into the command of its accelerator, sent to `window`. Returns true when
// the key is an accelerator (a key whose menu item is greyed is swallowed without a command).
bool translateAccelerator(Window& window, const AcceleratorTable& table, const Message& message);

} // namespace zentavio::platform

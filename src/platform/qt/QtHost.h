#pragma once

// The Qt 6 backend. This header includes no Qt, so the program's entry can make the host
// without seeing Qt. The host installs itself as the platform's backend for its lifetime.

#include <memory>
#include <string>

#include "platform/user/Host.h"

namespace zentavio::platform {

class QtHost : public Host {
public:
    // Makes the Qt application; argc and argv must outlive the host.
    QtHost(int& argc, char** argv);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // How many device pixels across a client pixel of the top windows made from now on takes:
    // 0 lets each window's screen choose (its device pixel ratio, as far as the window fits the
    // screen); other factors count from 1 to largestSurfaceScale, where a window is already
    // larger than any screen.
    void setSurfaceScale(int factor);
    static constexpr int largestSurfaceScale = 8;
    // The desktop entry that stands for the program ("org.zentavio.Zentavio"), by which a
    // Wayland desktop finds the windows' icon and name.
    void setDesktopEntry(const std::string& name);

    void processEvents(int waitMilliseconds) override;
    void tickStarted() override;
    void tickEnded() override;
    void windowCreated(Window& window) override;
    void windowDestroyed(Window& window) override;
    void showWindow(Window& window, int how) override;
    void titleChanged(Window& window) override;
    void menuChanged(Window& window) override;
    void controlChanged(Control& control) override;
    void surfaceChanged(Window& window, const Rect& area) override;
    void partsChanged(Window& window) override;
    Rect windowRect(Window& window) override;
    void moveWindow(Window& window, const Rect& outer) override;
    Rect adjustWindowRect(const Rect& client, unsigned style, bool hasMenu) override;
    int systemMetric(SystemMetric which) override;
    void setCursor(const Cursor& cursor) override;
    int messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    void dialogStarted(Dialog& dialog) override;
    void dialogEnded(Dialog& dialog) override;
    std::optional<std::string> fileDialog(Window* owner, const FileDialogRequest& request) override;
    // Qt's own translations for the language (qtbase_<language>.qm of Qt's translations
    // folder); English is Qt's own.
    void setLanguage(const std::string& language) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zentavio::platform

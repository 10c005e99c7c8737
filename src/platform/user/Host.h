#pragma once

// What a backend does for the platform layer: it shows the windows, menus, controls, boxes and
// dialogs that the models describe, and turns the user's input into messages. Two backends exist:
// the Qt one that shows real windows, and the scripted one that tests drive.

#include <optional>
#include <string>

#include "platform/gdi/Display.h"
#include "platform/gdi/Types.h"

namespace zentavio::platform {

class Window;
class Control;
class Dialog;
struct Cursor;
struct DialogTemplate;

// Heights and widths that the window manager decides.
enum class SystemMetric { horizontalScrollBarHeight, verticalScrollBarWidth };

struct FileDialogRequest {
    const DialogTemplate* dialog = nullptr; // caption and control labels
    std::string wildcard;                   // the path buffer's contents on entry, e.g. "*.flm"
    bool save = false;
};

class Host {
public:
    virtual ~Host() = default;

    // Handles what the user and the system have done since the last call, posting messages for
    // it; with waitMilliseconds > 0 it first waits up to that long for something to happen.
    virtual void processEvents(int waitMilliseconds) = 0;
    // A timer's message is being handled, which is short: what changes meanwhile may reach the
    // screen together when it has been (tickEnded), rather than each change at once.
    virtual void tickStarted() {}
    virtual void tickEnded() {}

    // A top-level window (or modal dialog) and its controls now exist as models: show them.
    virtual void windowCreated(Window& window) = 0;
    virtual void windowDestroyed(Window& window) = 0;
    virtual void showWindow(Window& window, int how) = 0;
    virtual void titleChanged(Window& window) = 0;
    virtual void menuChanged(Window& window) = 0;
    virtual void controlChanged(Control& control) = 0;
    // The client surface holds new pixels in `area`.
    virtual void surfaceChanged(Window& window, const Rect& area) = 0;
    // The window describes what it painted otherwise (Window::describeParts).
    virtual void partsChanged(Window& window) = 0;
    // The outer window rectangle in screen coordinates: the client area with what the backend puts
    // around it (the menu bar, and the caption and borders where the backend draws them itself).
    // It agrees with adjustWindowRect.
    virtual Rect windowRect(Window& window) = 0;
    // Moves and sizes the outer window; the client size follows from what the frame and the menu
    // bar take.
    virtual void moveWindow(Window& window, const Rect& outer) = 0;
    // The outer size for a client rectangle, as the window manager would frame it.
    virtual Rect adjustWindowRect(const Rect& client, unsigned style, bool hasMenu) = 0;
    virtual int systemMetric(SystemMetric which) = 0;
    virtual void setCursor(const Cursor& cursor) = 0;

    // Modal boxes and dialogs.
    virtual int messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) = 0;
    // A modal dialog starts; the platform then runs its message loop until the dialog ends.
    virtual void dialogStarted(Dialog& dialog) = 0;
    virtual void dialogEnded(Dialog& dialog) = 0;
    virtual std::optional<std::string> fileDialog(Window* owner, const FileDialogRequest& request) = 0;
    // The language the program speaks now, as an ISO 639 code ("de", "en"): the texts that the
    // backend itself puts into boxes and file dialogs (their buttons, their columns) follow it.
    virtual void setLanguage(const std::string& language) = 0;
};

Host& host();
void setHost(Host* replacement);

int systemMetric(SystemMetric which);

// The answer of a message box whose user takes its default button.
int defaultMessageBoxAnswer(unsigned flags);

} // namespace zentavio::platform

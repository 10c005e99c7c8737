#pragma once

// A desktop of a test's own: an X server (Xvfb) on a display number it chose itself, the openbox
// window manager on it, and on request a private D-Bus session. The programs of the build run on
// it as a person runs them: keys and clicks go in through the X server's test extension, and
// what comes back is what the screen and the window manager show.
//
// Every wait here waits for something to happen on the desktop and fails after `patience`
// seconds: the bound is for a program that never gets there, never a pause to let it.

#include <sys/types.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/Picture.h"

using XWindow = unsigned long; // an X window id
struct _XDisplay;
union _XEvent;

namespace zentavio::e2e {

constexpr double patience = 30.0;

// Waits until `done` holds, looking again every `interval` milliseconds; false when the patience
// ran out first. For what the X server does not report (a process ending, a key taken).
bool waitUntil(const std::function<bool()>& done, double seconds = patience, int interval = 10);

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

class Desktop {
public:
    struct Options {
        int width = 1024;
        int height = 768;
        bool windowManager = true;
    };
    Desktop();
    explicit Desktop(const Options& options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Empty when the desktop stands; otherwise why it does not.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; } // ":N"
    pid_t serverPid() const { return server_; }
    _XDisplay* x() const { return x_; }

    // A D-Bus session bus of this desktop alone, started on the first call; its address, or
    // empty when it could not be started (error() says why). Programs started afterwards get it.
    const std::string& sessionBus();

    // The environment of a program started on this desktop: this process's own, with the
    // display, the session bus and Qt's X platform, then `extra` ("NAME=value") on top.
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;

    // Keys as a person presses them: words apart by spaces, each a key name or a character
    // with modifiers before it ("alt+d", "ctrl+a", "shift+Tab", "Return", "2").
    void keys(std::string_view sequence);
    // Characters as typed, each with shift where the keyboard needs it.
    void type(std::string_view text);
    // A click of the left button at a point of the screen.
    void click(int x, int y);
    void movePointer(int x, int y);

    // The windows the window manager manages, in the order it took them.
    std::vector<XWindow> clients() const;
    XWindow activeWindow() const;
    bool hasKeyboard(XWindow window) const; // the window is active and takes the keys
    std::string title(XWindow window) const;
    pid_t pidOf(XWindow window) const;
    std::vector<std::string> allowedActions(XWindow window) const; // "_NET_WM_ACTION_CLOSE", ...
    // A window's property of 32-bit values ("_MOTIF_WM_HINTS" of that type), and one of atoms by
    // their names ("_NET_WM_WINDOW_TYPE"); empty when the window has none.
    std::vector<unsigned long> cardinals(XWindow window, const char* property, const char* type) const;
    std::vector<std::string> atomNames(XWindow window, const char* property) const;
    XWindow transientFor(XWindow window) const; // the window it stands over as a dialog; 0 for none
    // The window manager shows the whole of the window's title in the window's title bar: the
    // letters it draws for the same title on a window wide enough for any title stand there too.
    bool showsWholeTitle(XWindow window);
    std::optional<std::array<long, 4>> frameExtents(XWindow window) const; // left, right, top, bottom
    Place placeOf(XWindow window) const; // the window's inside, on the screen
    Picture shot(const Place& place) const; // what the screen shows there

    // The windows that stand open above the others without the window manager: popup menus and
    // the like, but no tooltips, whatever their window types say (the journeys' popup step
    // checks those).
    std::vector<XWindow> openPopups() const;
    // The managed windows with their titles, which one is active and which takes the keys: for
    // the message of a failed wait.
    std::string describe() const;

    // Answers once the program that owns `window` has handled every event sent to it before.
    // A Qt program answers a ping as it reads it, but hands the keys it read with it to its
    // widgets only in a later round of its event loop, and the program's commands run between
    // rounds: three pings, each sent once the last was answered, come back after all of it.
    // False when the program does not answer within the patience (or has ended).
    bool settled(XWindow window);

    // Waits until `done` holds, looking again whenever the X server reports anything and at
    // short intervals between. False when the patience ran out first.
    bool waitFor(const std::function<bool()>& done, double seconds = patience);

private:
    void startServer(const Options& options);
    void startWindowManager();
    unsigned long atom(const char* name) const;
    unsigned keycodeOf(unsigned long keysym, bool& shifted) const;
    void keyEvent(unsigned code, bool down);
    void press(unsigned long keysym, const std::vector<unsigned long>& modifiers);
    bool pingOnce(XWindow window, unsigned long stamp);
    void waitForEvents(int milliseconds);
    void took(const _XEvent& event);

    std::string error_;
    std::string display_;
    std::string bus_;
    _XDisplay* x_ = nullptr;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    pid_t busDaemon_ = -1;
    std::string folder_; // the logs of the servers and the bus's socket
    unsigned long stamps_ = 0;
    // The windows that became active, with when (in milliseconds since the desktop began), for
    // the story of a failed wait.
    std::vector<std::pair<long, XWindow>> activations_;
    long began_ = 0;
};

// One program of the build running on a desktop, with its standard output and error in a file.
class Program {
public:
    Program(Desktop& desktop, const std::string& path, const std::vector<std::string>& arguments,
            const std::string& folder, const std::vector<std::string>& environment = {});
    ~Program(); // a program still running is killed
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status once the program has ended (-1: a signal ended it); empty while it runs.
    std::optional<int> exitStatus();
    bool waitForExit(double seconds = patience);
    std::string output() const;
    // Stops the program, as one that is busy reads none of its input meanwhile, and lets it go
    // on again. False when it has ended.
    bool holdStill();
    void goOn();

    // The program's windows that the window manager manages.
    std::vector<XWindow> windows() const;
    // A window of the program whose title is `title`, once the window manager shows it; 0 when
    // none came within the patience.
    XWindow waitForWindow(const std::string& title, double seconds = patience);
    // The same, once that window is active and takes the keys: what a person waits for before
    // typing into a dialog.
    XWindow waitForKeyboard(const std::string& title, double seconds = patience);
    // The program has handled all input sent so far (see Desktop::settled); false when it does
    // not answer, or has no window left.
    bool settled();

private:
    Desktop& desktop_;
    std::string outputPath_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace zentavio::e2e

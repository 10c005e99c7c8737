#pragma once

// The scripted backend: it shows nothing and answers boxes, dialogs and file dialogs from the
// answers a test gave it, records what the program showed, and lets the test send input. It
// installs itself and a virtual clock for its lifetime, so the program's timers and its clock move
// only when the test moves time.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/user/Host.h"
#include "platform/user/Messages.h"
#include "platform/user/Resources.h"

namespace zentavio::platform {

class Dialog;

class ScriptHost : public Host {
public:
    ScriptHost();
    ~ScriptHost() override;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    struct Box {
        Window* owner = nullptr;
        std::string text;
        std::string caption;
        unsigned flags = 0;
        int answer = 0;
        bool ownerPainted = false; // the owner had drawn everything it was asked to draw
    };
    struct FileDialogShown {
        int templateNumber = 0;
        std::string caption;
        std::string wildcard;
        bool save = false;
    };

    // What the program showed, in order.
    std::vector<Box> boxes;
    std::vector<FileDialogShown> fileDialogs;
    std::vector<std::string> dialogs; // template names (or numbers) of the modal dialogs run
    std::vector<std::string> titles;  // every title set
    std::vector<Cursor> cursors;      // every cursor set
    std::vector<Rect> presented;      // every surface area handed over for showing
    std::string language;             // the language the backend's own texts are in

    // Answers, used in order; when they run out a box takes its default button, a file dialog
    // is cancelled and a dialog is cancelled.
    void answerBoxes(std::initializer_list<int> answers);
    void answerFileDialog(std::optional<std::string> path);
    // A script for the next modal dialog: it runs when the dialog has been set up and may work
    // its controls (Control::userEdit, userClick, userScroll) and end it (Dialog::userAccept,
    // userCancel). A dialog its script leaves open is closed (as by its close box) after its loop
    // has handled the messages the script posted.
    void answerDialog(std::function<void(Dialog&)> script);
    // Forgets the answers not used yet.
    void dropAnswers();

    // Input, posted to the window as the windowing system would.
    void command(Window& window, unsigned id);
    void click(Window& window, int x, int y);
    void doubleClick(Window& window, int x, int y);
    void key(Window& window, unsigned virtualKey, char32_t character = 0);
    void close(Window& window);
    // Files dropped at client point (x, y); false when the window takes no drop now.
    bool dropFiles(Window& window, std::vector<std::string> paths, int x = 0, int y = 0);
    // Ends the session: the query, and the end when every window agreed. Returns whether it ended.
    bool endSession(Window& window);

    VirtualClock& clock() { return clock_; }

    // The frame the window manager puts around a client area.
    int borderWidth(unsigned style) const;
    static constexpr int captionHeight = 20;
    static constexpr int menuLineHeight = 20;
    // Pixels a menu bar item takes beyond its text; raising it makes a menu bar wrap.
    int menuItemPadding = 18;
    int menuLines(Window& window) const;

    // Host
    void processEvents(int waitMilliseconds) override;
    void windowCreated(Window& window) override;
    void windowDestroyed(Window& window) override;
    void showWindow(Window& window, int how) override;
    void titleChanged(Window& window) override;
    void menuChanged(Window& window) override;
    void controlChanged(Control& control) override;
    void surfaceChanged(Window& window, const Rect& area) override;
    void partsChanged(Window&) override {}
    Rect windowRect(Window& window) override;
    void moveWindow(Window& window, const Rect& outer) override;
    Rect adjustWindowRect(const Rect& client, unsigned style, bool hasMenu) override;
    int systemMetric(SystemMetric which) override;
    void setCursor(const Cursor& cursor) override;
    int messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    void dialogStarted(Dialog& dialog) override;
    void dialogEnded(Dialog& dialog) override;
    std::optional<std::string> fileDialog(Window* owner, const FileDialogRequest& request) override;
    void setLanguage(const std::string& code) override { language = code; }

private:
    void fitClient(Window& window);
    ScopedVirtualClock clockScope_;
    VirtualClock& clock_;
    std::deque<int> boxAnswers_;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::deque<std::function<void(Dialog&)>> dialogScripts_;
    std::map<Window*, Rect> outer_;
    std::map<Window*, bool> shown_;
};

} // namespace zentavio::platform

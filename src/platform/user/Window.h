#pragma once

// The framework's window: creation with its hooks in their order (window class, then set-up),
// painting into a client surface, the close query, and one dispatch table keyed by number for
// messages, menu commands and child notifications.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Menu.h"
#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "platform/gdi/Types.h"

namespace zentavio::platform {

class Control;

enum ClassStyle : unsigned {
    classDoubleClicks = 0x0008,
    classByteAlignClient = 0x1000,
};

enum WindowStyle : std::uint32_t {
    wsOverlapped = 0x00000000,
    wsMaximizeBox = 0x00010000,
    wsMinimizeBox = 0x00020000,
    wsThickFrame = 0x00040000,
    wsSystemMenu = 0x00080000,
    wsCaption = 0x00C00000,
    wsMaximize = 0x01000000,
    wsVisible = 0x10000000,
    wsOverlappedWindow = wsOverlapped | wsCaption | wsSystemMenu | wsThickFrame | wsMinimizeBox | wsMaximizeBox,
};

// Extended window styles.
enum WindowExStyle : std::uint32_t {
    wsExAcceptFiles = 0x00000010, // takes files dropped on it (wmDropFiles)
};

struct WindowClass {
    unsigned style = 0;
    std::shared_ptr<const IconImage> icon;
    Cursor cursor;
    GdiHandle background = 0;
};

struct WindowAttributes {
    std::uint32_t style = wsOverlappedWindow;
    int x = -1; // -1: the window manager chooses
    int y = -1;
    int width = 0; // outer size
    int height = 0;
    std::uint32_t exStyle = 0;
};

enum ShowCommand : int { swHide = 0, swShowNormal = 1, swShowMinimized = 2, swShowMaximized = 3, swShow = 5 };

struct PaintInfo {
    Rect area; // the bounding rectangle of what is being painted
    bool erase = false;
};

// A control that a window paints on its client area instead of making it a child: a button or a
// picture. The window describes what it painted, so that a screen reader finds each as a control
// of its own; a button pressed that way is clicked at its centre, as the mouse would click it.
struct PaintedPart {
    enum class Role { pushButton, picture };
    Role role = Role::pushButton;
    std::string name;
    std::string description;
    Rect place; // client pixels
    bool pressed = false; // a button drawn pressed
    bool operator==(const PaintedPart&) const = default;
};

class Window {
public:
    Window(Window* parent, std::string title);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Framework hooks.
    virtual void getWindowClass(WindowClass& windowClass);
    virtual void setupWindow();
    virtual void paint(DeviceContext& dc, const PaintInfo& info);
    // The close query: true when the window may close. The framework's own asks the children.
    virtual bool canClose();

    // Makes the window: the window-class hook, the client surface, the native window, then the
    // set-up hook. Returns false when the native window cannot be made.
    bool create();
    bool created() const { return created_; }
    void show(int how);
    // Asks the close query and, when it allows, destroys the window.
    void closeWindow();
    void destroy();

    // Dispatch by number. A message with a handler goes to it; wmCommand goes to the command's
    // handler (from a menu or an accelerator); anything else to defaultProcessing.
    void dispatch(Message& message);
    // Calls the handler of command `id` as if the command had come from the menu; false when the
    // window has none.
    bool dispatchCommand(unsigned id, Message& message);
    // A child's notification: the handler bound to the child's id, if any.
    void notifyParent(int childId, unsigned code, Message& message);
    virtual void defaultProcessing(Message& message);

    using Handler = std::function<void(Message&)>;
    void bindMessage(unsigned message, Handler handler);
    void bindCommand(unsigned id, Handler handler);
    void bindNotification(int childId, Handler handler);
    template <class W>
    void bindMessage(unsigned message, void (W::*handler)(Message&))
    {
        bindMessage(message, [this, handler](Message& m) { (static_cast<W*>(this)->*handler)(m); });
    }
    template <class W>
    void bindCommand(unsigned id, void (W::*handler)(Message&))
    {
        bindCommand(id, [this, handler](Message& m) { (static_cast<W*>(this)->*handler)(m); });
    }
    template <class W>
    void bindNotification(int childId, void (W::*handler)(Message&))
    {
        bindNotification(childId, [this, handler](Message& m) { (static_cast<W*>(this)->*handler)(m); });
    }
    bool hasCommand(unsigned id) const;

    // Title, menu, geometry.
    const std::string& title() const { return title_; }
    void setTitle(std::string_view title);
    Menu* menu() const { return menu_.get(); }
    void setMenu(std::unique_ptr<Menu> menu);
    // The backend shows the menu's current item states.
    void drawMenuBar();
    Rect clientRect() const { return {0, 0, clientWidth_, clientHeight_}; }
    Rect windowRect();
    void moveWindow(int x, int y, int width, int height, bool repaint);
    // The backend reports the client size it gives the window.
    void clientResized(int width, int height);
    WindowAttributes attributes;
    const WindowClass& windowClass() const { return class_; }

    // Painting. Invalidation collects the area to paint; the paint message comes when no other
    // message waits, or at once through updateWindow. Erasing fills the whole area to paint with
    // the class background first.
    void invalidateRect(const Rect* area, bool erase);
    void updateWindow();
    bool needsPaint() const { return !invalid_.empty(); }
    const std::vector<Rect>& invalidRegion() const { return invalid_; }
    bool eraseRequested() const { return erase_; }
    void handlePaint();
    Surface* surface() const { return surface_.get(); }
    // What the window painted as controls of their own, in the order they are read; the backend
    // hears of it when it differs from what was described before.
    void describeParts(std::vector<PaintedPart> parts);
    const std::vector<PaintedPart>& paintedParts() const { return parts_; }
    // A context on the client surface outside painting; what it draws is shown when it is released.
    std::unique_ptr<DeviceContext> getDC();
    void releaseDC(std::unique_ptr<DeviceContext> dc);

    // Timers of this window; false when the system has no timer left.
    bool setTimer(unsigned id, unsigned milliseconds);
    bool killTimer(unsigned id);

    Window* parent() const { return parent_; }
    const std::vector<Control*>& controls() const { return controls_; }
    Control* control(int id) const;
    void addControl(Control* control);
    void removeControl(Control* control);

    // For the backend: the native window.
    void* native = nullptr;

protected:
    // Making and removing the native window; dialogs are shown by their modal loop instead.
    virtual void createNative();
    virtual void destroyNative();
    // The size the client surface is made with (the window-class hook may set it).
    int clientWidth_ = 0;
    int clientHeight_ = 0;

private:
    static std::uint32_t commandKey(unsigned id) { return 0x10000u | (id & 0xFFFFu); }
    static std::uint32_t notificationKey(int id) { return 0x20000u | (static_cast<unsigned>(id) & 0xFFFFu); }

    Window* parent_;
    std::string title_;
    std::unique_ptr<Menu> menu_;
    WindowClass class_;
    std::unordered_map<std::uint32_t, Handler> handlers_;
    std::vector<Control*> controls_;
    std::unique_ptr<Surface> surface_;
    std::vector<Rect> invalid_;
    std::vector<PaintedPart> parts_;
    bool erase_ = false;
    bool created_ = false;
};

int messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags);
void setCursor(const Cursor& cursor);
// The language of the program's texts ("de", "en"), which the buttons of boxes and the file
// dialogs follow.
void setInterfaceLanguage(const std::string& language);

// A modal box or dialog running: while one runs, the windows beneath it are disabled and take no
// input from the desktop, such as dropped files. The framework makes one for each box and
// dialog it runs.
class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
    static bool running();
};

} // namespace zentavio::platform

#include "platform/qt/KeyboardHandover.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace zentavio::platform {
namespace {

QWidget* ownerWindow(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}

// Watches the key events that reach a dialog's window (the widgets in it get them from there).
class LateKeys : public QObject {
public:
    LateKeys(QWindow& window, QWidget& modal, QWidget* owner, std::function<bool()> ended)
        : QObject(&window), modal_(&modal), owner_(owner), ended_(std::move(ended))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        QWidget* to = owner_ ? owner_->window() : nullptr;
        if (!to || !modal_ || !(modal_->isHidden() || (ended_ && ended_())))
            return QObject::eventFilter(watched, event);
        // The owner may still be blocked by the dialog on its way out, which its window would
        // hold against a key; the widget with the focus there takes it as it is.
        QWidget* receiver = to->focusWidget() ? to->focusWidget() : to;
        const auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent passed(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                         key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(receiver, &passed);
        return true;
    }

private:
    QPointer<QWidget> modal_;
    QPointer<QWidget> owner_;
    std::function<bool()> ended_;
};

// On X, a key is addressed to the window that had the keyboard when it was pressed. Keys pressed
// before the owner took the keyboard but read only after the dialog's window went are handed to
// the owner's window, until the window system reports the keyboard's next move: every key
// addressed to a closed window comes before that report.
//
// A popup (a menu, a combo box's list) takes the keys while it is open by grabbing the keyboard,
// which moves no focus: the X server reports a grab and its end as focus events of modes of their
// own, which Qt would take for the popup's window becoming the active one. Keys read in the
// meantime would be handed to that window, and a popup closed by the first of them (a choice)
// would take the others and choose again. Those reports are left out, for a grab of another
// program's too: the window that has the keyboard keeps it, and Qt hands its keys on to a popup
// only while the popup is open.
class ClosedWindows : public QAbstractNativeEventFilter {
public:
    struct Redirect {
        xcb_window_t from;
        xcb_window_t to;
        QPointer<QWidget> owner;
    };
    std::vector<Redirect> redirects;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            // Focus in and out have the same layout.
            const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
            if (kind == XCB_FOCUS_IN)
                std::erase_if(redirects, [now = focus->event](const Redirect& r) { return r.from != now; });
            return focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB;
        }
        if (redirects.empty())
            return false;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            for (const Redirect& r : redirects) {
                if (r.from == key->event && r.owner) {
                    key->event = r.to;
                    key->child = XCB_NONE;
                    break;
                }
            }
        }
        return false;
    }
};

ClosedWindows* closedWindows = nullptr;

} // namespace

void passLateKeysOn(QWidget& modal, QWidget* owner, std::function<bool()> ended)
{
    if (QWindow* window = modal.windowHandle())
        window->installEventFilter(new LateKeys(*window, modal, owner, std::move(ended)));
}

void handKeyboardOver(QWidget& closing, QWidget* owner)
{
    QWidget* to = ownerWindow(owner);
    QWindow* from = closing.windowHandle();
    if (!to || !from)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        const auto toWindow = static_cast<xcb_window_t>(to->winId());
        if (closedWindows)
            closedWindows->redirects.push_back({static_cast<xcb_window_t>(from->winId()), toWindow, to});
        // The dialog (or a popup of it) has the keyboard, so the program may give it to another
        // of its windows itself, before the dialog's window goes: no key falls between the two.
        if (closing.isActiveWindow()) {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, toWindow, XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        return;
    }
    // Elsewhere the owner is made active once the dialog has gone (its window may take the
    // activation with it), unless another window has taken the keyboard meanwhile.
    QObject::connect(
        &closing, &QObject::destroyed, to,
        [to = QPointer<QWidget>(to)] {
            QWindow* focus = QGuiApplication::focusWindow();
            if (to && (!focus || focus == to->windowHandle()))
                to->activateWindow();
        },
        Qt::QueuedConnection);
}

namespace {

// Hands the keys of a closed popup's window on to its owner's.
class ClosedPopup : public QObject {
public:
    ClosedPopup(QWidget& popup, QWidget* owner) : QObject(&popup), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt makes a new window for each opening of a popup and destroys it once hidden.
        QWindow* window = event->type() == QEvent::Hide ? static_cast<QWidget*>(watched)->windowHandle() : nullptr;
        QWidget* to = ownerWindow(owner_);
        if (closedWindows && window && window->handle() && to)
            closedWindows->redirects.push_back(
                {static_cast<xcb_window_t>(window->winId()), static_cast<xcb_window_t>(to->winId()), to});
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> owner_;
};

} // namespace

void passClosedPopupKeysOn(QWidget& popup, QWidget* owner)
{
    if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        popup.installEventFilter(new ClosedPopup(popup, owner));
}

KeyboardHandover::KeyboardHandover()
{
    closedWindows = new ClosedWindows;
    QCoreApplication::instance()->installNativeEventFilter(closedWindows);
}

KeyboardHandover::~KeyboardHandover()
{
    delete closedWindows; // it takes itself out of the application's filters
    closedWindows = nullptr;
}

} // namespace zentavio::platform

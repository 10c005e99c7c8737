#pragma once

// The keyboard after a dialog, a box or a popup menu. Keys belong to the window that has the
// keyboard when they are read, as they did in the message queue of old: keys typed while a dialog
// or a popup closes reach the window that owned it, and that window has the keyboard from the
// moment the dialog goes, with no moment in between in which the keys reach no window.

#include <functional>

class QWidget;

namespace zentavio::platform {

// Keys that reach `modal` (a dialog or box of `owner`) once it is hidden, or once `ended` says
// so, go on to the owner instead.
void passLateKeysOn(QWidget& modal, QWidget* owner, std::function<bool()> ended = {});

// `closing` is about to be hidden. When it has the keyboard, `owner` takes it: on X at once, before
// the dialog's window goes, and keys still on their way to the dialog's window are handed to the
// owner's; elsewhere the owner is made active once the dialog has gone.
void handKeyboardOver(QWidget& closing, QWidget* owner);

// `popup` is a popup menu of `owner`'s window. While it is open the owner's window keeps the
// keyboard and Qt hands its keys on to the popup; keys still addressed to the popup's window once
// it has closed (typed straight after a choice, before the popup let the keyboard go) go to the
// owner's window, which takes them as any other, the menu bar's keys among them.
void passClosedPopupKeysOn(QWidget& popup, QWidget* owner);

// Lets the handover see the window system's events while it lives; the host makes one once the
// application exists.
class KeyboardHandover {
public:
    KeyboardHandover();
    ~KeyboardHandover();
    KeyboardHandover(const KeyboardHandover&) = delete;
    KeyboardHandover& operator=(const KeyboardHandover&) = delete;
};

} // namespace zentavio::platform

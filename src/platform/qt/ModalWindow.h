#pragma once

// The dialogs and boxes of the program's windows: each stands over its owner as a dialog does, and
// gives the keyboard back to it as it closes.

#include <QPointer>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "platform/qt/KeyboardHandover.h"

namespace zentavio::platform {

// Asks the window manager for a dialog's frame around `window`, which is about to be shown: a
// title and a close button, no minimise and no maximise button, and a sizing border only for a
// window that can change its size. (The window's type and its owner are Qt's to tell.)
void askForDialogFrame(QWidget& window);

// A dialog or box class `Base` of an owner window (its parent): framed as a dialog, and its keys
// and the keyboard go to the owner as it closes.
template <class Base>
class ModalWindow : public Base {
public:
    using Base::Base;
    void setVisible(bool visible) override
    {
        if (!visible && this->isVisible())
            handKeyboardOver(*this, this->parentWidget());
        Base::setVisible(visible);
    }

protected:
    // The dialog's work is over, though its window may still be shown.
    virtual bool ended() const { return false; }
    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event); // the window has its final size here, and is not shown yet
        askForDialogFrame(*this);
        if (this->windowHandle() != watched_) {
            watched_ = this->windowHandle();
            passLateKeysOn(*this, this->parentWidget(), [this] { return ended(); });
        }
    }

private:
    QPointer<QWindow> watched_;
};

} // namespace zentavio::platform

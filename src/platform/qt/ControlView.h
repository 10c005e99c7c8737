#pragma once

// One child control as a Qt widget: built for the control's kind and place, kept showing the
// model's state (mirror), and handing the user's actions to the model.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/user/Control.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QGroupBox;

namespace zentavio::platform {

class ScrollBar;
class TextLabel;

class ControlView {
public:
    // `pixelsPerUnit` turns the control's place into pixels: for a window's controls, which are
    // placed in client pixels, the logical pixels of one client pixel; pixelsPerDialogUnit for a
    // dialog's.
    ControlView(Control& control, QWidget& parent, qreal pixelsPerUnit);
    ~ControlView();
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    // The control, while it still exists and this view shows it; null otherwise.
    Control* control() const;
    QWidget* widget() const { return widget_; }
    ControlKind kind() const { return kind_; }
    // Takes the keyboard focus (a mnemonic label hands it on to such a control).
    bool takesFocus() const;
    // Shows the model's state; true when the widget looks different for it.
    bool mirror();
    // Paints the widget at once, as the controls of old redrew themselves when their text was
    // set: the program may go on working without returning to the event loop. A scroll bar paints
    // only what its last change made look different. With `sendLater` the pixels may wait in the
    // window's store until sendPainted.
    void paintNow(bool sendLater = false);
    // The control a mnemonic of this (static text) control moves the focus to.
    void setBuddy(QWidget* buddy);
    // The text marks a mnemonic that the control shows.
    bool hasMnemonic() const;
    // What Enter does on a push button: it clicks it.
    void click();
    // The arrow keys on a radio button: the next (or previous) button of its group takes the
    // focus and is chosen. False when there is none to move to.
    bool moveInGroup(bool forward);
    // The control is gone or no longer shown here: the widget goes and the view does nothing more.
    void release();
    // Places the widget anew, for a window whose client pixels changed their size.
    void place(qreal pixelsPerUnit);

private:
    void build(QWidget& parent, qreal pixelsPerUnit);
    // True when a window's static text took a new text.
    bool mirrorText();
    void mirrorEdit();
    void edited(const std::string& text);
    void clicked();
    void scrolled(ScrollAction action, int thumbPosition);

    Control* control_;
    Window& window_;
    ControlKind kind_;
    QPointer<QWidget> widget_;
    QLabel* label_ = nullptr;
    TextLabel* text_ = nullptr; // a window's static text; a dialog's is a label
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    QAbstractButton* button_ = nullptr;
    QGroupBox* group_ = nullptr;
    ScrollBar* scrollBar_ = nullptr;
    QPointer<QWidget> buddy_;
    bool mirroring_ = false;
    // Receives the widget's signals: they end with the view.
    QObject context_;
};

} // namespace zentavio::platform

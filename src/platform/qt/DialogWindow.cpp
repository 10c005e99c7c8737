/*
 * Shows a Dialog as a Qt window and turns what the user does into calls on it. The constructor
 * sizes, places and titles the window and makes the views of the controls; start() then shows it
 * and picks the first focus. Tab, Enter, Esc and the close box are answered here and reach the
 * dialog as a button click, userAccept() or userCancel(). After detach() dialog_ is null, which
 * the later methods test for before they use it.
 */
#include "platform/qt/DialogWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "platform/user/Dialog.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Text.h"

namespace zentavio::platform {
namespace {

// Like the windowing system, a dialog that would stand partly off the screen is moved onto it.
QPoint ontoScreen(QPoint at, QSize size, QWidget* owner)
{
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect available = screen->availableGeometry();
    // QRect::right() is the last column inside, hence the + 1: on 1920 columns from 0, a dialog
    // 400 wide asked to stand at 1700 moves to 1520. The outer max wins when the dialog is larger
    // than the screen, so its top-left corner stays in view.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height())));
    return at;
}

} // namespace

DialogWindow::DialogWindow(Dialog& dialog, QWidget* owner, QPoint ownerClient)
    : ModalWindow(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      dialog_(&dialog), controls_(*this, pixelsPerDialogUnit)
{
    setFont(controlFont());
    setWindowModality(Qt::ApplicationModal);
    const Rect client = dialog.clientRect();
    setFixedSize(client.width(), client.height());
    QPoint at = ownerClient;
    // The template's place counts from the owner's client corner: 10 units across add 20 pixels.
    if (const DialogTemplate* t = dialog.dialogTemplate())
        at += QPoint(t->place.left * pixelsPerDialogUnit, t->place.top * pixelsPerDialogUnit);
    move(ontoScreen(at, size(), owner));
    showTitle();
    controls_.sync(dialog);
}

DialogWindow::~DialogWindow() = default;

// Cuts the tie to the dialog while the window may live on: from here ended() is true, and Tab,
// Enter and Esc find no dialog to act on.
void DialogWindow::detach()
{
    controls_.releaseAll();
    dialog_ = nullptr;
}

void DialogWindow::showTitle()
{
    if (dialog_)
        setWindowTitle(windowTitleText(dialog_->title()));
}

namespace {

QWidget* widgetOf(const Control& control)
{
    return static_cast<QWidget*>(control.native);
}

bool takesKeyboard(const QWidget* widget)
{
    return widget && widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

std::vector<DialogWindow::TabStop> DialogWindow::tabStops() const
{
    std::vector<TabStop> stops;
    if (!dialog_)
        return stops;
    const std::vector<Control*>& all = dialog_->controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Control& c = *all[i];
        if (c.kind() == ControlKind::radioButton) {
            // The group's first button makes the group a stop; the stop is its chosen button.
            const std::vector<Control*> group = c.radioGroup();
            // Later members are skipped, and so is a whole group whose first button lacks
            // csTabStop.
            if (group.empty() || group.front() != &c || !(c.style() & csTabStop))
                continue;
            QWidget* chosen = nullptr;
            QWidget* usable = nullptr;
            for (const Control* member : group) {
                QWidget* w = widgetOf(*member);
                if (!takesKeyboard(w))
                    continue;
                if (!usable)
                    usable = w;
                if (!chosen && member->checked())
                    chosen = w;
            }
            // The stop keeps the first button's index even when another button gets the focus: a
            // group at 3 to 5 with 5 checked gives order 3 and the widget of 5. When no checked
            // button takes the keyboard, the first usable one stands in.
            if (QWidget* at = chosen ? chosen : usable)
                stops.push_back({i, at});
        } else if ((c.style() & csTabStop) && takesKeyboard(widgetOf(c))) {
            stops.push_back({i, widgetOf(c)});
        }
    }
    return stops;
}

bool DialogWindow::focusNextPrevChild(bool next)
{
    const std::vector<TabStop> stops = tabStops();
    if (!dialog_ || stops.empty())
        return false;
    // Where the focus stands in the template: a radio button counts as its group's first.
    std::size_t current = 0;
    bool found = false;
    const std::vector<Control*>& all = dialog_->controls();
    for (std::size_t i = 0; i < all.size() && !found; ++i) {
        if (widgetOf(*all[i]) != focusWidget())
            continue;
        const std::vector<Control*> group = all[i]->radioGroup();
        const auto first = group.empty() ? all.begin() + static_cast<std::ptrdiff_t>(i)
                                         : std::find(all.begin(), all.end(), group.front());
        current = static_cast<std::size_t>(first - all.begin());
        found = true;
    }
    const TabStop* to = nullptr;
    // Stops rise in order, so the first one beyond current is next: with stops 1, 3 and 7, Tab
    // goes from 3 to 7 and wraps from 7 to 1. Backward, the same search runs from the end.
    if (next) {
        for (const TabStop& s : stops)
            if (!to && (!found || s.order > current))
                to = &s;
        if (!to)
            to = &stops.front();
    } else {
        for (auto it = stops.rbegin(); it != stops.rend() && !to; ++it)
            if (!found || it->order < current)
                to = &*it;
        if (!to)
            to = &stops.back();
    }
    to->widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogWindow::start()
{
    // Shown before the search below, since takesKeyboard() refuses widgets that are not visible
    // yet.
    show();
    activateWindow();
    QWidget* first = nullptr;
    if (dialog_) {
        for (const Control* c : dialog_->controls())
            if (!first && c->kind() == ControlKind::edit && takesKeyboard(widgetOf(*c)))
                first = widgetOf(*c);
    }
    if (!first) {
        const std::vector<TabStop> stops = tabStops();
        if (!stops.empty())
            first = stops.front().widget;
    }
    if (first)
        first->setFocus(Qt::TabFocusReason); // a field that gets the focus so has its text selected
}

void DialogWindow::enter()
{
    if (!dialog_)
        return;
    // Enter clicks the push button that has the focus, else the default one, else means OK.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
    }
    for (Control* c : dialog_->controls()) {
        if (c->kind() == ControlKind::defaultPushButton) {
            if (ControlView* view = controls_.find(*c))
                view->click();
            return;
        }
    }
    dialog_->userAccept();
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter comes with KeypadModifier, so it counts as plain. These keys return before
    // QDialog sees them, as it has its own handling of Enter and Esc.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: enter(); return;
        case Qt::Key_Escape: reject(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The program ends the dialog; the platform then takes it down.
    event->ignore();
    reject();
}

bool DialogWindow::ended() const
{
    return !dialog_ || !dialog_->running();
}

void DialogWindow::reject()
{
    // QDialog::reject() is not called, as it would hide the window at once. A dialog that no
    // longer runs is not cancelled again.
    if (dialog_ && dialog_->running())
        dialog_->userCancel();
}

} // namespace zentavio::platform

#include "platform/qt/DialogWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "platform/Dialog.h"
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
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height())));
    return at;
}

} // namespace

DialogWindow::DialogWindow(Dialog& dialog, QWidget* owner, QPoint ownerClient)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      dialog_(&dialog), controls_(*this, pixelsPerDialogUnit)
{
    setFont(controlFont());
    setWindowModality(Qt::ApplicationModal);
    const Rect client = dialog.clientRect();
    setFixedSize(client.width(), client.height());
    QPoint at = ownerClient;
    if (const DialogTemplate* t = dialog.dialogTemplate())
        at += QPoint(t->place.left * pixelsPerDialogUnit, t->place.top * pixelsPerDialogUnit);
    move(ontoScreen(at, size(), owner));
    showTitle();
    controls_.sync(dialog);
}

DialogWindow::~DialogWindow() = default;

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

void DialogWindow::start()
{
    show();
    activateWindow();
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason); // a field that gets the focus so has its text selected
            break;
        }
    }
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

void DialogWindow::reject()
{
    if (dialog_ && dialog_->running())
        dialog_->userCancel();
}

} // namespace zentavio::platform

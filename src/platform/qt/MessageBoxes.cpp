#include "platform/qt/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

#include "platform/user/Messages.h"
#include "platform/qt/ModalWindow.h"
#include "platform/qt/Text.h"

namespace zentavio::platform {
namespace {

// A box stands centred over the window that owns it, or over the screen when that window is
// not shown; never partly off the screen. Keys typed while it closes, and the keyboard after it,
// go to the owner.
class OwnedBox : public ModalWindow<QMessageBox> {
public:
    using ModalWindow::ModalWindow;

protected:
    void showEvent(QShowEvent* event) override
    {
        ModalWindow::showEvent(event); // the box takes its final size here
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : available;
        QPoint at = over.center() - QPoint(width() / 2, height() / 2);
        at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - width())));
        at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - height())));
        move(at);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // A button's letter chooses it at once, as a click does (Qt's box would show the button
        // pressed for a moment first), so that a key typed straight after it reaches the owner.
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            for (QAbstractButton* button : buttons()) {
                const QKeySequence shortcut = button->shortcut();
                if (!shortcut.isEmpty() && shortcut[0].key() == event->key()) {
                    button->click();
                    return;
                }
            }
        }
        ModalWindow::keyPressEvent(event);
    }
};

} // namespace

int captionWidth(const QString& caption)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Title buttons and the icon are about as wide as the title bar is high.
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 2 * 8;
}

MessageBoxLayout messageBoxLayout(unsigned flags)
{
    using B = QMessageBox;
    MessageBoxLayout layout;
    switch (flags & mbButtonsMask) {
    case mbOkCancel: layout.buttons = {{B::Ok, idOk}, {B::Cancel, idCancel}}; break;
    case mbAbortRetryIgnore: layout.buttons = {{B::Abort, idAbort}, {B::Retry, idRetry}, {B::Ignore, idIgnore}}; break;
    case mbYesNoCancel: layout.buttons = {{B::Yes, idYes}, {B::No, idNo}, {B::Cancel, idCancel}}; break;
    case mbYesNo: layout.buttons = {{B::Yes, idYes}, {B::No, idNo}}; break;
    case mbRetryCancel: layout.buttons = {{B::Retry, idRetry}, {B::Cancel, idCancel}}; break;
    default: layout.buttons = {{B::Ok, idOk}}; break;
    }
    switch (flags & mbIconMask) {
    case mbIconHand: layout.icon = B::Critical; break;
    case mbIconQuestion: layout.icon = B::Question; break;
    case mbIconExclamation: layout.icon = B::Warning; break;
    case mbIconAsterisk: layout.icon = B::Information; break;
    default: layout.icon = B::NoIcon; break;
    }
    // A default beyond the last button falls to the last one.
    const unsigned which = (flags & mbDefaultMask) >> 8;
    layout.defaultButton = which <= 2 ? std::min<std::size_t>(which, layout.buttons.size() - 1) : 0;
    // Esc means Cancel where there is one, No in a question without Cancel, else the first button.
    const auto has = [&](int answer) {
        return std::find_if(layout.buttons.begin(), layout.buttons.end(),
                            [&](const MessageBoxButton& b) { return b.answer == answer; });
    };
    if (auto it = has(idCancel); it != layout.buttons.end())
        layout.escapeButton = static_cast<std::size_t>(it - layout.buttons.begin());
    else if (auto no = has(idNo); no != layout.buttons.end())
        layout.escapeButton = static_cast<std::size_t>(no - layout.buttons.begin());
    return layout;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                            unsigned flags)
{
    const MessageBoxLayout layout = messageBoxLayout(flags);
    std::unique_ptr<QMessageBox> box = std::make_unique<OwnedBox>(owner);
    // The program waits for the answer, so no window of it takes input meanwhile.
    box->setWindowModality(Qt::ApplicationModal);
    box->setText(toQString(text));
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(windowTitleText(caption));
    box->setIcon(layout.icon);
    for (const MessageBoxButton& b : layout.buttons)
        box->addButton(b.button);
    box->setDefaultButton(layout.buttons[layout.defaultButton].button);
    box->setEscapeButton(box->button(layout.buttons[layout.escapeButton].button));
    // As wide as its caption needs, not only as its text and buttons: a room across the box's
    // grid that the box sizes itself around.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QMargins margins = grid->contentsMargins() + box->contentsMargins();
        const int room = captionWidth(box->windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(std::max(0, room), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    }
    return box;
}

int messageBoxAnswer(const QMessageBox& box, unsigned flags)
{
    const MessageBoxLayout layout = messageBoxLayout(flags);
    QAbstractButton* clicked = box.clickedButton();
    for (const MessageBoxButton& b : layout.buttons)
        if (clicked && clicked == box.button(b.button))
            return b.answer;
    return layout.buttons[layout.escapeButton].answer;
}

} // namespace zentavio::platform

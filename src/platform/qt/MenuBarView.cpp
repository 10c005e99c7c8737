#include "platform/qt/MenuBarView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlatformSurfaceEvent>
#include <QProxyStyle>

#include "platform/qt/Accessibility.h"
#include "platform/qt/KeyboardHandover.h"
#include "platform/qt/Text.h"

namespace zentavio::platform {
namespace {

constexpr char rightAligned = '\b';

bool sameShape(const std::vector<Menu::Item>& a, const std::vector<Menu::Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].id != b[i].id || a[i].isPopup() != b[i].isPopup() ||
            a[i].isSeparator() != b[i].isSeparator() || !sameShape(a[i].items, b[i].items))
            return false;
    }
    return true;
}

bool standsRight(const Menu::Item& item)
{
    return item.isPopup() && !item.text.empty() && item.text.front() == rightAligned;
}

QString captionOf(const Menu::Item& item)
{
    std::string_view text = item.text;
    while (!text.empty() && text.front() == rightAligned)
        text.remove_prefix(1);
    return toQString(text);
}

// The application's style, but a separator on the bar sets the titles after it at the bar's
// right end, as some styles of old did. The separator itself takes no room and shows nothing.
class RightGroupStyle : public QProxyStyle {
public:
    RightGroupStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Qt makes a new window for each opening of a popup, but marks only the first as a menu for the
// window manager (a drop-down menu of the bar, a popup menu): the others would be normal windows,
// which a window manager may frame and place as such. Each new window is marked as the first was,
// before it is shown.
class MenuWindowType : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            // Qt writes a window's types whenever one of their attributes changes.
            auto* popup = static_cast<QWidget*>(watched);
            popup->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu, false);
            popup->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu, true);
        }
        return QObject::eventFilter(watched, event);
    }
};

QMenuBar* makeBar(QWidget* parent, int lineHeight)
{
    auto* bar = new QMenuBar(parent);
    // Kept in the window: a desktop's global menu would take the bar's line from the client area.
    bar->setNativeMenuBar(false);
    bar->setFixedHeight(lineHeight);
    auto* style = new RightGroupStyle;
    style->setParent(bar);
    bar->setStyle(style);
    return bar;
}

} // namespace

MenuBarView::MenuBarView(QMainWindow& window, int lineHeight, std::function<void(unsigned id)> command)
    : bar_(makeBar(&window, lineHeight)), command_(std::move(command))
{
    window.setMenuBar(bar_);
    bar_->hide();
}

void MenuBarView::show(const Menu* menu)
{
    shown_ = menu != nullptr;
    bar_->setVisible(shown_);
    // The program asks for its menu bar at every change it may have made (a playing movie at
    // every frame): a menu shown at its revision is shown still.
    if (!menu || (menu == shownMenu_ && menu->revision() == shownRevision_))
        return;
    if (actions_.empty() || !sameShape(shape_, menu->items()))
        build(menu->items());
    std::size_t next = 0;
    applyStates(menu->items(), next);
    shownMenu_ = menu;
    shownRevision_ = menu->revision();
}

void MenuBarView::build(const std::vector<Menu::Item>& items)
{
    bar_->clear();
    for (QMenu* popup : popups_)
        popup->deleteLater(); // it may still be closing
    popups_.clear();
    actions_.clear();
    shape_ = items;
    // The right group begins at the first popup that stands right; the actions follow the order
    // of the menu's items.
    QAction* rightGroup = nullptr;
    for (const Menu::Item& item : items) {
        if (!rightGroup && standsRight(item))
            rightGroup = bar_->addSeparator();
        addItems(*bar_, {item});
    }
}

void MenuBarView::addItems(QWidget& to, const std::vector<Menu::Item>& items)
{
    for (const Menu::Item& item : items) {
        QAction* action = nullptr;
        if (item.isSeparator()) {
            action = new QAction(&to);
            action->setSeparator(true);
            to.addAction(action);
        } else if (item.isPopup()) {
            auto* popup = new QMenu(captionOf(item), &to);
            popup->installEventFilter(new MenuWindowType(popup));
            passClosedPopupKeysOn(*popup, bar_->window());
            popups_.push_back(popup);
            action = popup->menuAction();
            markMenuItem(*action);
            to.addAction(action);
            actions_.push_back(action);
            addItems(*popup, item.items);
            continue;
        } else {
            action = new QAction(captionOf(item), &to);
            markMenuItem(*action);
            const unsigned id = item.id;
            QObject::connect(action, &QAction::triggered, action, [this, action, id] {
                // The check mark is the program's to set.
                action->setChecked(action->isCheckable());
                command_(id);
            });
            to.addAction(action);
        }
        actions_.push_back(action);
    }
}

void MenuBarView::applyStates(const std::vector<Menu::Item>& items, std::size_t& next)
{
    for (const Menu::Item& item : items) {
        QAction* action = actions_[next++];
        if (item.isSeparator())
            continue;
        action->setEnabled(!item.grayed());
        if (item.isPopup()) {
            applyStates(item.items, next);
            continue;
        }
        // Only a checked item is checkable, so that unchecked ones show no empty box.
        action->setCheckable(item.checked());
        action->setChecked(item.checked());
    }
}

} // namespace zentavio::platform

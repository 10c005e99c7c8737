/*
 * Gives screen readers interfaces for things Qt cannot describe by itself: parts a window only
 * painted, buttons whose checked state the program keeps, menu items and static labels. Once the
 * factory is installed, Qt hands it an object at the first question about it, and the factory
 * picks the interface by the object's type or by a mark set on it. A surface merges its child
 * widgets and painted parts into one ordered list and makes part interfaces on demand. These hold
 * only an index and read the window's current description at each question. When that description
 * changes, the surface compares it with the last one it knew and sends the differences as events.
 */
#include "platform/qt/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/user/Window.h"
#include "platform/qt/InputMessages.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Text.h"
#include "platform/qt/TextLabel.h"

namespace zentavio::platform {
namespace {

// Names of the dynamic properties that the mark functions at the end set and the factory reads. An
// object without its mark is left to Qt's own handling.
constexpr const char* modelButtonProperty = "zentavioModelButton";
constexpr const char* menuItemProperty = "zentavioMenuItem";

// One part a window painted, read afresh from the window's description at every question: the
// part is the one at its index in the description.
class PaintedPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The surface must exist here, but it may be destroyed before this interface is; the methods
    // therefore look at the guarded pointer again.
    PaintedPartAccessible(SurfaceWidget& surface, std::size_t index) : surface_(&surface), index_(index) {}

    // The pointer leads into the window's own vector, so it holds only until the description
    // changes: fetch it anew in each method and never store it. The result is null when the
    // surface or its model is gone, or when the list has become too short, as for index 2 once
    // only two parts are left.
    const PaintedPart* part() const
    {
        if (!surface_ || !surface_->model())
            return nullptr;
        const std::vector<PaintedPart>& parts = surface_->model()->paintedParts();
        return index_ < parts.size() ? &parts[index_] : nullptr;
    }

    bool isValid() const override { return part() != nullptr; }
    // A painted part has no QObject, so Qt cannot find its interface through one. It is reachable
    // only by the id that partAt registers.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return surface_ ? surface_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return surface_ ? QAccessible::queryAccessibleInterface(surface_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text which) const override
    {
        const PaintedPart* p = part();
        if (!p)
            return {};
        switch (which) {
        case QAccessible::Name: return toQString(p->name);
        case QAccessible::Description: return toQString(p->description);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The part's place is in the window's own units. The surface's scale turns it into Qt's
    // logical ones, and only then is the corner moved to screen coordinates; the size needs no
    // such move.
    QRect rect() const override
    {
        const PaintedPart* p = part();
        if (!p || !surface_)
            return {};
        const QRect local = surface_->scale().logicalRect(p->place);
        return {surface_->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override
    {
        const PaintedPart* p = part();
        // A part that no longer exists also answers as a button; validity is told by isValid and
        // the invisible state, not by the role.
        return p && p->role == PaintedPart::Role::picture ? QAccessible::Graphic : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const PaintedPart* p = part();
        if (!p || !surface_ || !surface_->isVisible())
            s.invisible = 1;
        // A button held down (PLAY while the movie plays) reads as pressed and checked: screen
        // readers tell the one, Qt's bridge to them sends the change of the other.
        if (p && p->pressed) {
            s.pressed = 1;
            s.checked = 1;
        }
        if (surface_ && !surface_->isEnabled())
            s.disabled = 1;
        return s;
    }

    // The cast matters: with two base classes the action interface lies at another address than
    // this object, and a plain this turned into void* would be read as the wrong type.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const PaintedPart* p = part();
        if (!p || p->role != PaintedPart::Role::pushButton)
            return {};
        return {pressAction()};
    }
    // A non-null part implies a living surface with a model, which is why both are used below
    // without a further check. Pictures and disabled surfaces ignore the press.
    void doAction(const QString& name) override
    {
        const PaintedPart* p = part();
        if (name != pressAction() || !p || p->role != PaintedPart::Role::pushButton || !surface_->isEnabled())
            return;
        // A press is a click at the button's centre, as the mouse would give it.
        Window* window = surface_->model();
        // Worked out in the window's units, not the logical ones of rect: a button from left 10 to
        // right 30 is clicked at 20. Both messages carry the same point, so the release falls
        // where the press did.
        const std::intptr_t at = pointParam((p->place.left + p->place.right) / 2, (p->place.top + p->place.bottom) / 2);
        postInput(window, wmLButtonDown, 0x01, at);
        postInput(window, wmLButtonUp, 0, at);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SurfaceWidget> surface_;
    // Fixed for life, while the part behind it may change: the same interface then speaks for
    // whatever part now has this index.
    std::size_t index_;
};

// A window's client area: its child controls and the parts it painted, in reading order (top to
// bottom, then left to right).
class SurfaceAccessible : public QAccessibleWidget {
public:
    // The description at creation is the starting point for comparison, so the first partsChanged
    // reports only what differs from it.
    explicit SurfaceAccessible(SurfaceWidget* surface) : QAccessibleWidget(surface, QAccessible::Client), surface_(surface)
    {
        if (surface->model())
            known_ = surface->model()->paintedParts();
    }
    // Part interfaces are registered with Qt by partAt and belong to no QObject whose end would
    // remove them, so they have to be deleted by id here.
    ~SurfaceAccessible() override
    {
        for (const QAccessible::Id id : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Even a count builds the full ordered list and makes missing part interfaces on the way.
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QAccessibleInterface*> all = children();
        return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessibleInterface*> all = children();
        // Comparing pointers works because a registered id yields the same interface object until
        // it is deleted.
        const auto it = std::find(all.begin(), all.end(), child);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    // The point is in screen coordinates, as rect is. Where children overlap, the first in reading
    // order wins, not the topmost.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessibleInterface* c : children())
            if (c->rect().contains(x, y) && !c->state().invisible)
                return c;
        return nullptr;
    }

    // The window describes other parts: each that changed says how, to a screen reader that
    // listens.
    void partsChanged()
    {
        const std::vector<PaintedPart> now = surface_->model() ? surface_->model()->paintedParts() : std::vector<PaintedPart>{};
        // The known description moves on before the early return below, so a screen reader that
        // starts later is not told of older changes.
        const std::vector<PaintedPart> before = std::exchange(known_, now);
        if (!QAccessible::isActive())
            return;
        // Parts are matched by index alone. From three parts to two, indices 0 and 1 are compared
        // and 2 is reported gone; from two to three, 2 is reported as created. A part inserted at
        // the front therefore reads as changes to those after it plus a new last one.
        for (std::size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
            if (i >= now.size()) {
                // A part nobody asked about never got an interface, so there is nothing to report
                // as destroyed.
                if (i < parts_.size()) {
                    QAccessibleEvent gone(QAccessible::accessibleInterface(parts_[i]), QAccessible::ObjectDestroyed);
                    QAccessible::updateAccessibility(&gone);
                }
                continue;
            }
            QAccessibleInterface* part = partAt(i);
            if (i >= before.size()) {
                QAccessibleEvent made(part, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&made);
                continue;
            }
            // The four comparisons are independent: a part that changed both name and place sends
            // two events.
            if (now[i].name != before[i].name) {
                QAccessibleEvent event(part, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
            if (now[i].description != before[i].description) {
                QAccessibleEvent event(part, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
            if (now[i].pressed != before[i].pressed) {
                // The bits in this event say which states changed, not their new values; a
                // listener reads those from state(), which sets the same two bits together.
                QAccessible::State changed;
                changed.pressed = 1;
                changed.checked = 1;
                QAccessibleStateChangeEvent event(part, changed);
                QAccessible::updateAccessibility(&event);
            }
            if (now[i].place != before[i].place) {
                QAccessibleEvent event(part, QAccessible::LocationChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
        // Only after the loop, since the destroyed events still need the interfaces. Removing from
        // the back keeps position and part index equal for the rest.
        while (parts_.size() > now.size()) {
            QAccessible::deleteAccessibleInterface(parts_.back());
            parts_.pop_back();
        }
    }

private:
    // Fills up to the index asked for, so that position i in parts_ always holds part i: with one
    // interface present, asking for index 3 makes 1, 2 and 3. Registering hands ownership to Qt's
    // cache, and the id is what is kept.
    QAccessibleInterface* partAt(std::size_t index) const
    {
        while (parts_.size() <= index)
            parts_.push_back(QAccessible::registerAccessibleInterface(new PaintedPartAccessible(*surface_, parts_.size())));
        return QAccessible::accessibleInterface(parts_[index]);
    }

    std::vector<QAccessibleInterface*> children() const
    {
        struct Child {
            QPoint at;
            QAccessibleInterface* iface;
        };
        std::vector<Child> all;
        // The base class must be named here: the overrides of childCount and child call this
        // method, and the recursion would not end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* c = QAccessibleWidget::child(i)) {
                const auto* widget = qobject_cast<QWidget*>(c->object());
                // A child without a widget has no position of its own and is placed at 0,0, so it
                // sorts to the front.
                all.push_back({widget ? widget->geometry().topLeft() : QPoint(), c});
            }
        if (const Window* window = surface_->model()) {
            const std::vector<PaintedPart>& parts = window->paintedParts();
            // Converted to logical units, so that painted parts can be compared with widget
            // geometry.
            for (std::size_t i = 0; i < parts.size(); ++i)
                all.push_back({surface_->scale().logicalRect(parts[i].place).topLeft(), partAt(i)});
        }
        // Rows are told apart by the exact y: a control at x 50, y 10 comes before a part at x 5,
        // y 11. At equal positions the stable sort keeps widgets before parts, and parts in the
        // order of their description.
        std::stable_sort(all.begin(), all.end(), [](const Child& a, const Child& b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
        std::vector<QAccessibleInterface*> ordered;
        for (const Child& c : all)
            ordered.push_back(c.iface);
        return ordered;
    }

    SurfaceWidget* surface_;
    // Ids by part index, filled on demand from const methods, hence mutable. It may be shorter
    // than the window's list of parts.
    mutable std::vector<QAccessible::Id> parts_;
    // The description as last compared; partsChanged replaces it at each call.
    std::vector<PaintedPart> known_;
};

// A radio button or check box whose checked state the program keeps: the widget does not change
// its own state, so a press or a toggle through a screen reader clicks it, as the mouse would.
class ModelButtonAccessible : public QAccessibleWidget {
public:
    // A marked button of a class other than QRadioButton reads as a check box.
    explicit ModelButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text which) const override
    {
        // A name set on the widget wins; otherwise the caption serves, without its mnemonic marks.
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonics(button()->text());
        return QAccessibleWidget::text(which);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Set whatever the base class reported; the checked bit is read from the button each time,
        // since the program may change it at any moment.
        s.checkable = 1;
        s.checked = button()->isChecked() ? 1 : 0;
        return s;
    }
    // The button's own action goes to the front of those the base class offers; a disabled button
    // adds none.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // A radio button is chosen by a press, a check box turned by a toggle; either does both.
        if (button()->isEnabled())
            names.prepend(role() == QAccessible::RadioButton ? pressAction() : toggleAction());
        return names;
    }
    // Only a click is sent and the checked state is not touched here: the program reacts to the
    // click and sets the state itself.
    void doAction(const QString& name) override
    {
        if ((name == pressAction() || name == toggleAction()) && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// The text of a menu item before the tab, and the key hint after it.
std::pair<QString, QString> captionAndKey(const QString& text)
{
    // Only the first tab splits: "&Open\tCtrl+O" gives "&Open" and "Ctrl+O". Without a tab the
    // whole text is the caption and the key is empty.
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? std::pair{text, QString()} : std::pair{text.left(tab), text.mid(tab + 1)};
}

// A menu item: named by its text without mnemonics and key hint; the key hint is its accelerator
// and the key binding of its action. A popup's item has the popup as its child.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {}

    // An action that is in no menu or menu bar has no owner and so is not valid.
    bool isValid() const override { return action_ && owner(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override
    {
        QWidget* o = owner();
        return o ? o->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        QWidget* o = owner();
        return o ? QAccessible::queryAccessibleInterface(o) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compared by object rather than by interface pointer, so no interface has to be made for
        // the popup.
        return child && childCount() == 1 && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* popup = child(0);
        return popup && popup->rect().contains(x, y) ? popup : nullptr;
    }

    QString text(QAccessible::Text which) const override
    {
        if (!action_)
            return {};
        const auto [caption, key] = captionAndKey(action_->text());
        switch (which) {
        case QAccessible::Name: return withoutMnemonics(caption);
        case QAccessible::Accelerator: return key;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QWidget* o = owner();
        QRect at;
        if (auto* bar = qobject_cast<QMenuBar*>(o))
            at = bar->actionGeometry(action_);
        else if (auto* menu = qobject_cast<QMenu*>(o))
            at = menu->actionGeometry(action_);
        // The geometry is relative to the menu or bar. An item without a valid one there gives an
        // empty rectangle instead of a false place on the screen.
        return o && at.isValid() ? QRect(o->mapToGlobal(at.topLeft()), at.size()) : QRect();
    }

    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget* o = owner();
        if (!action_ || !o)
            return s;
        if (!o->isVisible() || !action_->isVisible())
            s.invisible = 1;
        if (!action_->isEnabled())
            s.disabled = 1;
        if (action_->isCheckable()) {
            s.checkable = 1;
            s.checked = action_->isChecked() ? 1 : 0;
        }
        if (action_->menu())
            s.hasPopup = 1;
        if (!action_->isSeparator())
            s.focusable = 1;
        QAction* active = nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(o))
            active = bar->activeAction();
        else if (auto* menu = qobject_cast<QMenu*>(o))
            active = menu->activeAction();
        // The action is known not to be null here, so an owner with no active item, which answers
        // null, cannot match.
        if (active == action_) {
            s.focused = 1;
            s.hotTracked = 1;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Separators and disabled items offer nothing. An item with a popup offers to show it, any
    // other a press, never both.
    QStringList actionNames() const override
    {
        if (!action_ || action_->isSeparator() || !action_->isEnabled())
            return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        // The list of names is the guard for what follows: it is empty for a deleted, disabled or
        // separator action, so the pointer can be used below.
        if (!actionNames().contains(name))
            return;
        QWidget* o = owner();
        // An item with a popup is made the active one of its menu or bar and is not triggered.
        if (action_->menu()) {
            if (auto* bar = qobject_cast<QMenuBar*>(o))
                bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(o))
                menu->setActiveAction(action_);
            return;
        }
        // The open menus close, as after a click on the item.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override
    {
        const QString key = text(QAccessible::Accelerator);
        return key.isEmpty() ? QStringList() : QStringList{key};
    }

private:
    // The menu or menu bar that shows the item.
    QWidget* owner() const
    {
        if (!action_)
            return nullptr;
        for (QObject* o : action_->associatedObjects()) {
            auto* widget = qobject_cast<QWidget*>(o);
            // The item's own popup is ruled out as its owner; otherwise item and popup would be
            // each other's parent. Other widgets that carry the action, such as a tool bar, are
            // passed over, and the first menu or bar found counts.
            if (widget && widget != action_->menu() && (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)))
                return widget;
        }
        return nullptr;
    }
    QPointer<QAction> action_;
};

// A window's static text reads as a label named by its text, unless it has a name of its own.
class TextLabelAccessible : public QAccessibleWidget {
public:
    explicit TextLabelAccessible(TextLabel* label) : QAccessibleWidget(label, QAccessible::StaticText), label_(label) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name && label_) {
            const QString name = label_->accessibleName();
            return name.isEmpty() ? label_->text() : name;
        }
        return QAccessibleWidget::text(which);
    }

private:
    QPointer<TextLabel> label_;
};

// The class name is not used: type and mark decide. The interface returned passes to Qt, which
// keeps it for the object's later questions. Null lets Qt try its other factories, so unmarked
// buttons and actions come out as they would without this one.
QAccessibleInterface* programInterfaces(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<TextLabel*>(object))
        return new TextLabelAccessible(label);
    if (auto* surface = dynamic_cast<SurfaceWidget*>(object))
        return new SurfaceAccessible(surface);
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && button->property(modelButtonProperty).toBool())
        return new ModelButtonAccessible(button);
    if (auto* action = qobject_cast<QAction*>(object); action && action->property(menuItemProperty).toBool())
        return new MenuItemAccessible(action);
    return nullptr;
}

} // namespace

// Further calls do nothing, so the factory is registered once however many callers ask for it.
void installAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(programInterfaces);
    installed = true;
}

// Mark the button before anything asks for its interface: Qt keeps the one made first, and a later
// mark would not replace it.
void markModelButton(QAbstractButton& button)
{
    button.setProperty(modelButtonProperty, true);
}

void markMenuItem(QAction& action)
{
    action.setProperty(menuItemProperty, true);
}

// The query makes the surface's interface if there is none yet. That one starts from the current
// description, so the comparison then finds no difference and sends nothing.
void paintedPartsChanged(SurfaceWidget& surface)
{
    // Also while no screen reader listens: one that comes later hears what changed since.
    if (auto* iface = dynamic_cast<SurfaceAccessible*>(QAccessible::queryAccessibleInterface(&surface)))
        iface->partsChanged();
}

} // namespace zentavio::platform

#pragma once

// A window's menu as Qt menu bars: the popups in order from the left, and those whose caption
// begins with the character 0x08 at the right end, on a second bar in the corner. Triggering an
// item hands its command number on; keys stay with the program (the key hints after a tab are
// shown, never made shortcuts of Qt's own).

#include <QMainWindow>
#include <QMenuBar>

#include <functional>
#include <vector>

#include "platform/user/Menu.h"

class QAction;
class QMenu;

namespace zentavio::platform {

class MenuBarView {
public:
    MenuBarView(QMainWindow& window, int lineHeight, std::function<void(unsigned id)> command);

    // Shows the menu's items and their states: a menu of another shape is built anew, one of the
    // same shape only takes its items' states. Null hides the bars.
    void show(const Menu* menu);
    bool shown() const { return shown_; }
    QMenuBar* bar() const { return bar_; }
    QMenuBar* rightBar() const { return rightBar_; }

private:
    void build(const std::vector<Menu::Item>& items);
    void addItems(QWidget& to, const std::vector<Menu::Item>& items);
    void applyStates(const std::vector<Menu::Item>& items, std::size_t& next);
    QMenuBar* bar_;
    QMenuBar* rightBar_;
    std::function<void(unsigned)> command_;
    std::vector<Menu::Item> shape_;
    std::vector<QAction*> actions_; // one for each item, depth first
    std::vector<QMenu*> popups_;
    bool shown_ = false;
};

} // namespace zentavio::platform

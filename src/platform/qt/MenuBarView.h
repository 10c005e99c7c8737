#pragma once

// A window's menu as a Qt menu bar: the popups in order from the left, and those whose caption
// begins with the character 0x08 at the right end of the same bar, so that the arrow keys walk
// all of them as one ring. Triggering an item hands its command number on; keys stay with the
// program (the key hints after a tab are shown, never made shortcuts of Qt's own).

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
    // same shape only takes its items' states. Null hides the bar.
    void show(const Menu* menu);
    bool shown() const { return shown_; }
    // The popups' titles are the bar's actions; a separator stands before those at the right end.
    QMenuBar* bar() const { return bar_; }

private:
    void build(const std::vector<Menu::Item>& items);
    void addItems(QWidget& to, const std::vector<Menu::Item>& items);
    void applyStates(const std::vector<Menu::Item>& items, std::size_t& next);
    QMenuBar* bar_;
    std::function<void(unsigned)> command_;
    std::vector<Menu::Item> shape_;
    std::vector<QAction*> actions_; // one for each item, depth first
    std::vector<QMenu*> popups_;
    bool shown_ = false;
    // The menu and its revision whose items the bar shows.
    const Menu* shownMenu_ = nullptr;
    unsigned shownRevision_ = 0;
};

} // namespace zentavio::platform

#pragma once

// Menus: the data of a menu resource and the live menu built from it, whose items are enabled,
// greyed and checked by command number.

#include <memory>
#include <string>
#include <vector>

namespace zentavio::platform {

enum MenuFlags : unsigned {
    mfEnabled = 0x0000,
    mfGrayed = 0x0001,
    mfDisabled = 0x0002,
    mfUnchecked = 0x0000,
    mfChecked = 0x0008,
    mfPopup = 0x0010,
    mfSeparator = 0x0800,
};

struct MenuItemTemplate {
    std::string text; // '&' marks the mnemonic; a tab sets the key hint apart
    unsigned id = 0;
    unsigned flags = 0;
    std::vector<MenuItemTemplate> items; // a popup's items
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItemTemplate> items;
};

class Menu {
public:
    struct Item {
        std::string text;
        unsigned id = 0;
        unsigned flags = 0;
        std::vector<Item> items;
        bool isPopup() const { return (flags & mfPopup) != 0; }
        bool isSeparator() const { return (flags & mfSeparator) != 0; }
        bool grayed() const { return (flags & (mfGrayed | mfDisabled)) != 0; }
        bool checked() const { return (flags & mfChecked) != 0; }
    };

    explicit Menu(const MenuTemplate& source);
    const std::string& name() const { return name_; }
    const std::vector<Item>& items() const { return items_; }

    // Each returns the item's previous state (mfGrayed/mfDisabled or mfChecked), or -1 when the
    // menu has no command of that number; such a call changes nothing.
    int enableItem(unsigned id, unsigned flags);
    int checkItem(unsigned id, unsigned flags);
    const Item* find(unsigned id) const;
    // New with every change of an item's state, and no other menu's: a backend that showed this
    // menu at this revision shows it still.
    unsigned revision() const { return revision_; }

private:
    Item* findItem(unsigned id);
    std::string name_;
    std::vector<Item> items_;
    unsigned revision_;
};

} // namespace zentavio::platform

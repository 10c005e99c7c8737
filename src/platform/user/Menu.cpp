#include "platform/user/Menu.h"

namespace zentavio::platform {
namespace {

Menu::Item build(const MenuItemTemplate& t)
{
    Menu::Item item{t.text, t.id, t.flags, {}};
    if (!t.items.empty())
        item.flags |= mfPopup;
    for (const MenuItemTemplate& child : t.items)
        item.items.push_back(build(child));
    return item;
}

template <class ItemT>
ItemT* search(std::vector<ItemT>& items, unsigned id)
{
    for (ItemT& item : items) {
        if (item.isPopup()) {
            if (ItemT* found = search(item.items, id))
                return found;
        } else if (!item.isSeparator() && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

Menu::Menu(const MenuTemplate& source) : name_(source.name)
{
    for (const MenuItemTemplate& t : source.items)
        items_.push_back(build(t));
}

Menu::Item* Menu::findItem(unsigned id)
{
    return search(items_, id);
}

const Menu::Item* Menu::find(unsigned id) const
{
    return search(const_cast<std::vector<Item>&>(items_), id);
}

int Menu::enableItem(unsigned id, unsigned flags)
{
    Item* item = findItem(id);
    if (!item)
        return -1;
    const int previous = static_cast<int>(item->flags & (mfGrayed | mfDisabled));
    item->flags = (item->flags & ~(mfGrayed | mfDisabled)) | (flags & (mfGrayed | mfDisabled));
    ++revision_;
    return previous;
}

int Menu::checkItem(unsigned id, unsigned flags)
{
    Item* item = findItem(id);
    if (!item)
        return -1;
    const int previous = static_cast<int>(item->flags & mfChecked);
    item->flags = (item->flags & ~mfChecked) | (flags & mfChecked);
    ++revision_;
    return previous;
}

} // namespace zentavio::platform

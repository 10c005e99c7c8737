/*
 * Builds a live menu from its template and changes item states by command number. Both state
 * changes go through the same recursive search and take a new revision only when the flags really
 * differ, so repeated calls with the same state cause no redraw by revision.
 */
#include "platform/user/Menu.h"

namespace zentavio::platform {
namespace {

Menu::Item build(const MenuItemTemplate& t)
{
    Menu::Item item{t.text, t.id, t.flags, {}};
    // An item with children is marked as a popup even if the template left the flag out; search()
    // relies on it to descend.
    if (!t.items.empty())
        item.flags |= mfPopup;
    for (const MenuItemTemplate& child : t.items)
        item.items.push_back(build(child));
    return item;
}

// Depth first, and the first match wins. A popup's own id is never compared, so only commands can
// be found.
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

// Revisions count over all menus, so that two menus never share one.
unsigned nextRevision()
{
    static unsigned last = 0;
    return ++last;
}

} // namespace

Menu::Menu(const MenuTemplate& source) : name_(source.name), revision_(nextRevision())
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
    // Only the two state bits are replaced. For a greyed item, flags of mfEnabled clear them and
    // the call returns 1, the old mfGrayed.
    const unsigned now = (item->flags & ~(mfGrayed | mfDisabled)) | (flags & (mfGrayed | mfDisabled));
    if (now != item->flags)
        revision_ = nextRevision();
    item->flags = now;
    return previous;
}

int Menu::checkItem(unsigned id, unsigned flags)
{
    Item* item = findItem(id);
    if (!item)
        return -1;
    const int previous = static_cast<int>(item->flags & mfChecked);
    const unsigned now = (item->flags & ~mfChecked) | (flags & mfChecked);
    if (now != item->flags)
        revision_ = nextRevision();
    item->flags = now;
    return previous;
}

} // namespace zentavio::platform

/*
 * Keeps the names and the drop point of dropped files between the backend's acceptDrop() and the
 * window's dragFinish(). An entry stays in the map until dragFinish() is called for its handle, so
 * each accepted drop needs that call. The query functions look the handle up afresh and give empty
 * values for an unknown one.
 */
#include "platform/user/DropFiles.h"

#include <map>

#include "platform/user/Window.h"

namespace zentavio::platform {
namespace {

struct Drop {
    std::vector<std::string> paths;
    Point at;
};

// Drops waiting for their window to read them, by handle. Handles are never used twice.
std::map<DropHandle, Drop>& drops()
{
    static std::map<DropHandle, Drop> all;
    return all;
}
// Raised before use, so the first handle is 1 and 0 stays free to mean no drop.
DropHandle lastHandle = 0;

const Drop* find(DropHandle drop)
{
    const auto it = drops().find(drop);
    return it == drops().end() ? nullptr : &it->second;
}

} // namespace

DropHandle acceptDrop(Window& window, std::vector<std::string> paths, Point at)
{
    if ((window.attributes.exStyle & wsExAcceptFiles) == 0 || ModalLoop::running() || paths.empty())
        return 0;
    const DropHandle handle = ++lastHandle;
    drops()[handle] = {std::move(paths), at};
    return handle;
}

unsigned dragQueryFileCount(DropHandle drop)
{
    const Drop* d = find(drop);
    return d ? static_cast<unsigned>(d->paths.size()) : 0;
}

std::string dragQueryFile(DropHandle drop, unsigned index)
{
    const Drop* d = find(drop);
    return d && index < d->paths.size() ? d->paths[index] : std::string();
}

Point dragQueryPoint(DropHandle drop)
{
    const Drop* d = find(drop);
    return d ? d->at : Point{};
}

void dragFinish(DropHandle drop)
{
    drops().erase(drop);
}

} // namespace zentavio::platform

/*
 * Takes a window from creation to destruction, routes its messages through one handler table and
 * paints into a client surface that the host is then told to show. create settles the sizes and
 * makes the surface before the native window; destroy dispatches wmDestroy while that native
 * window still exists. Invalid rectangles pile up until handlePaint takes them all at once,
 * whereas getDC and releaseDC draw outside that cycle. A shared count of ModalLoop objects tells
 * whether a box or dialog is running.
 */
#include "platform/user/Window.h"

#include <algorithm>

#include "platform/user/Control.h"
#include "platform/user/DropFiles.h"
#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"

namespace zentavio::platform {

Window::Window(Window* parent, std::string title) : parent_(parent), title_(std::move(title))
{
    windowAlive(this);
}

Window::~Window()
{
    // destroy() clears created_, so a window already destroyed is not reported to the host a
    // second time. No wmDestroy is dispatched on this path.
    if (created_)
        host().windowDestroyed(*this);
    windowGone(this);
    // Controls the window still lists are owned elsewhere; they must not call back into it.
    controls_.clear();
}

void Window::getWindowClass(WindowClass& windowClass)
{
    windowClass.style = 0;
    windowClass.cursor = standardCursor(StandardCursor::arrow);
    windowClass.background = stockObject(StockObject::whiteBrush);
}

void Window::setupWindow() {}

void Window::paint(DeviceContext&, const PaintInfo&) {}

bool Window::canClose()
{
    return true;
}

bool Window::create()
{
    // Runs before the sizes are worked out because an override may set the client size or the
    // attributes used below.
    getWindowClass(class_);
    if (attributes.width <= 0 || attributes.height <= 0) {
        // Only the client size was given: the frame goes around it.
        const Rect outer = host().adjustWindowRect({0, 0, clientWidth_, clientHeight_}, attributes.style, menu_ != nullptr);
        attributes.width = outer.width();
        attributes.height = outer.height();
    }
    // An empty client rectangle grows to exactly the frame's own size: if that is 8 wide and the
    // outer width is 300, the client gets 292. The floor of 1 keeps the surface from having no
    // pixels when the frame takes everything.
    if (clientWidth_ == 0 || clientHeight_ == 0) {
        // The outer size less what the frame and menu take.
        const Rect frame = host().adjustWindowRect({0, 0, 0, 0}, attributes.style, menu_ != nullptr);
        clientWidth_ = std::max(1, attributes.width - frame.width());
        clientHeight_ = std::max(1, attributes.height - frame.height());
    }
    surface_ = std::make_unique<Surface>(clientWidth_, clientHeight_, displayFormat());
    // Set ahead of the set-up hook, so that a title or menu changed there already reaches the
    // host.
    created_ = true;
    createNative();
    setupWindow();
    return true;
}

void Window::createNative()
{
    host().windowCreated(*this);
}

void Window::destroyNative()
{
    host().windowDestroyed(*this);
}

void Window::show(int how)
{
    host().showWindow(*this, how);
    if (how != swHide)
        invalidateRect(nullptr, true);
}

void Window::closeWindow()
{
    if (canClose())
        destroy();
}

void Window::destroy()
{
    if (!created_)
        return;
    // created_ is still true during this dispatch, so a wmDestroy handler can work with the window
    // as a live one.
    Message m{this, wmDestroy, 0, 0, 0};
    dispatch(m);
    destroyNative();
    created_ = false;
}

void Window::dispatch(Message& message)
{
    message.window = this;
    if (message.message == wmCommand) {
        // Controls notify their parent directly (notifyParent); wmCommand carries menu and key commands.
        const unsigned id = static_cast<unsigned>(message.wParam & 0xFFFF);
        if (!dispatchCommand(id, message))
            defaultProcessing(message);
        return;
    }
    // A bound handler replaces the default entirely. One bound to wmClose, for example, has to
    // call closeWindow or defaultProcessing itself if the window is to close.
    auto it = handlers_.find(message.message);
    if (it != handlers_.end()) {
        it->second(message);
        return;
    }
    defaultProcessing(message);
}

bool Window::dispatchCommand(unsigned id, Message& message)
{
    // Commands, notifications and plain messages share the map, kept apart by the bits above the
    // low word: command 24340 (0x5F14) is stored under 0x15F14, a child with that id under
    // 0x25F14.
    auto it = handlers_.find(commandKey(id));
    if (it == handlers_.end()) {
        // Reached only when no handler is bound to cmExit. The command counts as handled even if
        // the close query refuses.
        if (id == cmExit) {
            // The framework's exit command closes the main window through its close query.
            closeWindow();
            return true;
        }
        return false;
    }
    // Copy: the handler may rebind or destroy what the map holds.
    Handler handler = it->second;
    handler(message);
    return true;
}

void Window::notifyParent(int childId, unsigned code, Message& message)
{
    auto it = handlers_.find(notificationKey(childId));
    if (it == handlers_.end())
        return;
    // The handler works on a copy, so the caller's message keeps its fields and a result set by
    // the handler does not travel back.
    Message m = message;
    m.window = this;
    m.wParam = static_cast<std::uintptr_t>(childId);
    m.lParam = static_cast<std::intptr_t>(code);
    Handler handler = it->second;
    handler(m);
}

void Window::defaultProcessing(Message& message)
{
    switch (message.message) {
    case wmClose:
        closeWindow();
        break;
    case wmQueryEndSession:
        message.result = canClose() ? 1 : 0;
        break;
    case wmEndSession:
        // A nonzero wParam means the session really ends. canClose is not asked again here, since
        // wmQueryEndSession is where it had its say.
        if (message.wParam)
            destroy();
        break;
    case wmDestroy:
        // Only a window without a parent ends the program's message loop; closing a child window
        // leaves it running.
        if (!parent_)
            postQuitMessage(0);
        break;
    case wmDropFiles:
        // Runs when no handler took the drop; a bound wmDropFiles handler has to finish the handle
        // itself.
        dragFinish(static_cast<DropHandle>(message.wParam));
        break;
    default:
        break;
    }
}

void Window::bindMessage(unsigned message, Handler handler)
{
    handlers_[message] = std::move(handler);
}

void Window::bindCommand(unsigned id, Handler handler)
{
    handlers_[commandKey(id)] = std::move(handler);
}

void Window::bindNotification(int childId, Handler handler)
{
    handlers_[notificationKey(childId)] = std::move(handler);
}

bool Window::hasCommand(unsigned id) const
{
    return handlers_.count(commandKey(id)) > 0;
}

void Window::setTitle(std::string_view title)
{
    title_ = std::string(title);
    if (created_)
        host().titleChanged(*this);
}

void Window::setMenu(std::unique_ptr<Menu> menu)
{
    menu_ = std::move(menu);
    if (created_)
        host().menuChanged(*this);
}

void Window::drawMenuBar()
{
    if (created_)
        host().menuChanged(*this);
}

Rect Window::windowRect()
{
    return host().windowRect(*this);
}

void Window::moveWindow(int x, int y, int width, int height, bool repaint)
{
    host().moveWindow(*this, {x, y, x + width, y + height});
    if (repaint)
        invalidateRect(nullptr, true);
}

void Window::clientResized(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == clientWidth_ && height == clientHeight_ && surface_)
        return;
    clientWidth_ = width;
    clientHeight_ = height;
    // Before create there is nothing to copy; the recorded size is what create will use for the
    // surface.
    if (!surface_)
        return;
    // Keep what was drawn where it still fits.
    auto resized = std::make_unique<Surface>(width, height, surface_->format());
    // Both surfaces have the same format, so rows can be copied as raw bytes up to the shorter
    // stride. The copy stands in until the repaint requested below.
    const int rows = std::min(height, surface_->height());
    const int bytes = std::min(resized->stride(), surface_->stride());
    for (int y = 0; y < rows; ++y)
        std::copy_n(surface_->row(y), bytes, resized->row(y));
    surface_ = std::move(resized);
    invalidateRect(nullptr, true);
}

void Window::invalidateRect(const Rect* area, bool erase)
{
    const Rect whole = clientRect();
    const Rect r = area ? area->intersected(whole) : whole;
    if (r.empty())
        return;
    // No listed rectangle contains another: with {0,0,10,10} waiting, {2,2,5,5} adds nothing,
    // while {0,0,20,20} replaces it.
    if (std::none_of(invalid_.begin(), invalid_.end(), [&](const Rect& i) { return i.contains(r); })) {
        invalid_.erase(std::remove_if(invalid_.begin(), invalid_.end(), [&](const Rect& i) { return r.contains(i); }),
                       invalid_.end());
        invalid_.push_back(r);
    }
    // Once asked for, erasing stays due until the next paint, even if later calls pass false.
    erase_ = erase_ || erase;
}

void Window::updateWindow()
{
    if (needsPaint())
        handlePaint();
}

void Window::describeParts(std::vector<PaintedPart> parts)
{
    if (parts == parts_)
        return;
    parts_ = std::move(parts);
    if (created_)
        host().partsChanged(*this);
}

void Window::handlePaint()
{
    if (invalid_.empty() || !surface_)
        return;
    std::vector<Rect> region;
    // The list and the erase flag are emptied before painting, so an invalidateRect made inside
    // paint() waits for the next round instead of being lost.
    region.swap(invalid_);
    const bool erase = erase_;
    erase_ = false;
    Rect bounds;
    for (const Rect& r : region)
        bounds = bounds.united(r);
    {
        // The inner scope ends the context before the host is told that the surface changed.
        DeviceContext dc(*surface_, region);
        if (erase)
            dc.fillRect(bounds, class_.background ? class_.background : stockObject(StockObject::whiteBrush));
        paint(dc, {bounds, erase});
    }
    host().surfaceChanged(*this, bounds);
}

std::unique_ptr<DeviceContext> Window::getDC()
{
    if (!surface_)
        return nullptr;
    return std::make_unique<DeviceContext>(*surface_, std::vector<Rect>{});
}

void Window::releaseDC(std::unique_ptr<DeviceContext> dc)
{
    // A context that drew nothing causes no update; otherwise only the touched area is reported.
    if (dc && !dc->touched().empty())
        host().surfaceChanged(*this, dc->touched());
}

bool Window::setTimer(unsigned id, unsigned milliseconds)
{
    // The qualifier is needed: inside the class, plain setTimer finds this member and hides the
    // free function.
    return platform::setTimer(this, id, milliseconds);
}

bool Window::killTimer(unsigned id)
{
    return platform::killTimer(this, id);
}

Control* Window::control(int id) const
{
    // The first match in the order of adding wins, so controls that share an id, such as
    // noControlId, cannot be told apart here.
    auto it = std::find_if(controls_.begin(), controls_.end(), [id](const Control* c) { return c->id() == id; });
    return it == controls_.end() ? nullptr : *it;
}

void Window::addControl(Control* control)
{
    controls_.push_back(control);
}

void Window::removeControl(Control* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

int messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    // The box's own loop lets the windows behind it paint: here they paint first, so that the
    // box never stands over a window that has not drawn itself yet.
    for (Window* w = owner; w; w = w->parent())
        if (w->created())
            w->updateWindow();
    // Lives until the host's answer has been obtained, so ModalLoop::running() is true for as long
    // as the box is open.
    ModalLoop modal;
    return host().messageBox(owner, text, caption, flags);
}

namespace {
// A count rather than a flag, because loops nest: a box over a dialog raises it to 2, and closing
// the box leaves 1, so the dialog still counts as running.
int modalLoops = 0;
} // namespace

ModalLoop::ModalLoop()
{
    ++modalLoops;
}

ModalLoop::~ModalLoop()
{
    --modalLoops;
}

bool ModalLoop::running()
{
    return modalLoops > 0;
}

void setCursor(const Cursor& cursor)
{
    host().setCursor(cursor);
}

void setInterfaceLanguage(const std::string& language)
{
    host().setLanguage(language);
}

} // namespace zentavio::platform

/*
 * Stands in for a window system by keeping all of its state in memory. The input methods put
 * messages on the program's queue, where they wait until its loop takes them; ending the session
 * is sent directly instead, because its answer is needed at once. The callbacks the program makes
 * append what was shown to the public record lists, and boxes and dialogs take their outcome from
 * the front of the answer queues. Window geometry rests on one map of outer rectangles, from which
 * the client size is worked out again after creation, a move or a menu change.
 */
#include "platform/script/ScriptHost.h"

#include "platform/user/Dialog.h"
#include "platform/user/DropFiles.h"
#include "platform/user/MessageQueue.h"
#include "platform/gdi/SystemFont.h"
#include "platform/user/Window.h"

namespace zentavio::platform {

// The clock reference is bound to the scope object, which is declared before it and so is
// constructed first; swapping the two members would bind it to an object not yet made.
ScriptHost::ScriptHost() : clock_(*clockScope_)
{
    setHost(this);
}

ScriptHost::~ScriptHost()
{
    setHost(nullptr);
}

void ScriptHost::answerBoxes(std::initializer_list<int> answers)
{
    boxAnswers_.insert(boxAnswers_.end(), answers.begin(), answers.end());
}

void ScriptHost::answerFileDialog(std::optional<std::string> path)
{
    fileAnswers_.push_back(std::move(path));
}

void ScriptHost::answerDialog(std::function<void(Dialog&)> script)
{
    dialogScripts_.push_back(std::move(script));
}

void ScriptHost::dropAnswers()
{
    boxAnswers_.clear();
    fileAnswers_.clear();
    dialogScripts_.clear();
}

void ScriptHost::command(Window& window, unsigned id)
{
    postMessage(&window, wmCommand, id, 0);
}

void ScriptHost::click(Window& window, int x, int y)
{
    postMessage(&window, wmLButtonDown, 1, pointParam(x, y));
    postMessage(&window, wmLButtonUp, 0, pointParam(x, y));
}

bool ScriptHost::dropFiles(Window& window, std::vector<std::string> paths, int x, int y)
{
    // The drop is registered first, since the message carries its handle; a zero handle means it
    // was refused and nothing is posted.
    const DropHandle drop = acceptDrop(window, std::move(paths), {x, y});
    if (drop)
        postMessage(&window, wmDropFiles, drop, 0);
    return drop != 0;
}

void ScriptHost::doubleClick(Window& window, int x, int y)
{
    click(window, x, y);
    // The second press of a double click is a press of its own only without double clicks in the class.
    const bool classTakesDoubleClicks = (window.windowClass().style & classDoubleClicks) != 0;
    postMessage(&window, classTakesDoubleClicks ? wmLButtonDoubleClick : wmLButtonDown, 1, pointParam(x, y));
    postMessage(&window, wmLButtonUp, 0, pointParam(x, y));
}

void ScriptHost::key(Window& window, unsigned virtualKey, char32_t character)
{
    postMessage(&window, wmKeyDown, virtualKey, 0);
    // A character of 0 stands for a key that types nothing, so only the press and the release are
    // posted.
    if (character)
        postMessage(&window, wmChar, character, 0);
    postMessage(&window, wmKeyUp, virtualKey, 0);
}

void ScriptHost::close(Window& window)
{
    postMessage(&window, wmClose, 0, 0);
}

bool ScriptHost::endSession(Window& window)
{
    const bool agreed = sendMessage(&window, wmQueryEndSession) != 0;
    // The window hears the outcome even when it refused, with 0 in place of 1.
    sendMessage(&window, wmEndSession, agreed ? 1 : 0);
    return agreed;
}

int ScriptHost::borderWidth(unsigned style) const
{
    return (style & wsThickFrame) ? 4 : 1;
}

// Wraps the items as a menu bar would. With a client width of 100 and three items of 40 pixels of
// text plus 18 of padding, 58 + 58 passes 100 each time, giving 3 lines; at a width of 200 all
// three fit on one.
int ScriptHost::menuLines(Window& window) const
{
    const Menu* menu = window.menu();
    if (!menu)
        return 0;
    // A window without a client width yet is measured as 1 pixel wide.
    const int width = window.clientRect().width() > 0 ? window.clientRect().width() : 1;
    int lines = 1;
    int used = 0;
    for (const Menu::Item& item : menu->items()) {
        std::string text;
        for (char c : item.text)
            if (c != '&' && c != '\b')
                text += c;
        const int w = systemFontTextWidth(text) + menuItemPadding;
        // The first item on a line stays there even when it is wider than the bar, so no line is
        // left empty.
        if (used > 0 && used + w > width) {
            ++lines;
            used = 0;
        }
        used += w;
    }
    return lines;
}

// Counts a single menu line, as there is no window here whose menu could be measured. A client
// area of 0, 0, 300, 200 with a thick frame, caption and menu gives -4, -44, 304, 204.
Rect ScriptHost::adjustWindowRect(const Rect& client, unsigned style, bool hasMenu)
{
    const int border = borderWidth(style);
    const int caption = (style & wsCaption) ? captionHeight : 0;
    return {client.left - border, client.top - border - caption - (hasMenu ? menuLineHeight : 0), client.right + border,
            client.bottom + border};
}

void ScriptHost::fitClient(Window& window)
{
    const Rect outer = outer_[&window];
    const int border = borderWidth(window.attributes.style);
    const int caption = (window.attributes.style & wsCaption) ? captionHeight : 0;
    // The client width decides how the menu bar wraps; the bar's lines then take from the height.
    const int width = outer.width() - 2 * border;
    // menuLines reads the width from the client rectangle, so the new width is reported before the
    // height is known; the old height, or 1, fills in until then.
    window.clientResized(width, window.clientRect().height() > 0 ? window.clientRect().height() : 1);
    // An outer size of 308 by 248 with a border of 4, a caption and one menu line leaves 300 by
    // 200.
    const int height = outer.height() - 2 * border - caption - menuLines(window) * menuLineHeight;
    window.clientResized(width, height);
}

// Returns at once whatever the wait, because input comes from the test's own calls.
void ScriptHost::processEvents(int) {}

void ScriptHost::windowCreated(Window& window)
{
    const WindowAttributes& a = window.attributes;
    const int x = a.x >= 0 ? a.x : 100;
    const int y = a.y >= 0 ? a.y : 80;
    outer_[&window] = {x, y, x + a.width, y + a.height};
    fitClient(window);
}

void ScriptHost::windowDestroyed(Window& window)
{
    // The maps are keyed by address, so a stale entry could be taken for that of a later window at
    // the same address.
    outer_.erase(&window);
    shown_.erase(&window);
}

void ScriptHost::showWindow(Window& window, int how)
{
    shown_[&window] = how != swHide;
}

void ScriptHost::titleChanged(Window& window)
{
    titles.push_back(window.title());
}

void ScriptHost::menuChanged(Window& window)
{
    // Without this check fitClient would insert an empty outer rectangle for a window not yet
    // announced, and size its client area from that.
    if (outer_.count(&window))
        fitClient(window);
}

void ScriptHost::controlChanged(Control&) {}

void ScriptHost::surfaceChanged(Window&, const Rect& area)
{
    presented.push_back(area);
}

Rect ScriptHost::windowRect(Window& window)
{
    auto it = outer_.find(&window);
    return it == outer_.end() ? window.clientRect() : it->second;
}

void ScriptHost::moveWindow(Window& window, const Rect& outer)
{
    outer_[&window] = outer;
    fitClient(window);
}

int ScriptHost::systemMetric(SystemMetric which)
{
    switch (which) {
    case SystemMetric::horizontalScrollBarHeight: return 17;
    case SystemMetric::verticalScrollBarWidth: return 17;
    }
    return 0;
}

void ScriptHost::setCursor(const Cursor& cursor)
{
    cursors.push_back(cursor);
}

int ScriptHost::messageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    int answer = defaultMessageBoxAnswer(flags);
    if (!boxAnswers_.empty()) {
        answer = boxAnswers_.front();
        boxAnswers_.pop_front();
    }
    // The answer is recorded with the box, whether it was prepared or the default; a box without
    // an owner counts as not painted.
    boxes.push_back({owner, text, caption, flags, answer, owner && owner->created() && !owner->needsPaint()});
    return answer;
}

void ScriptHost::dialogStarted(Dialog& dialog)
{
    const DialogTemplate* t = dialog.dialogTemplate();
    dialogs.push_back(t->name.empty() ? std::to_string(t->number) : t->name);
    if (!dialogScripts_.empty()) {
        // The script leaves the queue before it runs, so a dialog opened from within it takes the
        // next script and not the same one again.
        auto script = std::move(dialogScripts_.front());
        dialogScripts_.pop_front();
        script(dialog);
    }
    // A dialog its script leaves open is closed once its loop has handled what the script posted.
    if (dialog.running())
        postMessage(&dialog, wmClose);
}

void ScriptHost::dialogEnded(Dialog&) {}

std::optional<std::string> ScriptHost::fileDialog(Window*, const FileDialogRequest& request)
{
    fileDialogs.push_back({request.dialog ? request.dialog->number : 0, request.dialog ? request.dialog->caption : "",
                           request.wildcard, request.save});
    // An empty queue and a prepared answer without a path both read as a cancelled dialog.
    if (fileAnswers_.empty())
        return std::nullopt;
    auto answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

} // namespace zentavio::platform

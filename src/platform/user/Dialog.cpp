/*
 * Builds a dialog's controls from a template and runs it modally on its own message loop. The
 * constructors look up the template and make the items; execute() then creates the window,
 * announces it to the host and pumps messages until endDialog() clears running_ or a wmQuit
 * arrives. Enter, Esc and the close box are turned into click notifications of controls idOk and
 * idCancel. The file dialog has no loop here: the host shows it and hands back a path.
 */
#include "platform/user/Dialog.h"

#include <charconv>

#include "platform/user/Host.h"
#include "platform/user/MessageQueue.h"

namespace zentavio::platform {

Dialog::Dialog(Window* parent, std::string_view templateName) : Window(parent, ""), template_(findDialog(templateName))
{
    buildControls();
}

Dialog::Dialog(Window* parent, int templateNumber) : Window(parent, ""), template_(findDialog(templateNumber))
{
    buildControls();
}

Dialog::~Dialog()
{
    // The items go before the window they belong to.
    items_.clear();
}

void Dialog::buildControls()
{
    // Bound before the template check, so even a dialog without a template has both handlers. The
    // lambdas call ok() and cancel() virtually when the message comes, so overrides in derived
    // dialogs are reached.
    bindNotification(idOk, [this](Message& m) { ok(m); });
    bindNotification(idCancel, [this](Message& m) { cancel(m); });
    if (!template_)
        return;
    setTitle(template_->caption);
    // Dialog units: a quarter of the system font's average character width across, an eighth of
    // its height down (8 x 16 pixels).
    clientWidth_ = template_->place.width() * 2;
    clientHeight_ = template_->place.height() * 2;
    for (const ControlTemplate& t : template_->controls)
        items_.push_back(std::make_unique<Control>(*this, t.id, t.kind, t.text, t.place, t.style));
    // A second pass, because a label may name a control that comes later in the template.
    for (const ControlTemplate& t : template_->controls)
        for (const int labelled : t.labelFor)
            if (Control* c = item(labelled))
                c->setAccessibleName(t.text);
}

// Walks up from the message's window: meeting this dialog means the input is for it or for
// something it owns, such as a nested dialog. Input with a null window never meets it and counts
// as beneath.
bool Dialog::isInputBeneath(const Message& m) const
{
    switch (m.message) {
    case wmKeyDown: case wmKeyUp: case wmChar: case wmCommand: case wmClose: case wmDropFiles:
    case wmMouseMove: case wmLButtonDown: case wmLButtonUp: case wmLButtonDoubleClick:
        break;
    default:
        return false;
    }
    for (const Window* w = m.window; w; w = w->parent())
        if (w == this)
            return false;
    return true;
}

int Dialog::execute()
{
    if (!template_)
        return -1;
    // Preset so that a loop broken off by wmQuit returns idCancel. Both fields must be set before
    // dialogStarted(), since a host may call endDialog() from there; the loop then never runs.
    result_ = idCancel;
    running_ = true;
    ModalLoop modal;
    create();
    host().dialogStarted(*this);
    while (running_) {
        Message m;
        if (peekMessage(m)) {
            if (m.message == wmQuit) {
                // The program is ending: leave the quit for the outer loop.
                postQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            // The message is already off the queue, so not dispatching it drops it for good.
            if (!isInputBeneath(m))
                dispatchMessage(m);
        } else {
            waitForMessages(20);
        }
    }
    running_ = false;
    host().dialogEnded(*this);
    destroy();
    return result_;
}

// Only records the result: the loop in execute() notices once the current handler returns, and the
// window is destroyed there.
void Dialog::endDialog(int result)
{
    result_ = result;
    running_ = false;
}

// canClose() can keep the dialog open; cancel() does not ask it.
void Dialog::ok(Message&)
{
    if (canClose())
        endDialog(idOk);
}

void Dialog::cancel(Message&)
{
    endDialog(idCancel);
}

void Dialog::defaultProcessing(Message& message)
{
    // A close request becomes a Cancel, so execute() still does the destroying. wmDestroy stops
    // here and does not reach the window's default processing.
    if (message.message == wmClose)
        userCancel();
    else if (message.message != wmDestroy)
        Window::defaultProcessing(message);
}

void Dialog::userAccept()
{
    Message m{this, wmCommand, idOk, 0, 0};
    notifyParent(idOk, bnClicked, m);
}

void Dialog::userCancel()
{
    Message m{this, wmCommand, idCancel, 0, 0};
    notifyParent(idCancel, bnClicked, m);
}

void Dialog::setItemText(int id, std::string_view text)
{
    if (Control* c = item(id))
        c->setText(text);
}

std::string Dialog::itemText(int id) const
{
    const Control* c = item(id);
    return c ? c->text() : std::string{};
}

void Dialog::setItemUnsigned(int id, unsigned value)
{
    setItemText(id, std::to_string(value));
}

// Parses only what lies between the outer blanks. For "  42 " begin is 2 and end is 3, so
// from_chars sees the two digits. "-1" and "12a" give nullopt, as does "70000", which parses but
// exceeds 65535.
std::optional<unsigned> Dialog::itemUnsigned16(int id) const
{
    const std::string text = itemText(id);
    // Blanks around the number are allowed, as in the edit fields of old.
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    unsigned value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    auto [ptr, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || ptr != last || value > 0xFFFF)
        return std::nullopt;
    return value;
}

void Dialog::checkButton(int id, bool checked)
{
    if (Control* c = item(id))
        c->setCheck(checked);
}

bool Dialog::isButtonChecked(int id) const
{
    const Control* c = item(id);
    return c && c->checked();
}

void Dialog::enableItem(int id, bool enabled)
{
    if (Control* c = item(id))
        c->enable(enabled);
}

// Keeps a reference to the caller's path, which must outlive this object.
FileDialog::FileDialog(Window* parent, int templateNumber, std::string& path, bool save)
    : parent_(parent), templateNumber_(templateNumber), path_(path), save_(save)
{
}

int FileDialog::execute()
{
    FileDialogRequest request{findDialog(templateNumber_), path_, save_};
    ModalLoop modal;
    const std::optional<std::string> chosen = host().fileDialog(parent_, request);
    if (!chosen)
        return idCancel;
    path_ = *chosen;
    return idOk;
}

} // namespace zentavio::platform

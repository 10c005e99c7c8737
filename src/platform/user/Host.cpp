#include "platform/user/Host.h"

#include "platform/user/Messages.h"
#include "platform/user/Window.h"

namespace zentavio::platform {
namespace {

// Stands in when no backend is installed (command-line tools, subsystem tests): nothing is
// shown, every box answers with its default button, dialogs are cancelled.
class NullHost : public Host {
public:
    void processEvents(int) override {}
    void windowCreated(Window&) override {}
    void windowDestroyed(Window&) override {}
    void showWindow(Window&, int) override {}
    void titleChanged(Window&) override {}
    void menuChanged(Window&) override {}
    void controlChanged(Control&) override {}
    void surfaceChanged(Window&, const Rect&) override {}
    void partsChanged(Window&) override {}
    // With no frame or menu bar, outer and client rectangles are the same, here and in the next
    // two methods.
    Rect windowRect(Window& window) override { return window.clientRect(); }
    void moveWindow(Window& window, const Rect& outer) override { window.clientResized(outer.width(), outer.height()); }
    Rect adjustWindowRect(const Rect& client, unsigned, bool) override { return client; }
    int systemMetric(SystemMetric) override { return 16; }
    void setCursor(const Cursor&) override {}
    int messageBox(Window*, const std::string&, const std::string&, unsigned flags) override
    {
        return defaultAnswer(flags);
    }
    // Defined further down, since Dialog is only an incomplete type until its header is included.
    void dialogStarted(Dialog& dialog) override;
    void dialogEnded(Dialog&) override {}
    std::optional<std::string> fileDialog(Window*, const FileDialogRequest&) override { return std::nullopt; }
    void setLanguage(const std::string&) override {}

    static int defaultAnswer(unsigned flags);
};

} // namespace
} // namespace zentavio::platform

#include "platform/user/Dialog.h"

namespace zentavio::platform {
namespace {

void NullHost::dialogStarted(Dialog& dialog)
{
    // Dialog::execute() calls this after setting running_ and before its loop, so the loop ends
    // without handling a message.
    dialog.endDialog(idCancel);
}

int NullHost::defaultAnswer(unsigned flags)
{
    // Rows are button sets, columns the default button's place. Shorter sets repeat their last
    // button: button set 4 with default place 1 gives idNo, and so does place 2. Values outside
    // the table answer idOk.
    static const int answers[][3] = {
        {idOk, idOk, idOk},          {idOk, idCancel, idCancel}, {idAbort, idRetry, idIgnore},
        {idYes, idNo, idCancel},     {idYes, idNo, idNo},        {idRetry, idCancel, idCancel},
    };
    const unsigned buttons = flags & mbButtonsMask;
    const unsigned which = (flags & mbDefaultMask) >> 8;
    if (buttons > 5 || which > 2)
        return idOk;
    return answers[buttons][which];
}

Host* installed = nullptr;

NullHost& nullHost()
{
    static NullHost h;
    return h;
}

} // namespace

Host& host()
{
    return installed ? *installed : nullHost();
}

void setHost(Host* replacement)
{
    installed = replacement;
}

int systemMetric(SystemMetric which)
{
    return host().systemMetric(which);
}

int defaultMessageBoxAnswer(unsigned flags)
{
    return NullHost::defaultAnswer(flags);
}

} // namespace zentavio::platform

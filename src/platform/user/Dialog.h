#pragma once

// Modal dialogs built from dialog templates: the framework's dialog with its set-up hook,
// controls addressed by id, handlers bound by control number, and OK and Cancel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <memory>

#include "platform/user/Control.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

namespace zentavio::platform {

class Dialog : public Window {
public:
    Dialog(Window* parent, std::string_view templateName);
    Dialog(Window* parent, int templateNumber);
    ~Dialog() override;

    // Runs the dialog modally: its own message loop runs until it ends. Returns idOk, idCancel or
    // another result given to endDialog; -1 when the template does not exist.
    int execute();
    void endDialog(int result);
    bool running() const { return running_; }
    const DialogTemplate* dialogTemplate() const { return template_; }

    // OK (control 1) and Cancel (control 2); Esc and the close box count as Cancel.
    virtual void ok(Message& message);
    virtual void cancel(Message& message);
    // What the backend calls for Enter (the default button), Esc and the close box.
    void userAccept();
    void userCancel();

    Control* item(int id) const { return control(id); }
    void setItemText(int id, std::string_view text);
    std::string itemText(int id) const;
    void setItemUnsigned(int id, unsigned value);
    // The item's text as an unsigned decimal that fits 16 bits; nullopt when it is not one.
    std::optional<unsigned> itemUnsigned16(int id) const;
    void checkButton(int id, bool checked);
    bool isButtonChecked(int id) const;
    void enableItem(int id, bool enabled);

    void defaultProcessing(Message& message) override;

protected:
    void createNative() override {}
    void destroyNative() override {}

private:
    void buildControls();
    // Whether the message is input (keys, clicks, menu commands, a close) for a window beneath
    // this dialog. Those windows are disabled while it runs: such input is dropped, while their
    // timers and paints go on.
    bool isInputBeneath(const Message& m) const;
    const DialogTemplate* template_ = nullptr;
    std::vector<std::unique_ptr<Control>> items_;
    bool running_ = false;
    int result_ = -1;
};

// The framework's file dialog: a modal dialog on a path buffer that holds a wildcard on entry and
// the chosen path on return. The template (by number) gives its caption and labels.
class FileDialog {
public:
    FileDialog(Window* parent, int templateNumber, std::string& path, bool save);
    // idOk with the chosen path in the buffer, or idCancel with the buffer unchanged.
    int execute();

private:
    Window* parent_;
    int templateNumber_;
    std::string& path_;
    bool save_;
};

} // namespace zentavio::platform

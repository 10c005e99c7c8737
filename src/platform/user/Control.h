#pragma once

// Child controls of windows and dialogs: static texts, edit fields, buttons, scroll bars and the
// rest of a dialog template's items. Each is a model the backend shows; the user's actions come
// back through the user...() operations, which behave as the framework's controls do and tell the
// parent window through its dispatch by control number.

#include <string>
#include <string_view>
#include <vector>

#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "platform/gdi/Types.h"

namespace zentavio::platform {

class Window;

class Control {
public:
    // `place` is in client pixels for a window's controls and in dialog units for a dialog's.
    Control(Window& parent, int id, ControlKind kind, std::string text, Rect place, unsigned style = 0);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Window& parent() const { return parent_; }
    int id() const { return id_; }
    ControlKind kind() const { return kind_; }
    const Rect& place() const { return place_; }
    unsigned style() const { return style_; }

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    // What a screen reader calls a control whose text does not name it (a scroll bar, an edit
    // field): set by the program, or in a dialog from the static text that labels it. A '&' in
    // it marks a mnemonic, as in the label.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string_view name);
    // The most characters the control keeps (0: no limit).
    void setTextLimit(int characters);
    int textLimit() const { return textLimit_; }

    bool enabled() const { return enabled_; }
    void enable(bool on);
    bool checked() const { return checked_; }
    void setCheck(bool on);

    // Scroll bars. The position is always kept within the range.
    void setRange(int minimum, int maximum);
    int rangeMinimum() const { return minimum_; }
    int rangeMaximum() const { return maximum_; }
    void setPosition(int position);
    int position() const { return position_; }
    int lineMagnitude() const { return lineMagnitude_; }
    int pageMagnitude() const { return pageMagnitude_; }

    // The user's actions. A scroll bar moves itself on line, page, thumb, top and bottom actions;
    // the end of a scroll action goes to the parent as notification sbEndScroll. A button click
    // checks an automatic radio button (clearing the others of its group) or flips an automatic
    // check box, then tells the parent (bnClicked). Typing into an edit field replaces its text
    // (cut to the text limit) and tells the parent (enChange).
    void userScroll(ScrollAction action, int thumbPosition = 0);
    // For a radio button, the radio buttons of its group in their order: the run of radio
    // buttons around it in the parent's list, a new group starting at a button with the group
    // style. Empty for other controls.
    std::vector<Control*> radioGroup() const;
    void userClick();
    void userEdit(std::string_view text);

    // For the backend: the native widget that shows this control.
    void* native = nullptr;

private:
    void changed();
    Window& parent_;
    int id_;
    ControlKind kind_;
    std::string text_;
    std::string accessibleName_;
    Rect place_;
    unsigned style_;
    int textLimit_ = 0;
    bool enabled_ = true;
    bool checked_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int lineMagnitude_ = 1;
    int pageMagnitude_ = 10;
};

} // namespace zentavio::platform

#pragma once

// A modal dialog built from its template: one widget for each item, placed in dialog units.
// Enter accepts (or clicks the focused or default push button), Esc and the close box cancel;
// the platform's modal loop runs it, so it is shown, never executed.

#include <QDialog>

#include <vector>

#include "platform/qt/ControlViews.h"
#include "platform/qt/ModalWindow.h"

namespace zentavio::platform {

class Dialog;

class DialogWindow : public ModalWindow<QDialog> {
public:
    // `ownerClient` is the top-left corner of the owner's client area on the screen, from
    // which the template places the dialog.
    DialogWindow(Dialog& dialog, QWidget* owner, QPoint ownerClient);
    ~DialogWindow() override;

    void detach();
    Dialog* dialog() const { return dialog_; }
    ControlViews& controls() { return controls_; }
    void showTitle();
    // Shows the dialog modally and gives the focus to its first edit field, or to its first tab
    // stop when it has none to type into.
    void start();

protected:
    // Tab and Shift+Tab go from tab stop to tab stop in the template's order; the radio buttons
    // of a group are one stop, at the chosen button.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool ended() const override;

private:
    struct TabStop {
        std::size_t order; // the control's place in the template
        QWidget* widget;
    };
    std::vector<TabStop> tabStops() const;
    void enter();
    Dialog* dialog_;
    ControlViews controls_;
};

} // namespace zentavio::platform

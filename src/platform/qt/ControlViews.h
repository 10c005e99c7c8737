#pragma once

// The views of one window's or dialog's child controls, in the window's order of controls.

#include <memory>
#include <vector>

#include "platform/qt/ControlView.h"

namespace zentavio::platform {

class ControlViews {
public:
    ControlViews(QWidget& parent, qreal pixelsPerUnit);
    ~ControlViews();
    ControlViews(const ControlViews&) = delete;
    ControlViews& operator=(const ControlViews&) = delete;

    // Makes views for the controls that have none and lets go of those whose control is gone.
    void sync(Window& window);
    ControlView* find(const Control& control) const;
    // The window is going: no control shows through a widget any more. The views themselves
    // stay until this object goes.
    void releaseAll();
    // The parent's pixels changed their size: every view is placed anew.
    void setPixelsPerUnit(qreal pixelsPerUnit);

private:
    void arrange(Window& window);
    QWidget& parent_;
    qreal pixelsPerUnit_;
    // Released views stay until the window goes, as one of them may be reporting a user's action.
    std::vector<std::unique_ptr<ControlView>> views_;
};

} // namespace zentavio::platform

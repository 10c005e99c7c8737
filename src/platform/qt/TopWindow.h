#pragma once

// A top-level window of the program: the menu bar above a client area of exactly the window's
// client size. Its outer rectangle is the menu bar and the client area; the frame around them is
// the window manager's.

#include <QMainWindow>

#include "platform/Types.h"
#include "platform/qt/ControlViews.h"
#include "platform/qt/MenuBarView.h"

namespace zentavio::platform {

class SurfaceWidget;
class Window;

class TopWindow : public QMainWindow {
public:
    TopWindow(Window& window, int menuLineHeight);
    ~TopWindow() override;

    // The window is gone: the native window only waits to be deleted.
    void detach();
    Window* window() const { return window_; }
    SurfaceWidget* surface() const { return surface_; }
    MenuBarView& menuBar() { return menuBar_; }
    ControlViews& controls() { return controls_; }

    void showTitle();
    void showMenu();
    // Sizes the outer window (and places it, unless `place` is false) and reports the client
    // size that follows.
    void setOuter(const Rect& outer, bool place);
    Rect outer() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int menuHeight() const;
    Window* window_;
    int menuLineHeight_;
    bool fixedSize_;
    SurfaceWidget* surface_;
    MenuBarView menuBar_;
    ControlViews controls_;
};

} // namespace zentavio::platform

#pragma once

// A top-level window of the program: the menu bar above a client area of exactly the window's
// client size, shown at the window's scale. Its outer rectangle is the menu bar and the client
// area; the frame around them is the window manager's. To the program the outer rectangle is in
// client pixels, as the client area is. Files dropped on a window that takes them are handed to
// it as a message.

#include <QMainWindow>

#include "platform/gdi/Types.h"
#include "platform/qt/ControlViews.h"
#include "platform/qt/MenuBarView.h"
#include "platform/qt/SurfaceScale.h"

class QScreen;

namespace zentavio::platform {

class SurfaceWidget;
class Window;

class TopWindow : public QMainWindow {
public:
    // `requestedScale` above 0 fixes the client pixels' size in device pixels; 0 lets the
    // screen's device pixel ratio choose it, as far as the window fits the screen.
    TopWindow(Window& window, int menuLineHeight, int requestedScale);
    ~TopWindow() override;

    // The window is gone: the native window only waits to be deleted.
    void detach();
    Window* window() const { return window_; }
    SurfaceWidget* surface() const { return surface_; }
    MenuBarView& menuBar() { return menuBar_; }
    ControlViews& controls() { return controls_; }
    const SurfaceScale& scale() const { return scale_; }

    void showTitle();
    void showMenu();
    // Sizes the outer window (and places it, unless `place` is false) and reports the client
    // size that follows; `outer` is in client pixels.
    void setOuter(const Rect& outer, bool place);
    Rect outer() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int menuHeight() const;
    // The menu bar's height in client pixels, rounded up.
    int menuPixels() const;
    // The scale for the window on `shownOn`.
    SurfaceScale chosenScale(const QScreen* shownOn) const;
    void applyScale(const SurfaceScale& scale);
    // Takes the scale of the screen the window now stands on.
    void followScreen();
    Window* window_;
    int menuLineHeight_;
    int requestedScale_;
    bool fixedSize_;
    SurfaceScale scale_;
    SurfaceWidget* surface_;
    MenuBarView menuBar_;
    ControlViews controls_;
};

} // namespace zentavio::platform

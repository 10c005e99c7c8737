#pragma once

// A window's client area: it shows the window's client surface, each client pixel a square of
// device pixels as the window's scale says, and posts the user's mouse and key input to the
// window as messages at client coordinates. The window's child controls are its children.

#include <QImage>
#include <QWidget>

#include <vector>

#include "platform/gdi/Types.h"
#include "platform/qt/SurfaceImage.h"
#include "platform/qt/SurfaceScale.h"

namespace zentavio::platform {

class Window;

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(Window& window, QWidget* parent);
    // The window is gone: nothing is posted or read from it any more.
    void detach() { window_ = nullptr; }
    // The window it shows; null once that is gone.
    Window* model() const { return window_; }
    // The surface holds new pixels in `area`: what changed is on the screen when this returns.
    void present(const Rect& area);
    const SurfaceScale& scale() const { return scale_; }
    void setScale(const SurfaceScale& scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key for the program, not a move of the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void postMouse(unsigned message, const QMouseEvent& event);
    // Puts `area` (client pixels, on the surface) into the window's backing store and hands what
    // changed to the window system, past Qt's painting of widgets; false where that cannot be done.
    bool presentDirectly(const Rect& area);
    // Converts `region` of `surface` over the pixels that show it as it was (client pixel (0, 0)
    // at `pixels`, `perLine` pixels a row); returns the rows that changed.
    QRegion convertOver(const Surface& surface, const QRegion& region, QRgb* pixels, qsizetype perLine);
    Window* window_;
    SurfaceScale scale_;
    // The bands of changed rows of one rectangle, kept between frames.
    std::vector<Rect> bands_;
    // The surface's pixels as last shown under the controls that lie over it.
    QImage underneath_;
    // Qt paints from pictures of the part it paints: the client pixels converted, and with each
    // pixel a factor x factor square when the factor is above 1, which is drawn at the device
    // pixel ratio, so that Qt copies it to the screen without resampling.
    QImage converted_;
    QImage enlarged_;
};

} // namespace zentavio::platform

#pragma once

// A window's client area: it shows the window's client surface, each client pixel a square of
// device pixels as the window's scale says, and posts the user's mouse and key input to the
// window as messages at client coordinates. The window's child controls are its children.

#include <QImage>
#include <QWidget>

#include <vector>

#include "platform/gdi/Types.h"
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
    // The surface holds new pixels in `area`.
    void present(const Rect& area);
    // The client surface at one pixel per client pixel.
    const QImage& image() const { return image_; }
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
    Window* window_;
    SurfaceScale scale_;
    QImage image_;
    std::vector<Rect> changed_;
    // The image with each pixel a factor x factor square, when the factor is above 1: what is
    // shown, at the device pixel ratio, so that Qt copies it to the screen without resampling.
    QImage enlarged_;
};

} // namespace zentavio::platform

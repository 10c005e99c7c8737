#pragma once

// A window's client area: it shows the window's client surface and posts the user's mouse and
// key input to the window as messages. The window's child controls are its children.

#include <QImage>
#include <QWidget>

#include "platform/Types.h"

namespace zentavio::platform {

class Window;

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(Window& window, QWidget* parent);
    // The window is gone: nothing is posted or read from it any more.
    void detach() { window_ = nullptr; }
    // The surface holds new pixels in `area`.
    void present(const Rect& area);
    const QImage& image() const { return image_; }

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
    QImage image_;
};

} // namespace zentavio::platform

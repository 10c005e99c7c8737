#include "platform/qt/SurfaceWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "platform/Window.h"
#include "platform/qt/InputMessages.h"
#include "platform/qt/Keys.h"
#include "platform/qt/SurfaceImage.h"

namespace zentavio::platform {
namespace {

// The key state that mouse messages carry in wParam.
enum : unsigned { mkLButton = 0x01, mkRButton = 0x02, mkShift = 0x04, mkControl = 0x08, mkMButton = 0x10 };

std::uintptr_t mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= mkLButton;
    if (buttons & Qt::RightButton)
        keys |= mkRButton;
    if (buttons & Qt::MiddleButton)
        keys |= mkMButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= mkShift;
    if (modifiers & Qt::ControlModifier)
        keys |= mkControl;
    return keys;
}

} // namespace

SurfaceWidget::SurfaceWidget(Window& window, QWidget* parent) : QWidget(parent), window_(&window)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void SurfaceWidget::present(const Rect& area)
{
    if (!window_ || !window_->surface())
        return;
    const Rect converted = convertSurface(*window_->surface(), area, image_);
    if (!converted.empty())
        update(converted.left, converted.top, converted.width(), converted.height());
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), image_, area);
    // Until the program has painted a new size, what the surface does not cover stays plain.
    const QRegion uncovered = QRegion(area) - QRegion(image_.rect());
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
}

void SurfaceWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (window_ && (window_->clientRect().width() != width() || window_->clientRect().height() != height()))
        window_->clientResized(width(), height());
}

void SurfaceWidget::postMouse(unsigned message, const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    postInput(window_, message, mouseKeys(event.buttons(), event.modifiers()), pointParam(at.x(), at.y()));
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event)
{
    if (window_ && event->button() == Qt::LeftButton)
        postMouse(wmLButtonDown, *event);
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!window_ || event->button() != Qt::LeftButton)
        return;
    // Without double clicks in its class, a window takes the second press as a press of its own.
    const bool doubleClicks = (window_->windowClass().style & classDoubleClicks) != 0;
    postMouse(doubleClicks ? wmLButtonDoubleClick : wmLButtonDown, *event);
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (window_ && event->button() == Qt::LeftButton)
        postMouse(wmLButtonUp, *event);
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (window_)
        postMouse(wmMouseMove, *event);
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event)
{
    if (!window_ || (event->modifiers() & Qt::AltModifier)) {
        // Keys with Alt belong to the menu bar and the window manager.
        event->ignore();
        return;
    }
    if (const auto key = virtualKey(event->key(), event->modifiers()))
        postInput(window_, wmKeyDown, *key, 0);
    for (const char32_t c : typedCharacters(event->text()))
        postInput(window_, wmChar, c, 0);
}

void SurfaceWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!window_ || (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    // A held key repeats its press only, as it always has.
    if (event->isAutoRepeat())
        return;
    if (const auto key = virtualKey(event->key(), event->modifiers()))
        postInput(window_, wmKeyUp, *key, 0);
}

} // namespace zentavio::platform

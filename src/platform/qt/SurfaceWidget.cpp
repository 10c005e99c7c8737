#include "platform/qt/SurfaceWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

#include <cstdlib>

#include "platform/user/Window.h"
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

// For measuring start-up: with ZENTAVIO_EXIT_AFTER_FIRST_PAINT set, the process ends as soon as
// the first picture the program painted has gone to the screen.
void exitAfterFirstPaint()
{
    static const bool asked = std::getenv("ZENTAVIO_EXIT_AFTER_FIRST_PAINT") != nullptr;
    if (asked)
        QTimer::singleShot(0, [] { std::_Exit(0); });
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
    // Only the rows whose pixels changed are painted and sent to the window system, as one
    // rectangle: through a clip of several, Qt blends the picture a span at a time instead of
    // copying it.
    convertSurface(*window_->surface(), area, image_, &changed_);
    QRect changed;
    for (const Rect& band : changed_) {
        const Rect shown = scale_.factor > 1 ? enlargeImage(image_, band, scale_.factor, enlarged_) : band;
        changed |= scale_.logicalRect(shown).adjusted(-1, -1, 1, 1);
    }
    // On the screen at once: the program may be in the middle of a command that runs on
    // without returning to the event loop (a pressed button during a recording).
    if (!changed.isEmpty() && isVisible())
        repaint(changed);
}

void SurfaceWidget::setScale(const SurfaceScale& scale)
{
    scale_ = scale;
    enlarged_ = QImage();
    if (scale_.factor > 1 && !image_.isNull())
        enlargeImage(image_, {0, 0, image_.width(), image_.height()}, scale_.factor, enlarged_);
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QImage& shown = scale_.factor > 1 ? enlarged_ : image_;
    // At the device pixel ratio the image's pixels are the screen's: Qt copies them one for one.
    // Each part to be painted is drawn on its own.
    const qreal ratio = scale_.devicePixelRatio;
    shown.setDevicePixelRatio(ratio);
    for (const QRect& r : event->region()) {
        const QRect part = QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect() & shown.rect();
        if (!part.isEmpty())
            painter.drawImage(QPointF(part.topLeft()) / ratio, shown, part);
    }
    // Until the program has painted a new size, what the surface does not cover stays plain.
    const QRegion uncovered = event->region() - QRegion(QRect(QPoint(0, 0), shown.deviceIndependentSize().toSize()));
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
    if (!image_.isNull())
        exitAfterFirstPaint();
}

void SurfaceWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!window_)
        return;
    // A size the window's own client size gives is no change: that keeps rounding from creeping in.
    const Rect client = window_->clientRect();
    if (size() != scale_.logicalSize(client.width(), client.height()))
        window_->clientResized(scale_.pixelLength(width()), scale_.pixelLength(height()));
}

void SurfaceWidget::postMouse(unsigned message, const QMouseEvent& event)
{
    const QPointF at = event.position();
    postInput(window_, message, mouseKeys(event.buttons(), event.modifiers()),
              pointParam(scale_.pixelAt(at.x()), scale_.pixelAt(at.y())));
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
    for (const char32_t c : typedCharacters(event->text(), event->key(), event->modifiers()))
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

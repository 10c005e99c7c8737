#include "platform/qt/SurfaceWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "platform/user/Window.h"
#include "platform/qt/InputMessages.h"
#include "platform/qt/Keys.h"
#include "platform/qt/StorePainting.h"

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
    if (!window_ || !window_->surface() || !isVisible())
        return;
    // On the screen at once: the program may be in the middle of a command that runs on without
    // returning to the event loop (a pressed button during a recording).
    const Rect shown = area.intersected({0, 0, window_->surface()->width(), window_->surface()->height()});
    if (shown.empty() || presentDirectly(shown))
        return;
    repaint(scale_.logicalRect(shown).adjusted(-1, -1, 1, 1));
}

bool SurfaceWidget::presentDirectly(const Rect& area)
{
    // Where a client pixel is a screen pixel, the area is converted straight over the pixels that
    // show it in the window's backing store, in one pass, and only the rows that changed are sent.
    if (scale_.factor != 1 || scale_.devicePixelRatio != 1)
        return false;
    const Surface& surface = *window_->surface();
    const QRegion whole = QRect(area.left, area.top, area.width(), area.height()) & rect();
    // Under a control the surface shows through Qt's painting of the control, where it has changed.
    const QRegion covered = coveredByOthers(*this, whole);
    const QRegion open = whole - covered;
    if (!open.isEmpty() && !paintIntoStore(*this, open, [&](QImage& store, QPoint origin) {
            // The pixels are written as they are: constBits, as bits() would copy an image that is shared.
            auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(store.constBits()));
            const qsizetype perLine = store.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
            return convertOver(surface, open, pixels + origin.y() * perLine + origin.x(), perLine);
        }))
        return false;
    if (!covered.isEmpty()) {
        if (underneath_.size() != QSize(surface.width(), surface.height())) {
            underneath_ = QImage(surface.width(), surface.height(), QImage::Format_ARGB32);
            underneath_.fill(Qt::transparent); // unlike any pixel of the surface
        }
        const QRegion changed =
            convertOver(surface, covered, reinterpret_cast<QRgb*>(underneath_.bits()),
                        underneath_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)));
        if (!changed.isEmpty())
            repaint(changed);
    }
    return true;
}

QRegion SurfaceWidget::convertOver(const Surface& surface, const QRegion& region, QRgb* pixels, qsizetype perLine)
{
    QRegion changed;
    for (const QRect& r : region) {
        convertChanges(surface, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, pixels + r.top() * perLine + r.left(),
                       perLine, bands_);
        for (const Rect& band : bands_)
            changed += QRect(band.left, band.top, band.width(), band.height());
    }
    return changed;
}

void SurfaceWidget::setScale(const SurfaceScale& scale)
{
    scale_ = scale;
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const Surface* surface = window_ ? window_->surface() : nullptr;
    const int factor = scale_.factor;
    const qreal ratio = scale_.devicePixelRatio;
    const QRect covered = surface ? QRect(0, 0, surface->width() * factor, surface->height() * factor) : QRect();
    for (const QRect& r : event->region()) {
        // The part in device pixels, and the client pixels it shows.
        const QRect part = QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect() & covered;
        if (part.isEmpty())
            continue;
        const Rect pixels{part.left() / factor, part.top() / factor, (part.right() + factor) / factor,
                          (part.bottom() + factor) / factor};
        if (converted_.width() < pixels.width() || converted_.height() < pixels.height())
            converted_ = QImage(std::max(converted_.width(), pixels.width()), std::max(converted_.height(), pixels.height()),
                                QImage::Format_RGB32);
        convertArea(*surface, pixels, reinterpret_cast<QRgb*>(converted_.bits()),
                    converted_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)));
        QImage* shown = &converted_;
        if (factor > 1) {
            // Exactly the size of the converted part, so that enlargeImage keeps the image.
            const QSize size(converted_.width() * factor, converted_.height() * factor);
            if (enlarged_.size() != size)
                enlarged_ = QImage(size, QImage::Format_RGB32);
            enlargeImage(converted_, {0, 0, pixels.width(), pixels.height()}, factor, enlarged_);
            shown = &enlarged_;
        }
        // At the device pixel ratio the image's pixels are the screen's: Qt copies them one for one.
        shown->setDevicePixelRatio(ratio);
        const QRect source = part.translated(-pixels.left * factor, -pixels.top * factor);
        painter.drawImage(QPointF(part.topLeft()) / ratio, *shown, source);
    }
    // Until the program has painted a new size, what the surface does not cover stays plain.
    const QRegion uncovered =
        event->region() - QRegion(QRectF(QPointF(0, 0), QSizeF(covered.size()) / ratio).toAlignedRect());
    for (const QRect& r : uncovered)
        painter.fillRect(r, palette().window());
    if (surface)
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

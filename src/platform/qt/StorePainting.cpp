/*
 * Paints widgets directly into the top window's backing store and flushes the result to the window
 * system. paintIntoStore makes all its checks before a pixel is touched, so a false return leaves
 * the region to Qt. What it painted gathers in one shared record, which sendPainted flushes and
 * empties. The record serves a single native window at a time, so painting in another window sends
 * the earlier pixels first.
 */
#include "platform/qt/StorePainting.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zentavio::platform {
namespace {

// What was painted into a window's store and is not sent yet.
struct Unsent {
    // Both pointers turn null when their object is destroyed; sendPainted then drops the region
    // instead of flushing to a dead window.
    QPointer<QWidget> top;
    QPointer<QWindow> native;
    QRegion region;
};

Unsent& unsent()
{
    static Unsent painted;
    return painted;
}

bool platformStoresImages()
{
    static const bool images = QGuiApplication::platformName() == QLatin1String("xcb") ||
                               QGuiApplication::platformName() == QLatin1String("offscreen");
    return images;
}

bool opaque32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return true;
    default: return false;
    }
}

} // namespace

QRegion coveredByOthers(const QWidget& widget, const QRegion& region)
{
    QRegion covered;
    for (const QObject* child : widget.children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && !w->isWindow() && w->isVisible() && region.intersects(w->geometry()))
            covered += region & w->geometry();
    }
    const QWidget* parent = widget.parentWidget();
    if (!parent || widget.isWindow())
        return covered;
    const QRegion inParent = region.translated(widget.pos());
    const QObjectList& siblings = parent->children();
    // Later siblings are painted on top. indexOf gives -1 for a widget not found, so i starts at 0
    // and the loop is skipped.
    for (qsizetype i = siblings.indexOf(&widget) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* w = qobject_cast<const QWidget*>(siblings[i]);
        if (w && !w->isWindow() && w->isVisible() && inParent.intersects(w->geometry()))
            covered += (inParent & w->geometry()).translated(-widget.pos());
    }
    return covered;
}

bool paintIntoStore(QWidget& widget, const QRegion& region, const std::function<QRegion(QImage& store, QPoint origin)>& paint,
                    bool later)
{
    if (!platformStoresImages() || region.isEmpty() || !widget.isVisible())
        return false;
    QWidget* top = widget.window();
    QWindow* native = top->windowHandle();
    QBackingStore* store = top->backingStore();
    if (!native || !native->isExposed() || native->devicePixelRatio() != 1 || !store || store->size() != top->size())
        return false;
    const QRegion shown = region & widget.rect();
    // Even a partial cover refuses the whole paint, since the store is shared and the pixels of
    // the widget above would be overwritten.
    if (shown.isEmpty() || !coveredByOthers(widget, shown).isEmpty())
        return false;
    const QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto* image = static_cast<const QImage*>(device);
    if (image->devicePixelRatio() != 1 || !opaque32(*image))
        return false;
    Unsent& waiting = unsent();
    if (waiting.native != native)
        sendPainted();
    const QPoint origin = widget.mapTo(top, QPoint(0, 0));
    const QRegion inStore = shown.translated(origin);
    // Between these two the window system reads nothing of what is painted.
    store->beginPaint(inStore);
    // The image is fetched anew because the store's paint device is only valid between beginPaint
    // and endPaint.
    const QRegion changed = paint(*static_cast<QImage*>(store->paintDevice()), origin) & shown;
    store->endPaint();
    waiting.top = top;
    waiting.native = native;
    // A widget at (10, 20) that changed its top left 5 by 5 pixels adds the 5 by 5 square at (10,
    // 20) to what already waits.
    waiting.region += changed.translated(origin);
    if (!later)
        sendPainted();
    return true;
}

void sendPainted()
{
    Unsent& waiting = unsent();
    if (!waiting.region.isEmpty() && waiting.top && waiting.native && waiting.top->backingStore())
        waiting.top->backingStore()->flush(waiting.region, waiting.native);
    waiting = {};
}

} // namespace zentavio::platform

#pragma once

// How a top window's client surface meets the screen. Each client pixel is shown as a square of
// `factor` x `factor` device pixels, a whole number, so the picture stays sharp; Qt's logical
// pixels, in which widgets are placed and the menu bar is drawn, are devicePixelRatio device
// pixels each. The program sees only client pixels: its window rectangles, its clicks and its
// controls' places are in them.

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QSize>

#include "platform/gdi/Types.h"

namespace zentavio::platform {

struct SurfaceScale {
    int factor = 1;
    qreal devicePixelRatio = 1;

    qreal logicalPerPixel() const { return factor / devicePixelRatio; }
    // The logical length that shows `pixels` client pixels whole (rounded up).
    int logicalLength(int pixels) const;
    QSize logicalSize(int width, int height) const { return {logicalLength(width), logicalLength(height)}; }
    // A client rectangle (a control's place) in logical pixels.
    QRect logicalRect(const Rect& pixels) const;
    // The client pixel that shows at a logical point.
    int pixelAt(qreal logical) const;
    // The client pixels that a logical length holds whole (rounded down).
    int pixelLength(int logical) const;
    // The client pixels that a logical length takes, a part of one counting whole (rounded up).
    int coveringPixels(int logical) const;
};

// The factor a window of `client` pixels gets on a screen of `devicePixelRatio` whose available
// area is `available` (logical): `requested` when it is above 0, otherwise the device pixel
// ratio rounded to a whole number and lowered until the whole window (the client area and
// `decoration`, the menu bar and frame around it, logical) fits the available area. Never
// below 1.
int chooseScaleFactor(int requested, qreal devicePixelRatio, const QSize& available, const QSize& client,
                      const QMargins& decoration);

} // namespace zentavio::platform

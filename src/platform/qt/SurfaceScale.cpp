/*
 * Converts between client pixels and Qt's logical pixels, and chooses the whole factor that
 * relates them. Each conversion goes through logicalPerPixel(), so neither factor nor
 * devicePixelRatio may be zero.
 */
#include "platform/qt/SurfaceScale.h"

#include <algorithm>
#include <cmath>

namespace zentavio::platform {
namespace {

// Device pixels are whole; a little slack keeps products such as 3 x 0.1 from tipping over.
constexpr qreal slack = 1e-6;

} // namespace

int SurfaceScale::logicalLength(int pixels) const
{
    // At factor 2 and ratio 1.5, 3 pixels give 4, which pixelLength() turns back into 3.
    return static_cast<int>(std::ceil(pixels * logicalPerPixel() - slack));
}

QRect SurfaceScale::logicalRect(const Rect& pixels) const
{
    // Edges are rounded rather than lengths, so rectangles that share an edge still share it
    // afterwards.
    const auto at = [this](int p) { return static_cast<int>(std::lround(p * logicalPerPixel())); };
    const int left = at(pixels.left);
    const int top = at(pixels.top);
    return {left, top, std::max(0, at(pixels.right) - left), std::max(0, at(pixels.bottom) - top)};
}

int SurfaceScale::pixelAt(qreal logical) const
{
    return static_cast<int>(std::floor(logical / logicalPerPixel() + slack));
}

int SurfaceScale::pixelLength(int logical) const
{
    return static_cast<int>(std::floor(logical / logicalPerPixel() + slack));
}

int SurfaceScale::coveringPixels(int logical) const
{
    return static_cast<int>(std::ceil(logical / logicalPerPixel() - slack));
}

int chooseScaleFactor(int requested, qreal devicePixelRatio, const QSize& available, const QSize& client,
                      const QMargins& decoration)
{
    if (requested > 0)
        return requested;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // A ratio of 1.5 starts at 2, where 900 client pixels take 1200 logical ones before the
    // decoration. Factor 1 is returned untested, even if the window does not fit.
    for (int factor = std::max(1, static_cast<int>(std::lround(ratio))); factor > 1; --factor) {
        const SurfaceScale scale{factor, ratio};
        const QSize shown = scale.logicalSize(client.width(), client.height()).grownBy(decoration);
        if (shown.width() <= available.width() && shown.height() <= available.height())
            return factor;
    }
    return 1;
}

} // namespace zentavio::platform

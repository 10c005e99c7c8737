#include "platform/qt/DialogUnits.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace zentavio::platform {

QRect toPixels(const Rect& place, qreal pixelsPerUnit)
{
    const auto at = [pixelsPerUnit](int units) { return static_cast<int>(std::lround(units * pixelsPerUnit)); };
    const int left = at(place.left);
    const int top = at(place.top);
    return {left, top, std::max(0, at(place.right) - left), std::max(0, at(place.bottom) - top)};
}

QFont controlFont()
{
    // A line of 8 units (16 pixels) holds one line of text; 12 pixels leave room for the
    // descenders, and its characters are narrower than the 8 pixels the texts were measured for.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

} // namespace zentavio::platform

#include "platform/qt/DialogUnits.h"

#include <QApplication>

namespace zentavio::platform {

QRect toPixels(const Rect& place, int pixelsPerUnit)
{
    return {place.left * pixelsPerUnit, place.top * pixelsPerUnit, place.width() * pixelsPerUnit,
            place.height() * pixelsPerUnit};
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

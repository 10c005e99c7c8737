/*
 * Converts the program's icons and cursors to Qt's images and cursors. toQCursor uses toQImage for
 * custom pictures and falls back to the arrow when that yields a null image.
 */
#include "platform/qt/Pictures.h"

#include <QPixmap>

#include <cstring>

namespace zentavio::platform {

QImage toQImage(const IconImage& icon)
{
    // The copy below reads width times height pixels, so a 32 by 32 icon needs at least 1024; with
    // fewer, the result is a null image.
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.argb.size() < static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
        return {};
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    // Rows are copied one by one to where scanLine says each begins.
    for (int y = 0; y < icon.height; ++y)
        std::memcpy(image.scanLine(y), icon.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width),
                    static_cast<std::size_t>(icon.width) * sizeof(std::uint32_t));
    return image;
}

QCursor toQCursor(const Cursor& cursor)
{
    switch (cursor.kind) {
    case StandardCursor::wait: return QCursor(Qt::WaitCursor);
    case StandardCursor::custom:
        if (cursor.image) {
            const QImage image = toQImage(*cursor.image);
            if (!image.isNull())
                return QCursor(QPixmap::fromImage(image), cursor.image->hotspotX, cursor.image->hotspotY);
        }
        return QCursor(Qt::ArrowCursor);
    case StandardCursor::none:
    case StandardCursor::arrow: break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace zentavio::platform

#pragma once

// Places of controls in pixels. A dialog's templates place its items in dialog units, laid out
// for the system font of 8 x 16 pixels: a unit is a quarter of its average character width
// across and an eighth of its height down, two pixels either way. The font the controls show is
// chosen to fit those places.

#include <QFont>
#include <QRect>

#include "platform/gdi/Types.h"

namespace zentavio::platform {

constexpr int pixelsPerDialogUnit = 2;

// Edges are rounded to the nearest pixel, so that places side by side stay side by side.
QRect toPixels(const Rect& place, qreal pixelsPerUnit);
// The font of dialogs and child controls.
QFont controlFont();

} // namespace zentavio::platform

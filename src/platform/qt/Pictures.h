#pragma once

// Icons and cursors of the program's resources as Qt shows them.

#include <QCursor>
#include <QImage>

#include "platform/user/Resources.h"

namespace zentavio::platform {

QImage toQImage(const IconImage& icon);
// A cursor without a picture of its own (or none at all) shows as the arrow.
QCursor toQCursor(const Cursor& cursor);

} // namespace zentavio::platform

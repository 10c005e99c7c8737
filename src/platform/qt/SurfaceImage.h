#pragma once

// The client surface as Qt shows it: its pixels, in the display's layout, converted to 32-bit RGB.

#include <QImage>

#include "platform/Gdi.h"

namespace zentavio::platform {

// Converts `area` of `surface` into `image`. An image of another size or format is made anew
// and converted whole. Returns the part of the image that was converted.
Rect convertSurface(const Surface& surface, const Rect& area, QImage& image);

} // namespace zentavio::platform

#pragma once

// The client surface as Qt shows it: its pixels, in the display's layout, converted to 32-bit RGB.

#include <QImage>

#include "platform/gdi/Gdi.h"

namespace zentavio::platform {

// Converts `area` of `surface` into `image`. An image of another size or format is made anew
// and converted whole. Returns the part of the image that was converted.
Rect convertSurface(const Surface& surface, const Rect& area, QImage& image);

// Copies `area` of `image` into `enlarged` with every pixel a square of factor x factor pixels,
// nothing blended. An enlarged image of another size is made anew and filled whole. Returns the
// part of `image` that was copied.
Rect enlargeImage(const QImage& image, const Rect& area, int factor, QImage& enlarged);

} // namespace zentavio::platform

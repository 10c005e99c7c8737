#pragma once

// The client surface as Qt shows it: its pixels, in the display's layout, converted to 32-bit RGB.

#include <QImage>

#include <vector>

#include "platform/gdi/Gdi.h"

namespace zentavio::platform {

// Converts `area` of `surface` into `image`. An image of another size or format is made anew
// and converted whole. Returns the part of the image that was converted; `changed` gets the
// parts whose pixels changed, as bands of rows, top first.
Rect convertSurface(const Surface& surface, const Rect& area, QImage& image, std::vector<Rect>* changed = nullptr);

// Copies `area` of `image` into `enlarged` with every pixel a square of factor x factor pixels,
// nothing blended. An enlarged image of another size is made anew and filled whole. Returns the
// part of `image` that was copied.
Rect enlargeImage(const QImage& image, const Rect& area, int factor, QImage& enlarged);

} // namespace zentavio::platform

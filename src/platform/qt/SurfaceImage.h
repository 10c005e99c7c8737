#pragma once

// The client surface as Qt shows it: its pixels, in the display's layout, converted to 32-bit RGB.

#include <QImage>

#include <vector>

#include "platform/gdi/Gdi.h"

namespace zentavio::platform {

// Converts `area` of `surface`, cut to the surface, into opaque 32-bit pixels (0xFFRRGGBB): the
// area's row y goes to `target` + (y - area.top) * `stride` pixels. Returns the part converted.
Rect convertArea(const Surface& surface, const Rect& area, QRgb* target, qsizetype stride);

// The same over pixels that show the surface as it was: `changed` gets the rows whose pixels
// changed, as bands as wide as the part converted, top first.
void convertChanges(const Surface& surface, const Rect& area, QRgb* target, qsizetype stride, std::vector<Rect>& changed);

// Copies `area` of `image` into `enlarged` with every pixel a square of factor x factor pixels,
// nothing blended. An enlarged image of another size is made anew and filled whole. Returns the
// part of `image` that was copied.
Rect enlargeImage(const QImage& image, const Rect& area, int factor, QImage& enlarged);

} // namespace zentavio::platform

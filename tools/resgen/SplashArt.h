#pragma once

// The splash picture: the capture card with its name above it, 365 x 286 pixels in 256 colours.

#include "platform/kernel/ImageFile.h"

#include <QString>

namespace zentavio::resgen {

platform::IndexedImage makeSplash(const QString& fontDirectory);

} // namespace zentavio::resgen

#pragma once

// The program's icon (32 x 32 and 16 x 16 in the VGA colours) and its pointing-hand cursor.

#include "platform/kernel/ImageFile.h"

#include <vector>

namespace zentavio::resgen {

std::vector<platform::IndexedImage> makeIcon();
platform::IndexedImage makeCursor();

} // namespace zentavio::resgen

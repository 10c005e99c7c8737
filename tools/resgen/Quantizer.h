#pragma once

// Reduces a true-colour picture to a palette of at most 256 colours: median cut, refined by a few
// rounds of k-means, then error diffusion so gradients stay smooth.

#include "platform/kernel/ImageFile.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace zentavio::resgen {

// `fixed` colours (0x00RRGGBB) head the palette and are kept exactly; pixels where `keep` is
// set (one flag a pixel, or empty) take their nearest colour without dithering, so flat areas
// of those colours stay clean.
platform::IndexedImage quantize(const QImage& picture, const std::vector<std::uint32_t>& fixed, const std::vector<bool>& keep);

} // namespace zentavio::resgen

#pragma once

// Fitting a picture of any size to the card's 384 x 288 picture.

#include "card/CardSource.h"

#include <cstdint>

namespace zentavio {

// Scales a picture of 0xAARRGGBB pixels (rows of `width` pixels, top row first, alpha ignored)
// by the same factor in both directions so that it covers the card's picture, and keeps the
// centre. Shrinking averages the pixels each output pixel covers; enlarging interpolates between
// neighbours. An empty picture gives black.
void fitCardPicture(const std::uint32_t* pixels, int width, int height, CardPicture rgb);

} // namespace zentavio

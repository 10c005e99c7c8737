#pragma once

// What the simulated card sees: a source gives the card's 384 x 288 picture for each sync period.
// The built-in test picture is one; a still picture, a video file, or anything else that FFmpeg's
// libraries open can be another, scaled and cropped to the card's picture.

#include "ports/CardPorts.h"

#include <cstdint>
#include <span>

namespace zentavio {

using CardPicture = std::span<std::uint8_t, cardPictureBytes>;

class CardSource {
public:
    virtual ~CardSource() = default;

    // Fills `rgb` with the picture of sync period `frame`, counted at 25 a second since the
    // program started. The card asks once for each frame it latches.
    virtual void picture(std::uint64_t frame, CardPicture rgb) = 0;

    // True when every frame shows the same picture, so that the card takes it only once.
    virtual bool still() const { return false; }
};

} // namespace zentavio

#pragma once

// The simulated card's built-in source: colour bars over a grey scale, a running clock of card
// time (minutes, seconds and frames within the second, mm:ss.ff) in the middle of the picture,
// the frame number below, and a disc that bounces across all of it. Every frame differs from the one before, so the live view
// visibly moves and no two recordings are alike. All colours lie inside what the card's pixel
// format can carry.

#include "card/CardSource.h"

namespace zentavio {

class TestPicture : public CardSource {
public:
    void picture(std::uint64_t frame, CardPicture rgb) override;
};

} // namespace zentavio

#pragma once

// The driver of the capture card at I/O base 0x300: it reads frames of a chosen size and place
// out of the card's picture, and waits for the card's frame sync. The card needs no opening or
// closing; every grab is self-contained. A missing card is never reported: a sync wait then ends
// after its poll budget and the grab stores whatever the data port delivers.

#include "ports/PortIo.h"

#include <cstdint>

namespace zentavio {

class CaptureCard {
public:
    explicit CaptureCard(PortIo& ports);

    // Reads `height` lines of `width` bytes (an even number) from the card's picture at the
    // origin into `destination`, rows without gaps; the buffer may be larger than 64 KB. `spare`
    // holds at least `width` bytes: a line that would cross a 64 KB boundary is read there first.
    // Only the low 8 bits of each origin reach the card.
    void grabFrame(std::uint8_t control, std::uint16_t xOrigin, std::uint16_t yOrigin, std::uint16_t width,
                   std::uint16_t height, std::uint8_t* destination, std::uint8_t* spare);

    // Returns once the frame-sync bit has risen, or after the poll budget.
    void waitFrameSync();

    std::uint8_t grabToggle() const { return grabToggle_; }

    // Reads of the status port that one sync wait may make, both of its phases together.
    static constexpr unsigned syncPollBudget = 65535;

private:
    // Returns true when the sync bit went from 0 to 1 within the budget.
    bool syncWait();
    void readLine(std::uint16_t skipWords, std::uint16_t width, std::uint8_t* line);

    PortIo& ports_;
    std::uint8_t grabToggle_ = 0;
};

} // namespace zentavio

#pragma once

// The capture card as it behaves at its ports, fed from a picture source instead of a camera.
//
// Frame sync: bit 0 of port 0x306 rises at the start of every 40 ms period of the clock (25 Hz)
// and stays up for the first 1.6 ms, the length of the vertical blanking. A status read that
// would give the same value as the read before it waits for the signal to change, so a sync wait
// sleeps instead of polling and never times out: it costs two or three reads. With `bypassSync`
// the bit simply alternates from read to read and nothing waits.
//
// Readout: the 16-bit read of 0x304 freezes the picture of the current period and starts its
// readout; every 8-bit read of 0x304 ends a line. The readout starts with 21 lines of vertical
// blanking, and every line with 4 bytes of horizontal blanking; everything outside the
// 384 x 288 picture reads as black. Each 16-bit read of 0x300 gives the line's next two bytes.
//
// Contrast: bits 0-4 of the control byte (port 0x302) scale every colour component about
// mid-grey by contrast / 15: 15 leaves the picture as it is, 0 makes it flat grey, 31 about
// doubles its contrast. Bit 7, the grab toggle, is ignored; the card starts at contrast 15.
//
// Any other access reads as an idle bus (all ones) and writes go nowhere.

#include "card/CardSource.h"
#include "ports/PortIo.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zentavio {

class SimulatedCard : public PortIo {
public:
    explicit SimulatedCard(std::unique_ptr<CardSource> source, bool bypassSync = false);

    std::uint8_t inByte(std::uint16_t port) override;
    std::uint16_t inWord(std::uint16_t port) override;
    void outByte(std::uint16_t port, std::uint8_t value) override;
    void outWord(std::uint16_t port, std::uint16_t value) override;
    void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) override;

    static constexpr std::uint64_t syncPulseMicros = 1600;
    static constexpr std::uint8_t neutralContrast = 15;

private:
    std::uint8_t readStatus();
    void startReadout();
    void readPixels(std::uint8_t* out, std::size_t count);

    std::unique_ptr<CardSource> source_;
    bool bypassSync_;
    std::optional<std::uint8_t> lastStatus_;
    std::uint8_t contrast_ = neutralContrast;

    // The source's picture of `pictureFrame_`, and the card's bytes made from it at
    // `encodedContrast_`.
    std::vector<std::uint8_t> picture_;
    std::vector<std::uint8_t> adjusted_;
    std::vector<std::uint8_t> encoded_;
    std::optional<std::uint64_t> pictureFrame_;
    std::optional<std::uint8_t> encodedContrast_;
    std::array<std::uint8_t, 4> blackGroup_{};

    // The readout position: line of the frame, counting the blanking lines, and byte of the line.
    std::uint64_t line_;
    std::uint64_t byte_ = 0;
};

} // namespace zentavio

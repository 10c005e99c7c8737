#pragma once

// The processor's I/O port instructions, as the capture card driver uses them. Behind this
// interface stand the simulated card (the default), the real ports, and the recording fakes of
// the tests.

#include <cstddef>
#include <cstdint>

namespace zentavio {

class PortIo {
public:
    virtual ~PortIo();
    virtual std::uint8_t inByte(std::uint16_t port) = 0;
    virtual std::uint16_t inWord(std::uint16_t port) = 0;
    virtual void outByte(std::uint16_t port, std::uint8_t value) = 0;
    virtual void outWord(std::uint16_t port, std::uint16_t value) = 0;
    // The 16-bit string input: `words` reads of `port`, stored one after another from
    // `destination`, each low byte first.
    virtual void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) = 0;
};

} // namespace zentavio

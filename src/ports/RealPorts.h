#pragma once

// The processor's own I/O ports, for a machine with the capture card: x86 Linux with the right to
// reach ports 0x300-0x307 (root). Elsewhere opening always fails with the reason.

#include "ports/PortIo.h"

#include <memory>
#include <string>

namespace zentavio {

class RealPorts : public PortIo {
public:
    // Returns nullptr, with a text for the user in `error`, when the ports cannot be reached.
    static std::unique_ptr<PortIo> open(std::string& error);
    ~RealPorts() override;

    std::uint8_t inByte(std::uint16_t port) override;
    std::uint16_t inWord(std::uint16_t port) override;
    void outByte(std::uint16_t port, std::uint8_t value) override;
    void outWord(std::uint16_t port, std::uint16_t value) override;
    void inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words) override;

private:
    RealPorts() = default;
};

} // namespace zentavio

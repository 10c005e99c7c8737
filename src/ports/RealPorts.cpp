/*
 * Carries out the card driver's port calls with the x86 port instructions on Linux; on other
 * machines open() fails and no object is made. Access is granted in open() and withdrawn in the
 * destructor, so the object must outlive the last port call.
 */
#include "ports/RealPorts.h"

#include "ports/CardPorts.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define ZENTAVIO_HAVE_PORTS 1
#include <sys/io.h>

#include <cerrno>
#include <cstring>
#endif

namespace zentavio {
namespace {

std::string refusal(const char* reason)
{
    return std::string("cannot reach the capture card's I/O ports 0x300-0x307: ") + reason +
           " (run as root on an x86 machine with the card)";
}

} // namespace

#if ZENTAVIO_HAVE_PORTS

std::unique_ptr<PortIo> RealPorts::open(std::string& error)
{
    // Linux grants this to the calling thread, so a thread that is already running gains no
    // access. The range is 0x300 up to 0x300 + 8 - 1 = 0x307.
    if (ioperm(cardPortBase, cardPortCount, 1) != 0) {
        error = refusal(std::strerror(errno));
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<PortIo>(new RealPorts);
}

RealPorts::~RealPorts()
{
    ioperm(cardPortBase, cardPortCount, 0);
}

std::uint8_t RealPorts::inByte(std::uint16_t port)
{
    return inb(port);
}

std::uint16_t RealPorts::inWord(std::uint16_t port)
{
    return inw(port);
}

void RealPorts::outByte(std::uint16_t port, std::uint8_t value)
{
    // The system's function takes the value first and the port second, the reverse of this
    // interface; swapped arguments would still compile.
    outb(value, port);
}

void RealPorts::outWord(std::uint16_t port, std::uint16_t value)
{
    outw(value, port);
}

// The processor stores each word little-endian: low byte first, as the frame wants it.
void RealPorts::inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words)
{
    insw(port, destination, words);
}

#else

std::unique_ptr<PortIo> RealPorts::open(std::string& error)
{
    error = refusal("this machine has no x86 port instructions");
    return nullptr;
}

RealPorts::~RealPorts() = default;

// No object exists on this machine; these only complete the class.
std::uint8_t RealPorts::inByte(std::uint16_t)
{
    return 0xFF;
}

std::uint16_t RealPorts::inWord(std::uint16_t)
{
    return 0xFFFF;
}

void RealPorts::outByte(std::uint16_t, std::uint8_t)
{
}

void RealPorts::outWord(std::uint16_t, std::uint16_t)
{
}

void RealPorts::inWordString(std::uint16_t, std::uint8_t* destination, std::size_t words)
{
    // A word is two bytes, so 192 words fill 384 bytes.
    for (std::size_t k = 0; k < 2 * words; ++k)
        destination[k] = 0xFF;
}

#endif

} // namespace zentavio

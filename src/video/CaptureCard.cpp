#include "video/CaptureCard.h"

#include "ports/CardPorts.h"

#include <algorithm>
#include <cstring>

namespace zentavio {
namespace {

constexpr std::uint64_t segmentBytes = 65536;

} // namespace

CaptureCard::CaptureCard(PortIo& ports)
    : ports_(ports)
{
}

bool CaptureCard::syncWait()
{
    unsigned reads = 0;
    while (reads < syncPollBudget) {
        ++reads;
        if ((ports_.inByte(cardStatusPort) & cardSyncBit) == 0) {
            while (reads < syncPollBudget) {
                ++reads;
                if (ports_.inByte(cardStatusPort) & cardSyncBit)
                    return true;
            }
            return false;
        }
    }
    return false;
}

void CaptureCard::waitFrameSync()
{
    syncWait();
}

void CaptureCard::readLine(std::uint16_t skipWords, std::uint16_t width, std::uint8_t* line)
{
    for (std::uint16_t k = 0; k < skipWords; ++k)
        ports_.inWord(cardDataPort);
    ports_.inWordString(cardDataPort, line, width / 2u);
    ports_.inByte(cardLinePort);
}

void CaptureCard::grabFrame(std::uint8_t control, std::uint16_t xOrigin, std::uint16_t yOrigin, std::uint16_t width,
                            std::uint16_t height, std::uint8_t* destination, std::uint8_t* spare)
{
    // The toggle changes with every call, whether or not the control byte reaches the card.
    grabToggle_ = static_cast<std::uint8_t>(~grabToggle_);
    const std::uint8_t toggle = grabToggle_ & cardToggleBit;
    if (height == 0)
        return;

    if (syncWait())
        ports_.outByte(cardControlPort, static_cast<std::uint8_t>(control | toggle));
    ports_.inWord(cardLinePort);

    // The line counter is 8 bits wide: a count of 0 skips 256 lines.
    const unsigned counted = ((yOrigin & 0xFFu) + cardBlankingLines) & 0xFFu;
    const unsigned skipLines = counted == 0 ? 256u : counted;
    for (unsigned k = 0; k < skipLines; ++k)
        ports_.inByte(cardLinePort);

    // The origin's low byte, rounded down to a whole pixel group, plus the horizontal blanking.
    const auto skipWords = static_cast<std::uint16_t>(2 * ((xOrigin & 0xFFu) / 4 + 1));

    // Lines go straight into place in runs that end at 64 KB boundaries; a line that would
    // straddle one is read into the spare buffer and copied across it.
    unsigned linesLeft = height;
    while (linesLeft > 0) {
        const std::uint64_t room = segmentBytes - (reinterpret_cast<std::uintptr_t>(destination) % segmentBytes);
        // A width of 0 stores nothing, so all lines fit.
        const std::uint64_t fit = width == 0 ? linesLeft : room / width;
        if (fit == 0) {
            readLine(skipWords, width, spare);
            std::memcpy(destination, spare, width);
            destination += width;
            --linesLeft;
            continue;
        }
        const auto run = static_cast<unsigned>(std::min<std::uint64_t>(fit, linesLeft));
        for (unsigned k = 0; k < run; ++k)
            readLine(skipWords, width, destination + std::size_t{k} * width);
        destination += std::uint32_t{run} * width;
        linesLeft -= run;
    }
}

} // namespace zentavio

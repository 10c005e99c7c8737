/*
 * Answers port accesses as the card would, from the clock and a picture source. Status reads
 * derive the sync bit from the time; the word read of the line port has `startReadout` fetch,
 * adjust and encode a picture and reset the position, which data reads and line-end reads then
 * advance. `readPixels` serves each data read from that encoded picture or from black, so a change
 * of source picture or contrast shows only at the next readout.
 */
#include "card/SimulatedCard.h"

#include "platform/kernel/Clock.h"
#include "video/PixelEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zentavio {
namespace {

constexpr std::size_t pictureBytes = std::size_t{cardPictureWidth} * cardPictureHeight;
constexpr std::uint64_t pictureEndLine = cardBlankingLines + cardPictureHeight;

std::uint8_t syncAt(std::uint64_t micros)
{
    return micros % cardFramePeriodMicros < SimulatedCard::syncPulseMicros ? cardSyncBit : 0;
}

// At 41000 the pulse is up and ends at 41600; at 45000 it is down and the next one starts at
// 80000.
std::uint64_t nextSyncChange(std::uint64_t micros)
{
    const std::uint64_t periodStart = micros - micros % cardFramePeriodMicros;
    return syncAt(micros) ? periodStart + SimulatedCard::syncPulseMicros : periodStart + cardFramePeriodMicros;
}

} // namespace

// The position starts below the picture, so data read before the first readout is black.
SimulatedCard::SimulatedCard(std::unique_ptr<CardSource> source, bool bypassSync)
    : source_(std::move(source))
    , bypassSync_(bypassSync)
    , picture_(cardPictureBytes)
    , adjusted_(cardPictureBytes)
    , encoded_(pictureBytes)
    , line_(pictureEndLine)
{
    const std::uint8_t black[12] = {};
    encodeGroup(black, blackGroup_.data());
}

std::uint8_t SimulatedCard::readStatus()
{
    std::uint8_t value;
    if (bypassSync_) {
        // The first read gives 0, the next one the sync bit.
        value = lastStatus_.value_or(cardSyncBit) ? 0 : cardSyncBit;
    } else {
        platform::Clock& clock = platform::clock();
        const std::uint64_t now = clock.microseconds();
        value = syncAt(now);
        if (lastStatus_ == value) {
            clock.sleepUntil(nextSyncChange(now));
            // The value is flipped rather than read from the clock again, so a sleep that overruns
            // still reports the change it waited for.
            value ^= cardSyncBit;
        }
    }
    lastStatus_ = value;
    return value;
}

void SimulatedCard::startReadout()
{
    const std::uint64_t frame = platform::clock().microseconds() / cardFramePeriodMicros;
    // The source is asked at most once per sync period, and no more once it is still and has given
    // a picture.
    const bool newPicture = !pictureFrame_ || (*pictureFrame_ != frame && !source_->still());
    if (newPicture) {
        source_->picture(frame, CardPicture(picture_.data(), cardPictureBytes));
        pictureFrame_ = frame;
    }
    // Scaling starts from the untouched `picture_`, so contrast changes do not add up and need no
    // new picture from the source.
    if (newPicture || encodedContrast_ != contrast_) {
        std::array<std::uint8_t, 256> scaled;
        for (int v = 0; v < 256; ++v) {
            // At contrast 31 a value of 100 becomes 70, and 200 becomes 277, which is clamped to
            // 255.
            const long out = std::lround(128 + (v - 128) * static_cast<double>(contrast_) / neutralContrast);
            scaled[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(out, 0L, 255L));
        }
        std::transform(picture_.begin(), picture_.end(), adjusted_.begin(),
                       [&](std::uint8_t v) { return scaled[v]; });
        encodeFrame(adjusted_.data(), cardPictureWidth * 3, cardPictureWidth, cardPictureHeight, encoded_.data());
        encodedContrast_ = contrast_;
    }
    line_ = 0;
    byte_ = 0;
}

void SimulatedCard::readPixels(std::uint8_t* out, std::size_t count)
{
    const bool onPictureLine = line_ >= cardBlankingLines && line_ < pictureEndLine;
    // Each round copies one stretch of the line: left blanking, picture, or the rest. A read of
    // 388 bytes from the line's start gives 4 black bytes and then 384 of the picture.
    while (count > 0) {
        std::size_t run;
        if (onPictureLine && byte_ >= cardBlankingBytes && byte_ < cardBlankingBytes + cardPictureWidth) {
            const std::uint64_t column = byte_ - cardBlankingBytes;
            run = static_cast<std::size_t>(std::min<std::uint64_t>(count, cardPictureWidth - column));
            std::memcpy(out, &encoded_[(line_ - cardBlankingLines) * cardPictureWidth + column], run);
        } else {
            run = onPictureLine && byte_ < cardBlankingBytes
                      ? static_cast<std::size_t>(std::min<std::uint64_t>(count, cardBlankingBytes - byte_))
                      : count;
            // Black keeps its place in the pixel groups, which start on multiples of 4.
            for (std::size_t k = 0; k < run; ++k)
                out[k] = blackGroup_[(byte_ + k) & 3];
        }
        out += run;
        count -= run;
        byte_ += run;
    }
}

std::uint8_t SimulatedCard::inByte(std::uint16_t port)
{
    switch (port) {
    case cardStatusPort:
        return readStatus();
    case cardLinePort:
        // Not limited: lines past the picture read as black until the next readout.
        ++line_;
        byte_ = 0;
        return 0;
    default:
        return 0xFF;
    }
}

std::uint16_t SimulatedCard::inWord(std::uint16_t port)
{
    switch (port) {
    case cardDataPort: {
        std::uint8_t pair[2];
        readPixels(pair, 2);
        // The earlier byte goes into the low half, so word reads and string reads give the same
        // byte order in little-endian memory.
        return static_cast<std::uint16_t>(pair[0] | pair[1] << 8);
    }
    case cardLinePort:
        startReadout();
        return 0;
    default:
        return 0xFFFF;
    }
}

void SimulatedCard::outByte(std::uint16_t port, std::uint8_t value)
{
    if (port == cardControlPort)
        contrast_ = value & cardContrastMask;
}

void SimulatedCard::outWord(std::uint16_t, std::uint16_t)
{
}

void SimulatedCard::inWordString(std::uint16_t port, std::uint8_t* destination, std::size_t words)
{
    if (port == cardDataPort)
        readPixels(destination, 2 * words);
    else
        std::memset(destination, 0xFF, 2 * words);
}

} // namespace zentavio

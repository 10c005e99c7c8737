#pragma once

// The capture card's port map and the geometry of the picture it reads out. The driver and the
// simulated card both speak in these terms.

#include <cstddef>
#include <cstdint>

namespace zentavio {

constexpr std::uint16_t cardPortBase = 0x300;
constexpr std::uint16_t cardPortCount = 8;

constexpr std::uint16_t cardDataPort = 0x300;    // 16-bit reads: the next two bytes of the line
constexpr std::uint16_t cardControlPort = 0x302; // 8-bit write: contrast in bits 0-4, grab toggle in bit 7
constexpr std::uint16_t cardLinePort = 0x304;    // a 16-bit read starts a frame, each 8-bit read ends a line
constexpr std::uint16_t cardStatusPort = 0x306;  // bit 0: the frame-sync signal

constexpr std::uint8_t cardSyncBit = 0x01;
constexpr std::uint8_t cardContrastMask = 0x1F;
constexpr std::uint8_t cardToggleBit = 0x80;

// The card's picture: 384 x 288 pixels, one byte each. The readout of a frame starts with
// 21 lines of vertical blanking, and every line with 4 bytes of horizontal blanking.
constexpr int cardPictureWidth = 384;
constexpr int cardPictureHeight = 288;
constexpr int cardBlankingLines = 21;
constexpr int cardBlankingBytes = 4;

// The frame-sync signal of the card's video source rises 25 times a second.
constexpr std::uint64_t cardFramePeriodMicros = 40000;

// One picture of a source: 384 x 288 pixels of r, g, b bytes, top row first.
constexpr std::size_t cardPictureBytes = std::size_t{cardPictureWidth} * cardPictureHeight * 3;

} // namespace zentavio

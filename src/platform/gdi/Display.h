#pragma once

// The virtual display the program draws on. Its mode decides the bits per pixel that the
// display reports and the layout in which device-dependent bitmaps and the window's client
// surface hold their pixels. The default is 16 bits in the 5-6-5 layout; the others exist so that
// every branch of the program's colour-mode detection runs for real.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/Types.h"

namespace zentavio::platform {

enum class DisplayMode {
    rgb565,      // 16 bits per pixel, 5-6-5
    rgb555,      // reports 16 bits per pixel, holds 5-5-5
    rgb555Bits15, // reports 15 bits per pixel, holds 5-5-5
    indexed8,    // 256 colours from a fixed palette
    rgb24,       // 24 bits per pixel, blue, green, red bytes
    rgb4444,     // 16 bits per pixel in a layout that is neither 5-6-5 nor 5-5-5
};

// The names used on the command line: 565, 555, 15, 8, 24, 4444.
std::optional<DisplayMode> parseDisplayMode(std::string_view name);
std::string_view displayModeName(DisplayMode mode);

// How pixels of one depth are laid out on the current display.
class PixelFormat {
public:
    PixelFormat(DisplayMode mode, int bitsPerPixel);
    int bitsPerPixel() const { return bits_; }  // as reported
    int bytesPerPixel() const;
    std::uint32_t encode(ColorRef colour) const; // the pixel value of the nearest colour
    ColorRef decode(std::uint32_t pixel) const;
    void store(std::uint8_t* at, std::uint32_t pixel) const;
    std::uint32_t load(const std::uint8_t* at) const;
    bool operator==(const PixelFormat& other) const { return mode_ == other.mode_ && bits_ == other.bits_; }

private:
    DisplayMode mode_;
    int bits_;
};

DisplayMode displayMode();
void setDisplayMode(DisplayMode mode);
int displayBitsPerPixel();
PixelFormat displayFormat();
// The format that pixels of a bitmap of `bits` bits per pixel have on this display.
PixelFormat formatForDepth(int bits);

// System colours used by the program.
enum class SystemColor { buttonFace, buttonShadow, buttonHighlight, buttonText, window, windowText };
ColorRef systemColor(SystemColor which);

} // namespace zentavio::platform

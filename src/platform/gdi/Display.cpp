/*
 * Translates colours to pixel values and back for the display mode in force, and supplies the
 * fixed system colours. The mode is one shared variable; displayFormat and formatForDepth copy it
 * into a PixelFormat, which then works on its own. A colour to be drawn goes through encode to a
 * pixel value and through store to bytes, and load and decode lead back. The 8-bit and 4-bit
 * depths hold indexes into a common palette, and the others hold the colour itself, rounded to
 * what the depth can carry.
 */
#include "platform/gdi/Display.h"

#include <array>
#include <climits>

namespace zentavio::platform {
namespace {

// Shared by the whole program. A PixelFormat made before a change keeps the mode it was built
// with.
DisplayMode currentMode = DisplayMode::rgb565;

// The 256-colour palette: the 16 colours of the VGA, a 6 x 6 x 6 colour cube and a grey ramp.
const std::array<ColorRef, 256>& palette()
{
    static const std::array<ColorRef, 256> colours = [] {
        std::array<ColorRef, 256> p{};
        const ColorRef vga[16] = {rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
                                  rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
                                  rgb(128, 128, 128), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
                                  rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
        // Runs on through all three fills: 16 fixed colours, 216 cube colours and 24 greys make
        // exactly 256. The order matters, since pixels store these indexes and depth 4 relies on
        // the first 16.
        int n = 0;
        for (ColorRef c : vga)
            p[static_cast<std::size_t>(n++)] = c;
        // Blue runs fastest, so a cube colour sits at 16 + 36r + 6g + b: steps 1, 2, 3 give index
        // 67, which is rgb(51, 102, 153).
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p[static_cast<std::size_t>(n++)] = rgb(r * 51, g * 51, b * 51);
        // The greys run from 8 to 238 in steps of 10; black and white are already in the palette.
        for (int i = 0; n < 256; ++i)
            p[static_cast<std::size_t>(n++)] = rgb(8 + i * 10, 8 + i * 10, 8 + i * 10);
        return p;
    }();
    return colours;
}

// Picks the palette entry with the smallest squared distance; rgb(50, 100, 150) gets index 67 at
// distance 1 + 4 + 9 = 14.
std::uint32_t nearestIndex(ColorRef c)
{
    const auto& p = palette();
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 256; ++i) {
        const int dr = redOf(p[static_cast<std::size_t>(i)]) - redOf(c);
        const int dg = greenOf(p[static_cast<std::size_t>(i)]) - greenOf(c);
        const int db = blueOf(p[static_cast<std::size_t>(i)]) - blueOf(c);
        const int d = dr * dr + dg * dg + db * db;
        // Strictly less, so the lowest index wins a tie: white yields 15, not its double at 231 in
        // the cube.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return static_cast<std::uint32_t>(best);
}

int expand(int value, int bits)
{
    // Spreads a component of `bits` bits over 0..255 the way display drivers do: repeat the top bits.
    const int shifted = value << (8 - bits);
    // With 5 bits, 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132; a plain shift would
    // leave full brightness at 248. One repeat fills the low bits for widths of 4 and up.
    return shifted | (shifted >> bits);
}

} // namespace

// Names must match exactly. "555" and "15" share a pixel layout but differ in the depth the
// display reports, 16 against 15.
std::optional<DisplayMode> parseDisplayMode(std::string_view name)
{
    if (name == "565")
        return DisplayMode::rgb565;
    if (name == "555")
        return DisplayMode::rgb555;
    if (name == "15")
        return DisplayMode::rgb555Bits15;
    if (name == "8")
        return DisplayMode::indexed8;
    if (name == "24")
        return DisplayMode::rgb24;
    if (name == "4444")
        return DisplayMode::rgb4444;
    return std::nullopt;
}

// Gives back the names that parseDisplayMode accepts, so a mode survives the trip through text.
std::string_view displayModeName(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::rgb565: return "565";
    case DisplayMode::rgb555: return "555";
    case DisplayMode::rgb555Bits15: return "15";
    case DisplayMode::indexed8: return "8";
    case DisplayMode::rgb24: return "24";
    case DisplayMode::rgb4444: return "4444";
    }
    return "565";
}

// The mode has a say only at depth 16, where several layouts share one size; at other depths the
// bit count alone decides.
PixelFormat::PixelFormat(DisplayMode mode, int bitsPerPixel) : mode_(mode), bits_(bitsPerPixel) {}

// Depths 1 and 4 count as a whole byte as well, so store and load do not pack several pixels into
// one.
int PixelFormat::bytesPerPixel() const
{
    switch (bits_) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 1;
    }
}

std::uint32_t PixelFormat::encode(ColorRef c) const
{
    const std::uint32_t r = static_cast<std::uint32_t>(redOf(c));
    const std::uint32_t g = static_cast<std::uint32_t>(greenOf(c));
    const std::uint32_t b = static_cast<std::uint32_t>(blueOf(c));
    switch (bits_) {
    // The weights add up to 100, so the threshold is scaled by 100 instead of dividing the sum:
    // pure green reaches 15045 of the 12800 needed and turns white, pure red with 7650 turns
    // black.
    case 1: return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1u : 0u;
    case 4: {
        // The VGA colours are the first 16 of the palette.
        const auto& p = palette();
        std::uint32_t best = 0;
        int bestDistance = INT_MAX;
        // Stops at 16 because a 4-bit pixel can hold no higher index, even where a later palette
        // entry lies closer.
        for (std::uint32_t i = 0; i < 16; ++i) {
            const int dr = redOf(p[i]) - static_cast<int>(r), dg = greenOf(p[i]) - static_cast<int>(g),
                      db = blueOf(p[i]) - static_cast<int>(b);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }
    case 8: return nearestIndex(c);
    case 15: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case 16:
        switch (mode_) {
        case DisplayMode::rgb555:
        case DisplayMode::rgb555Bits15: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        // The top four bits are set to ones and ignored by decode.
        case DisplayMode::rgb4444: return 0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
        // Also serves the 8-bit and 24-bit modes when a 16-bit format is asked for. rgb(255, 128,
        // 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
        default: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        }
    default: return b | g << 8 | r << 16; // 24 and 32 bits: blue in the lowest byte
    }
}

// Reverses encode up to the bits lost in rounding: 0xFC00 in the 565 layout comes back as rgb(255,
// 130, 0).
ColorRef PixelFormat::decode(std::uint32_t p) const
{
    switch (bits_) {
    case 1: return p ? rgb(255, 255, 255) : rgb(0, 0, 0);
    // The mask keeps the index within the VGA colours whatever the higher bits hold.
    case 4: return palette()[p & 15];
    case 8: return palette()[p & 255];
    case 15:
        return rgb(expand(static_cast<int>((p >> 10) & 31), 5), expand(static_cast<int>((p >> 5) & 31), 5),
                   expand(static_cast<int>(p & 31), 5));
    case 16:
        switch (mode_) {
        case DisplayMode::rgb555:
        case DisplayMode::rgb555Bits15:
            return rgb(expand(static_cast<int>((p >> 10) & 31), 5), expand(static_cast<int>((p >> 5) & 31), 5),
                       expand(static_cast<int>(p & 31), 5));
        case DisplayMode::rgb4444:
            // Multiplying by 17 repeats the four bits, so 15 becomes 255 and 8 becomes 136.
            return rgb(static_cast<int>((p >> 8) & 15) * 17, static_cast<int>((p >> 4) & 15) * 17,
                       static_cast<int>(p & 15) * 17);
        default:
            return rgb(expand(static_cast<int>((p >> 11) & 31), 5), expand(static_cast<int>((p >> 5) & 63), 6),
                       expand(static_cast<int>(p & 31), 5));
        }
    default: return rgb(static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255));
    }
}

// Writes the lowest byte first by falling from the highest byte down to at[0], so 0xFC00 is stored
// as 00 FC. The caller must provide bytesPerPixel() bytes; the address needs no alignment.
void PixelFormat::store(std::uint8_t* at, std::uint32_t pixel) const
{
    switch (bytesPerPixel()) {
    case 4:
        at[3] = static_cast<std::uint8_t>(pixel >> 24);
        [[fallthrough]];
    case 3:
        at[2] = static_cast<std::uint8_t>(pixel >> 16);
        [[fallthrough]];
    case 2:
        at[1] = static_cast<std::uint8_t>(pixel >> 8);
        [[fallthrough]];
    default:
        at[0] = static_cast<std::uint8_t>(pixel);
    }
}

// Mirrors store byte for byte, so the two must keep the same order.
std::uint32_t PixelFormat::load(const std::uint8_t* at) const
{
    std::uint32_t pixel = 0;
    switch (bytesPerPixel()) {
    case 4:
        pixel |= static_cast<std::uint32_t>(at[3]) << 24;
        [[fallthrough]];
    case 3:
        pixel |= static_cast<std::uint32_t>(at[2]) << 16;
        [[fallthrough]];
    case 2:
        pixel |= static_cast<std::uint32_t>(at[1]) << 8;
        [[fallthrough]];
    default:
        pixel |= at[0];
    }
    return pixel;
}

DisplayMode displayMode()
{
    return currentMode;
}

void setDisplayMode(DisplayMode mode)
{
    currentMode = mode;
}

int displayBitsPerPixel()
{
    switch (currentMode) {
    case DisplayMode::rgb555Bits15: return 15;
    case DisplayMode::indexed8: return 8;
    case DisplayMode::rgb24: return 24;
    // Covers the 565, 555 and 4444 modes, which differ in layout but not in size.
    default: return 16;
    }
}

PixelFormat displayFormat()
{
    return PixelFormat(currentMode, displayBitsPerPixel());
}

// For pixels whose depth differs from the display's; at depth 16 the current mode still chooses
// the layout.
PixelFormat formatForDepth(int bits)
{
    return PixelFormat(currentMode, bits);
}

// Fixed colours that do not depend on the display mode; they still have to be encoded before they
// can be stored as pixels.
ColorRef systemColor(SystemColor which)
{
    switch (which) {
    case SystemColor::buttonFace: return rgb(192, 192, 192);
    case SystemColor::buttonShadow: return rgb(128, 128, 128);
    case SystemColor::buttonHighlight: return rgb(255, 255, 255);
    case SystemColor::buttonText: return rgb(0, 0, 0);
    case SystemColor::window: return rgb(255, 255, 255);
    case SystemColor::windowText: return rgb(0, 0, 0);
    }
    return rgb(0, 0, 0);
}

} // namespace zentavio::platform

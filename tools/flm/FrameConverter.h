#pragma once

// Card frames into the pictures the tool writes: the bitmap export's 5-6-5 pixels, the same
// pixels as 24-bit RGB, and Y4M frames of those RGB pixels. Every table is built once, not per
// frame as the recorder's export rebuilds its display table.

#include <cstdint>
#include <vector>

#include "video/Y4m.h"

namespace zentavio::flm {

class FrameConverter {
public:
    FrameConverter(std::uint16_t width, std::uint16_t height);

    // The frame through the 5-6-5 table, as the export converts it; valid until the next call.
    const std::vector<std::uint16_t>& pixels565(const std::uint8_t* card);
    // The export's colours as red, green, blue bytes, top row first.
    void rgb(const std::uint8_t* card, std::vector<std::uint8_t>& out);
    // The whole file the export writes for the frame: a bitmap, or with `png` a PNG picture of
    // the same pixels. False when there is no memory to compress the PNG picture.
    bool pictureFile(const std::uint8_t* card, bool png, std::vector<std::uint8_t>& file);
    // The frame as `writer` writes the RGB picture of rgb(): writer.recordBytes() at `out`.
    void y4mFrame(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out);

private:
    const std::uint16_t* table565();
    void bitmapFile(const std::uint8_t* card, std::vector<std::uint8_t>& file);
    void y4mFrame420(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out);

    std::uint16_t width_;
    std::uint16_t height_;
    std::vector<std::uint16_t> table565_;
    std::vector<std::uint16_t> pixels_;
    // The bitmap's blue, green and red bytes of each pixel code, in the low three bytes.
    std::vector<std::uint32_t> bgrTable_;
    // Pixel codes come out of the colour conversion through a table that holds each code
    // itself; the palette holds the Y4M samples of each code's 5-6-5 colour.
    std::vector<std::uint16_t> codeTable_;
    std::vector<std::uint64_t> palette_;
    std::vector<std::uint16_t> codes_;
    std::vector<std::uint8_t> rgb_;
};

} // namespace zentavio::flm

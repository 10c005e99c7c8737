#include "FrameConverter.h"

#include "Png.h"

#include <bit>
#include <cstring>

#include "movie/FrameExport.h"
#include "video/ColorTable.h"

namespace zentavio::flm {

FrameConverter::FrameConverter(std::uint16_t width, std::uint16_t height)
    : width_(width), height_(height), table565_(colorTableEntries), pixels_(std::size_t{width} * height)
{
    buildTable565(table565_.data());
}

const std::vector<std::uint16_t>& FrameConverter::pixels565(const std::uint8_t* card)
{
    convertFrame16(card, pixels_.data(), table565_.data(), static_cast<std::int16_t>(width_),
                   static_cast<std::int16_t>(height_));
    return pixels_;
}

void FrameConverter::rgb(const std::uint8_t* card, std::vector<std::uint8_t>& out)
{
    pixels565(card);
    out.resize(pixels_.size() * 3);
    std::uint8_t* next = out.data();
    for (std::uint16_t pixel : pixels_) {
        const Rgb24 colour = rgbOf565(pixel);
        *next++ = colour.red;
        *next++ = colour.green;
        *next++ = colour.blue;
    }
}

bool FrameConverter::pictureFile(const std::uint8_t* card, bool png, std::vector<std::uint8_t>& file)
{
    if (!png) {
        if (width_ % 4 == 0)
            bitmapFile(card, file);
        else
            bitmapFileBytes(pixels565(card).data(), width_, height_, file);
        return true;
    }
    rgb(card, rgb_);
    return encodePng(rgb_.data(), width_, height_, file);
}

// The bitmap of bitmapFileBytes straight from the card bytes, a group of four pixels at a time
// into twelve bytes made in registers and stored as one eight-byte and one four-byte word: rows of
// whole groups, which have no padding, read top row first into the file's rows from its end.
void FrameConverter::bitmapFile(const std::uint8_t* card, std::vector<std::uint8_t>& file)
{
    if (bgrTable_.empty()) {
        bgrTable_.resize(colorTableEntries);
        for (std::size_t code = 0; code < colorTableEntries; ++code) {
            const Rgb24 c = rgbOf565(table565_[code]);
            bgrTable_[code] = std::uint32_t{c.blue} | std::uint32_t{c.green} << 8 | std::uint32_t{c.red} << 16;
        }
    }
    const std::size_t width = width_;
    const std::size_t height = height_;
    const std::size_t rowBytes = width * 3;
    file.resize(bitmapHeadersSize + rowBytes * height);
    putBitmapHeaders(file.data(), width_, height_);
    std::uint8_t* const pixels = file.data() + bitmapHeadersSize;
    const std::uint32_t* const table = bgrTable_.data();
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* line = card + row * width;
        std::uint8_t* out = pixels + (height - 1 - row) * rowBytes;
        for (std::size_t x = 0; x < width; x += 4, out += 12) {
            std::uint32_t e[4];
            groupEntries(line + x, table, e);
            // Blue, green, red of the four pixels back to back: the first eight bytes hold the
            // first two pixels and two bytes of the third, the last four the rest.
            const std::uint64_t first = std::uint64_t{e[0]} | std::uint64_t{e[1]} << 24 | std::uint64_t{e[2]} << 48;
            const std::uint32_t rest = e[2] >> 16 | e[3] << 8;
            std::memcpy(out, &first, 8);
            std::memcpy(out + 8, &rest, 4);
        }
    }
}

void FrameConverter::y4mFrame(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out)
{
    if (palette_.empty()) {
        codeTable_.resize(colorTableEntries);
        palette_.resize(colorTableEntries);
        lumaAbove_.resize(colorTableEntries);
        for (unsigned code = 0; code < colorTableEntries; ++code) {
            codeTable_[code] = static_cast<std::uint16_t>(code);
            const Rgb24 c = rgbOf565(table565_[code]);
            palette_[code] = samplesOfRgb(c.red, c.green, c.blue);
            lumaAbove_[code] = std::rotr(palette_[code], 8);
        }
        codes_.resize(pixels_.size());
    }
    const Y4mChroma chroma = writer.format().chroma;
    const bool subsampled = chroma != Y4mChroma::c444 && chroma != Y4mChroma::c422 && chroma != Y4mChroma::mono;
    if (subsampled && width_ % 4 == 0 && height_ % 2 == 0) {
        y4mFrame420(card, writer, out);
        return;
    }
    convertFrame16(card, codes_.data(), codeTable_.data(), static_cast<std::int16_t>(width_),
                   static_cast<std::int16_t>(height_));
    writer.encodeIndexed(codes_.data(), palette_.data(), out);
}

// The common case in one pass: two rows of groups at a time give the luma of their eight pixels
// and the two colour samples that cover them, each the mean of two pixels of either row.
void FrameConverter::y4mFrame420(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out)
{
    const std::size_t headerBytes = std::strlen(Y4mWriter::frameHeader);
    std::memcpy(out, Y4mWriter::frameHeader, headerBytes);
    std::uint8_t* const luma = out + headerBytes;
    const YuvPlanes planes = writer.format().planesOf(luma);
    std::uint8_t* const uPlane = luma + (planes.u - planes.luma);
    std::uint8_t* const vPlane = luma + (planes.v - planes.luma);
    const std::size_t width = width_;
    const std::size_t height = height_;
    const std::size_t chromaWidth = static_cast<std::size_t>(planes.chromaWidth);
    // The palette turned so that the luma is the top byte and the colour parts lie below it:
    // entries then add up to the colour sums as they are, the lumas carrying out of the word.
    const std::uint64_t* const palette = lumaAbove_.data();
    // Four luma samples go out as one word, the top byte of each entry in memory order.
    auto lumaWord = [](const std::uint64_t* e) {
        return static_cast<std::uint32_t>((e[0] >> 56) | ((e[1] >> 48) & 0xFF00) | ((e[2] >> 40) & 0xFF0000) |
                                          ((e[3] >> 32) & 0xFF000000));
    };
    for (std::size_t y = 0; y < height; y += 2) {
        const std::uint8_t* above = card + y * width;
        const std::uint8_t* below = above + width;
        std::uint8_t* lumaAbove = luma + y * width;
        std::uint8_t* lumaBelow = lumaAbove + width;
        std::uint8_t* u = uPlane + y / 2 * chromaWidth;
        std::uint8_t* v = vPlane + y / 2 * chromaWidth;
        for (std::size_t x = 0; x < width; x += 4, u += 2, v += 2) {
            std::uint64_t a[4];
            std::uint64_t b[4];
            groupEntries(above + x, palette, a);
            groupEntries(below + x, palette, b);
            const std::uint32_t wordAbove = lumaWord(a);
            const std::uint32_t wordBelow = lumaWord(b);
            std::memcpy(lumaAbove + x, &wordAbove, 4);
            std::memcpy(lumaBelow + x, &wordBelow, 4);
            const std::uint64_t left = a[0] + a[1] + b[0] + b[1];
            const std::uint64_t right = a[2] + a[3] + b[2] + b[3];
            u[0] = chromaOfFineSum(left & 0xFFFFFF, 4);
            v[0] = chromaOfFineSum((left >> 24) & 0xFFFFFF, 4);
            u[1] = chromaOfFineSum(right & 0xFFFFFF, 4);
            v[1] = chromaOfFineSum((right >> 24) & 0xFFFFFF, 4);
        }
    }
}

} // namespace zentavio::flm

#include "FrameConverter.h"

#include "Png.h"

#include <algorithm>
#include <cstring>

#include "movie/FrameExport.h"
#include "video/ColorTable.h"
#include "platform/kernel/RowLoop.h"

namespace zentavio::flm {

FrameConverter::FrameConverter(std::uint16_t width, std::uint16_t height) : width_(width), height_(height) {}

// Tables and pictures are made when a kind of output first needs them: one converter a thread
// makes only what its command writes.
const std::uint16_t* FrameConverter::table565()
{
    if (table565_.empty()) {
        table565_.resize(colorTableEntries);
        buildTable565(table565_.data());
    }
    return table565_.data();
}

const std::vector<std::uint16_t>& FrameConverter::pixels565(const std::uint8_t* card)
{
    pixels_.resize(std::size_t{width_} * height_);
    convertFrame16(card, pixels_.data(), table565(), static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_));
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
        const std::uint16_t* const colours = table565();
        bgrTable_.resize(colorTableEntries);
        for (std::size_t code = 0; code < colorTableEntries; ++code) {
            const Rgb24 c = rgbOf565(colours[code]);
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
    const Y4mChroma chroma = writer.format().chroma;
    const bool subsampled = chroma != Y4mChroma::c444 && chroma != Y4mChroma::c422 && chroma != Y4mChroma::mono;
    if (subsampled && width_ % 4 == 0 && height_ % 2 == 0) {
        y4mFrame420(card, writer, out);
        return;
    }
    if (palette_.empty()) {
        const std::uint16_t* const colours = table565();
        codeTable_.resize(colorTableEntries);
        palette_.resize(colorTableEntries);
        for (unsigned code = 0; code < colorTableEntries; ++code) {
            codeTable_[code] = static_cast<std::uint16_t>(code);
            const Rgb24 c = rgbOf565(colours[code]);
            palette_[code] = samplesOfRgb(c.red, c.green, c.blue);
        }
        codes_.resize(std::size_t{width_} * height_);
    }
    convertFrame16(card, codes_.data(), codeTable_.data(), static_cast<std::int16_t>(width_),
                   static_cast<std::int16_t>(height_));
    writer.encodeIndexed(codes_.data(), palette_.data(), out);
}

namespace {

// One group of four card bytes (b0 in the word's lowest byte) as the Y4M samples of the export's
// colours: its four lumas as one word, and the fine colour differences (with 8 bits of fraction)
// of its left and right pair added to u0, v0 and u1, v1. The export's colour of a code is the
// 5-6-5 table's, whose channels are 8 times the code's Y - V' + 15, Y + ceil((V' + U') / 2) - 16
// and Y - U' + 15, each held to 0 ... 31: that is worked out here instead of looked up, so that
// the compiler makes vector code of a row of groups. The sums are those of lumaOfRgb, fineUOfRgb
// and fineVOfRgb with the channels' factor 8 taken into the weights.
ZENTAVIO_INLINE std::uint32_t groupSamples(std::uint32_t bytes, std::int32_t& u0, std::int32_t& v0,
                                                                 std::int32_t& u1, std::int32_t& v1)
{
    const auto v = static_cast<std::int32_t>(((bytes >> 22) & 0x1C) | ((bytes >> 17) & 3));
    const auto u = static_cast<std::int32_t>(((bytes >> 6) & 0x1C) | ((bytes >> 1) & 3));
    const std::int32_t greenTerm = (v + u + 1) >> 1;
    std::uint32_t lumas = 0;
    const auto pixel = [&](int k, std::int32_t& fineU, std::int32_t& fineV) {
        const auto y = static_cast<std::int32_t>((bytes >> (8 * k + 3)) & 31);
        const std::int32_t r = std::clamp(y - v + 15, 0, 31);
        const std::int32_t g = std::clamp(y + greenTerm - 16, 0, 31);
        const std::int32_t b = std::clamp(y - u + 15, 0, 31);
        lumas |= static_cast<std::uint32_t>((134632 * r + 264312 * g + 51328 * b + (16 << 16) + 32768) >> 16) << (8 * k);
        fineU += (-77712 * r - 152568 * g + 230272 * b + (128 << 16) + 128) >> 8;
        fineV += (230272 * r - 192824 * g - 37448 * b + (128 << 16) + 128) >> 8;
    };
    pixel(0, u0, v0);
    pixel(1, u0, v0);
    pixel(2, u1, v1);
    pixel(3, u1, v1);
    return lumas;
}

// Two rows of whole groups into their luma rows and the row of colour samples below them, each
// sample the mean of the four pixels it covers (chromaOfFineSum of four).
ZENTAVIO_ROW_LOOP void y4mRowPair(const std::uint8_t* __restrict above, const std::uint8_t* __restrict below, std::size_t groups,
                                  std::uint8_t* __restrict lumaAbove, std::uint8_t* __restrict lumaBelow,
                                  std::uint8_t* __restrict uRow, std::uint8_t* __restrict vRow)
{
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint32_t a;
        std::uint32_t b;
        std::memcpy(&a, above + 4 * g, 4);
        std::memcpy(&b, below + 4 * g, 4);
        // The rounding of chromaOfFineSum: half of the four samples' one.
        std::int32_t u0 = 512, v0 = 512, u1 = 512, v1 = 512;
        const std::uint32_t lumasAbove = groupSamples(a, u0, v0, u1, v1);
        const std::uint32_t lumasBelow = groupSamples(b, u0, v0, u1, v1);
        std::memcpy(lumaAbove + 4 * g, &lumasAbove, 4);
        std::memcpy(lumaBelow + 4 * g, &lumasBelow, 4);
        const auto us = static_cast<std::uint16_t>((u0 >> 10) | (u1 >> 10) << 8);
        const auto vs = static_cast<std::uint16_t>((v0 >> 10) | (v1 >> 10) << 8);
        std::memcpy(uRow + 2 * g, &us, 2);
        std::memcpy(vRow + 2 * g, &vs, 2);
    }
}

} // namespace

// The common case in one pass over the frame: two rows of groups at a time give the luma of
// their pixels and the colour samples that cover them.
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
    for (std::size_t y = 0; y < height; y += 2)
        y4mRowPair(card + y * width, card + (y + 1) * width, width / 4, luma + y * width, luma + (y + 1) * width,
                   uPlane + y / 2 * chromaWidth, vPlane + y / 2 * chromaWidth);
}

} // namespace zentavio::flm

#include "FrameConverter.h"

#include "Png.h"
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
        bitmapFileBytes(pixels565(card).data(), width_, height_, file);
        return true;
    }
    rgb(card, rgb_);
    return encodePng(rgb_.data(), width_, height_, file);
}

void FrameConverter::y4mFrame(const std::uint8_t* card, const Y4mWriter& writer, std::uint8_t* out)
{
    if (palette_.empty()) {
        codeTable_.resize(colorTableEntries);
        palette_.resize(colorTableEntries);
        for (unsigned code = 0; code < colorTableEntries; ++code) {
            codeTable_[code] = static_cast<std::uint16_t>(code);
            const Rgb24 c = rgbOf565(table565_[code]);
            palette_[code] = samplesOfRgb(c.red, c.green, c.blue);
        }
        codes_.resize(pixels_.size());
    }
    convertFrame16(card, codes_.data(), codeTable_.data(), static_cast<std::int16_t>(width_),
                   static_cast<std::int16_t>(height_));
    writer.encodeIndexed(codes_.data(), palette_.data(), out);
}

} // namespace zentavio::flm

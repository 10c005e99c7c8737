/*
 * Turns BMP, icon and cursor files into 32-bit pixels and writes such files from pictures, working
 * on byte buffers in memory. Decoding runs through readDibHeader, which checks the bitmap header
 * and works out masks, palette, stride and the palette's end, and then readPixels, which relies on
 * that layout and tests no bounds. The decoders must therefore check the pixel range between the
 * two calls. Encoding validates the picture first, then appends headers, palette and bottom-up
 * rows. Refused input gives std::nullopt when decoding and an empty vector when encoding.
 */
#include "platform/kernel/ImageFile.h"

#include <bit>

namespace zentavio::platform {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;

// Every read goes through here; callers test `has` before they read.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> data)
        : data_(data)
    {
    }
    bool has(std::uint64_t offset, std::uint64_t count) const
    {
        // The sum offset + count is not formed, because a huge value from the file could make it
        // wrap around and pass. With 100 bytes, offset 90 allows a count of 10 and refuses 11;
        // offset 100 allows only 0.
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    std::uint8_t u8(std::uint64_t offset) const { return data_[offset]; }
    // Little-endian, put together byte by byte so that neither alignment nor the host's byte order
    // matters: bytes 34 12 give 0x1234.
    std::uint16_t u16(std::uint64_t offset) const
    {
        return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        return static_cast<std::uint32_t>(data_[offset]) | static_cast<std::uint32_t>(data_[offset + 1]) << 8
            | static_cast<std::uint32_t>(data_[offset + 2]) << 16 | static_cast<std::uint32_t>(data_[offset + 3]) << 24;
    }
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    std::span<const std::uint8_t> data_;
};

enum class Kind { bitmapFile, iconImage };

// The parts of a device-independent bitmap's header that decoding needs.
struct DibLayout {
    int width = 0;
    int height = 0; // of the colour picture; an icon's header counts its mask too
    bool topDown = false;
    int bits = 0;
    bool bitFields = false;
    std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0}; // red, green, blue, alpha (0: opaque)
    std::vector<std::uint32_t> palette;
    std::uint64_t stride = 0;
    std::uint64_t afterPalette = 0; // offset just past the header, masks and palette
};

std::uint64_t strideOf(std::uint64_t width, int bits)
{
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes.
    return (width * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
}

// Reads the header that starts at `at`.
std::optional<DibLayout> readDibHeader(const Bytes& in, std::uint64_t at, Kind kind)
{
    if (!in.has(at, 40))
        return std::nullopt;
    const std::uint32_t headerSize = in.u32(at);
    // Longer headers carry extra fields after the first 40 bytes, so the stated size must lie in
    // the buffer too before the masks are read from there.
    if (headerSize < 40 || !in.has(at, headerSize))
        return std::nullopt;
    DibLayout dib;
    // Held in 64 bits so that negating the lowest 32-bit height below cannot overflow.
    const std::int64_t width = in.i32(at + 4);
    std::int64_t height = in.i32(at + 8);
    const std::uint16_t planes = in.u16(at + 12);
    dib.bits = in.u16(at + 14);
    const std::uint32_t compression = in.u32(at + 16);
    const std::uint32_t colorsUsed = in.u32(at + 32);

    if (kind == Kind::iconImage) {
        // The height covers the colour picture and the AND mask below it.
        if (height <= 0)
            return std::nullopt;
        // A 32 x 32 icon stores 64 here. A height of 1 becomes 0 and is refused by the range test
        // below.
        height /= 2;
    } else {
        if (planes != 1)
            return std::nullopt;
        if (height < 0) {
            dib.topDown = true;
            height = -height;
        }
    }
    if (width < 1 || width > maxImageSide || height < 1 || height > maxImageSide)
        return std::nullopt;
    dib.width = static_cast<int>(width);
    dib.height = static_cast<int>(height);

    switch (dib.bits) {
    case 1: case 4: case 8: case 24: case 32:
        break;
    default:
        return std::nullopt;
    }
    // Moves past header, separate masks and palette in turn. Its final value is where an icon's
    // pixels begin and the lowest pixel offset that decodeBmp accepts.
    std::uint64_t next = at + headerSize;
    constexpr std::uint32_t biRgb = 0, biBitFields = 3;
    if (compression == biBitFields && dib.bits == 32) {
        dib.bitFields = true;
        // Headers of 52 bytes or more hold the three colour masks at offset 40, and from 56 bytes
        // on an alpha mask at offset 52. Without that fourth mask, 0 makes readPixels use full
        // alpha.
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                dib.masks[i] = in.u32(at + 40 + 4 * static_cast<unsigned>(i));
            dib.masks[3] = headerSize >= 56 ? in.u32(at + 52) : 0;
        } else {
            // With the short header the three masks follow it.
            if (!in.has(next, 12))
                return std::nullopt;
            for (int i = 0; i < 3; ++i)
                dib.masks[i] = in.u32(next + 4 * static_cast<unsigned>(i));
            dib.masks[3] = 0;
            // These masks lie outside headerSize, so they must be stepped over or an icon's pixels
            // would start 12 bytes early.
            next += 12;
        }
    } else if (compression != biRgb) {
        return std::nullopt;
    } else if (dib.bits == 32 && kind == Kind::iconImage) {
        // Icons keep an alpha channel in the fourth byte; plain bitmap files leave it unused.
        dib.masks[3] = 0xFF000000u;
    }

    if (dib.bits <= 8) {
        const std::uint32_t full = 1u << dib.bits;
        const std::uint32_t count = colorsUsed == 0 ? full : colorsUsed;
        // The count comes from the file, so it is bounded before it sizes the palette: a 4-bit
        // picture may state up to 16 entries, and 0 stands for all 16.
        if (count > full || !in.has(next, std::uint64_t{count} * 4))
            return std::nullopt;
        dib.palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            dib.palette[i] = opaque | (in.u32(next + 4 * std::uint64_t{i}) & 0x00FFFFFFu);
        next += std::uint64_t{count} * 4;
    }
    dib.stride = strideOf(static_cast<std::uint64_t>(dib.width), dib.bits);
    dib.afterPalette = next;
    return dib;
}

// A colour channel under `mask`, scaled to eight bits: the field's top eight bits (or all of a
// narrower field) stretched to 0..255.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask)
{
    // Without this test a zero mask would shift by 32 and divide by zero, both undefined.
    if (mask == 0)
        return 0;
    // For mask 0x7C00 the shift is 10 and the field 5 bits wide, so max is 31 and a field value of
    // 16 gives (16 * 255 + 15) / 31 = 132. A 10-bit field drops its lowest two bits first.
    const int shift = std::countr_zero(mask);
    const int fieldWidth = std::popcount(mask >> shift);
    const int width = fieldWidth > 8 ? 8 : fieldWidth;
    const std::uint32_t v = (value & mask) >> (shift + fieldWidth - width);
    const std::uint32_t max = (1u << width) - 1;
    return (v * 255 + max / 2) / max;
}

// Fills `image` from the rows that start at `at`, which the caller has checked are all there.
void readPixels(const Bytes& in, std::uint64_t at, const DibLayout& dib, Image& image)
{
    image.width = dib.width;
    image.height = dib.height;
    image.bitsPerPixel = dib.bits;
    image.pixels.assign(static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height), opaque);
    const auto& palette = dib.palette;
    for (int r = 0; r < dib.height; ++r) {
        const std::uint64_t row = at + static_cast<std::uint64_t>(r) * dib.stride;
        // File row 0 is the picture's bottom row unless topDown is set: with a height of 3 it goes
        // to y = 2.
        const int y = dib.topDown ? r : dib.height - 1 - r;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width);
        // One loop a depth, so that the depth is not asked again for every pixel.
        switch (dib.bits) {
        case 8:
            for (int x = 0; x < dib.width; ++x) {
                const unsigned index = in.u8(row + static_cast<std::uint64_t>(x));
                // An index past a short palette shows black rather than reading beyond it.
                out[x] = index < palette.size() ? palette[index] : opaque;
            }
            break;
        case 1:
        case 4:
            for (int x = 0; x < dib.width; ++x) {
                const std::uint64_t bit = static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(dib.bits);
                const std::uint8_t byte = in.u8(row + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                const unsigned shift = static_cast<unsigned>(8 - dib.bits - static_cast<int>(bit % 8));
                const unsigned index = (byte >> shift) & ((1u << dib.bits) - 1);
                // An index past a short palette shows black rather than reading beyond it.
                out[x] = index < palette.size() ? palette[index] : opaque;
            }
            break;
        case 24:
            for (int x = 0; x < dib.width; ++x) {
                const std::uint64_t p = row + static_cast<std::uint64_t>(x) * 3;
                out[x] = opaque | static_cast<std::uint32_t>(in.u8(p + 2)) << 16 | static_cast<std::uint32_t>(in.u8(p + 1)) << 8 | in.u8(p);
            }
            break;
        case 32:
            for (int x = 0; x < dib.width; ++x) {
                const std::uint32_t v = in.u32(row + static_cast<std::uint64_t>(x) * 4);
                const std::uint32_t alpha = dib.masks[3] != 0 ? channel(v, dib.masks[3]) : 0xFF;
                out[x] = alpha << 24 | channel(v, dib.masks[0]) << 16 | channel(v, dib.masks[1]) << 8 | channel(v, dib.masks[2]);
            }
            break;
        default:
            break;
        }
    }
}

void put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Appends the 40-byte header that readDibHeader reads back. A positive height announces bottom-up
// rows, the order in which the encoders write them; for an icon the caller passes twice the
// picture's height.
void putInfoHeader(std::vector<std::uint8_t>& out, int width, int height, int bits, std::uint32_t imageSize, std::uint32_t colorsUsed)
{
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0); // uncompressed
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, colorsUsed);
    put32(out, 0);
}

void putFileHeader(std::vector<std::uint8_t>& out, std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, pixelOffset);
}

// Once this holds, the row writers can look up indices and a non-empty transparent by y * width +
// x without further tests. An empty transparent means that no pixel is see-through. Index values
// are not compared with the palette's size.
bool validIndexed(const IndexedImage& image)
{
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    return image.width > 0 && image.height > 0 && image.width <= maxImageSide && image.height <= maxImageSide
        && (image.bitsPerPixel == 1 || image.bitsPerPixel == 4 || image.bitsPerPixel == 8)
        && image.palette.size() <= (std::size_t{1} << image.bitsPerPixel) && image.indices.size() == count
        && (image.transparent.empty() || image.transparent.size() == count);
}

// The picture's rows, bottom-up, each padded to four bytes.
void putIndexedRows(std::vector<std::uint8_t>& out, const IndexedImage& image)
{
    const std::uint64_t stride = strideOf(static_cast<std::uint64_t>(image.width), image.bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
            // Under the AND mask the colour is XORed onto the screen, so it must be index 0.
            const unsigned index = !image.transparent.empty() && image.transparent[i] ? 0 : image.indices[i];
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(image.bitsPerPixel);
            const unsigned mask = (1u << image.bitsPerPixel) - 1;
            // Packs from the high bits down, the mirror of readPixels: at 4 bits, x = 1 has bit 4,
            // so its index goes unshifted into the low half of byte 0. The mask keeps an oversized
            // index from spilling into its neighbours.
            row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (index & mask) << (8 - image.bitsPerPixel - static_cast<int>(bit % 8)));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

void putPalette(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& palette, std::size_t entries)
{
    for (std::size_t i = 0; i < entries; ++i)
        put32(out, i < palette.size() ? palette[i] & 0x00FFFFFFu : 0);
}

} // namespace

std::optional<Image> decodeBmp(std::span<const std::uint8_t> file)
{
    const Bytes in(file);
    if (!in.has(0, 14) || in.u8(0) != 'B' || in.u8(1) != 'M')
        return std::nullopt;
    const auto dib = readDibHeader(in, 14, Kind::bitmapFile);
    if (!dib)
        return std::nullopt;
    const std::uint64_t pixelOffset = in.u32(10);
    if (pixelOffset < dib->afterPalette)
        return std::nullopt;
    if (!in.has(pixelOffset, dib->stride * static_cast<std::uint64_t>(dib->height)))
        return std::nullopt;
    Image image;
    readPixels(in, pixelOffset, *dib, image);
    return image;
}

std::optional<Image> decodeIcon(std::span<const std::uint8_t> file)
{
    const Bytes in(file);
    if (!in.has(0, 6) || in.u16(0) != 0)
        return std::nullopt;
    const std::uint16_t type = in.u16(2);
    const std::uint16_t count = in.u16(4);
    // Type 1 holds icons, type 2 cursors. The whole directory of 16-byte entries must be present
    // before better reads from it.
    if ((type != 1 && type != 2) || count == 0 || !in.has(6, std::uint64_t{count} * 16))
        return std::nullopt;

    // The 32 x 32 entry (of icons, the deepest one), else the largest.
    int chosen = -1;
    auto side = [&](std::uint64_t offset) { return in.u8(offset) == 0 ? 256 : in.u8(offset); };
    // True only when a strictly beats b, so the earlier of two equals stays chosen. Icons of 16 x
    // 16, 32 x 32 at 4 bits, 32 x 32 at 8 bits and 48 x 48 yield the 8-bit one.
    auto better = [&](int a, int b) {
        const std::uint64_t ea = 6 + 16 * static_cast<std::uint64_t>(a), eb = 6 + 16 * static_cast<std::uint64_t>(b);
        const bool a32 = side(ea) == 32 && side(ea + 1) == 32, b32 = side(eb) == 32 && side(eb + 1) == 32;
        if (a32 != b32)
            return a32;
        // Offset 6 of an entry is the bit count for icons but the hotspot's y for cursors, so
        // depth decides among icons only; the first 32 x 32 cursor wins.
        if (a32 && type == 1)
            return in.u16(ea + 6) > in.u16(eb + 6);
        return !a32 && side(ea) * side(ea + 1) > side(eb) * side(eb + 1);
    };
    for (int i = 0; i < count; ++i)
        if (chosen < 0 || better(i, chosen))
            chosen = i;
    const std::uint64_t entry = 6 + 16 * static_cast<std::uint64_t>(chosen);
    const std::uint32_t size = in.u32(entry + 8);
    const std::uint32_t offset = in.u32(entry + 12);
    if (!in.has(offset, size))
        return std::nullopt;

    // The picture is read within its own bytes only.
    const Bytes part(file.subspan(offset, size));
    const auto dib = readDibHeader(part, 0, Kind::iconImage);
    if (!dib)
        return std::nullopt;
    const std::uint64_t colourBytes = dib->stride * static_cast<std::uint64_t>(dib->height);
    const std::uint64_t maskStride = strideOf(static_cast<std::uint64_t>(dib->width), 1);
    // The mask rows follow the colour rows directly: 32 x 32 at 4 bits has 16 * 32 = 512 colour
    // bytes, then 4 * 32 = 128 mask bytes.
    const std::uint64_t maskAt = dib->afterPalette + colourBytes;
    if (!part.has(dib->afterPalette, colourBytes) || !part.has(maskAt, maskStride * static_cast<std::uint64_t>(dib->height)))
        return std::nullopt;

    Image image;
    readPixels(part, dib->afterPalette, *dib, image);
    // A 32-bit picture with any alpha carries its own transparency; otherwise the mask decides.
    bool ownAlpha = false;
    // Only 32-bit pictures are scanned: readPixels gives the other depths full alpha, which would
    // be mistaken for an alpha channel and leave the mask unused.
    for (std::size_t i = 0; i < image.pixels.size() && dib->bits == 32 && !ownAlpha; ++i)
        ownAlpha = image.pixels[i] >> 24 != 0;
    if (!ownAlpha) {
        for (int r = 0; r < dib->height; ++r) {
            const int y = dib->height - 1 - r;
            for (int x = 0; x < dib->width; ++x) {
                std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dib->width) + static_cast<std::size_t>(x)];
                const std::uint8_t byte = part.u8(maskAt + static_cast<std::uint64_t>(r) * maskStride + static_cast<std::uint64_t>(x) / 8);
                // A set mask bit clears the alpha and keeps the colour. A clear bit forces full
                // alpha, without which a 32-bit picture whose alpha is zero throughout would stay
                // invisible.
                p = byte >> (7 - x % 8) & 1 ? p & 0x00FFFFFFu : p | opaque;
            }
        }
    }
    if (type == 2) {
        image.hotspotX = in.u16(entry + 4);
        image.hotspotY = in.u16(entry + 6);
    }
    return image;
}

std::vector<std::uint8_t> encodeBmp24(const Image& image)
{
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.width > maxImageSide || image.height > maxImageSide || image.pixels.size() != count)
        return {};
    const std::uint64_t stride = strideOf(static_cast<std::uint64_t>(image.width), 24);
    const auto imageSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(image.height));
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageSize);
    putFileHeader(out, 54 + imageSize, 54);
    putInfoHeader(out, image.width, image.height, 24, imageSize, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixel(x, y);
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
        }
        // Zero bytes fill the row up to the stride: a width of 5 gives 15 bytes and one of
        // padding.
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<std::uint8_t> encodeBmpIndexed(const IndexedImage& image)
{
    if (!validIndexed(image))
        return {};
    const std::size_t entries = image.palette.size();
    const auto imageSize = static_cast<std::uint32_t>(strideOf(static_cast<std::uint64_t>(image.width), image.bitsPerPixel) * static_cast<std::uint64_t>(image.height));
    const auto pixelOffset = static_cast<std::uint32_t>(54 + 4 * entries);
    std::vector<std::uint8_t> out;
    putFileHeader(out, pixelOffset + imageSize, pixelOffset);
    // A complete palette is stated as 0, which readDibHeader takes as 1 << bits: at 4 bits, 16
    // entries write 0 and 10 entries write 10.
    const bool full = entries == (std::size_t{1} << image.bitsPerPixel);
    putInfoHeader(out, image.width, image.height, image.bitsPerPixel, imageSize, full ? 0 : static_cast<std::uint32_t>(entries));
    putPalette(out, image.palette, entries);
    putIndexedRows(out, image);
    return out;
}

// Builds the pictures before the directory, because each directory entry needs its picture's size
// and the sizes of those before it. One invalid picture refuses the whole file.
std::vector<std::uint8_t> encodeIcon(std::span<const IndexedImage> images, bool cursor)
{
    if (images.empty() || images.size() > 0xFFFF)
        return {};
    for (const IndexedImage& image : images)
        if (!validIndexed(image) || image.width > 256 || image.height > 256)
            return {};
    std::vector<std::vector<std::uint8_t>> parts;
    for (const IndexedImage& image : images) {
        std::vector<std::uint8_t> part;
        // The header's image size covers colour and mask rows together, and its height is doubled
        // for the same reason; readDibHeader halves it again.
        const std::uint64_t colourBytes = strideOf(static_cast<std::uint64_t>(image.width), image.bitsPerPixel) * static_cast<std::uint64_t>(image.height);
        const std::uint64_t maskStride = strideOf(static_cast<std::uint64_t>(image.width), 1);
        // Icon pictures always carry their whole palette.
        putInfoHeader(part, image.width, 2 * image.height, image.bitsPerPixel,
                      static_cast<std::uint32_t>(colourBytes + maskStride * static_cast<std::uint64_t>(image.height)), 0);
        // A short palette is filled up with black entries, since the header above states 0
        // colours, which means the full number for the depth.
        putPalette(part, image.palette, std::size_t{1} << image.bitsPerPixel);
        putIndexedRows(part, image);
        for (int y = image.height - 1; y >= 0; --y) {
            // One bit a pixel, the leftmost in the highest bit. With transparent empty the rows
            // stay zero, which makes the picture opaque.
            std::vector<std::uint8_t> row(maskStride, 0);
            for (int x = 0; x < image.width && !image.transparent.empty(); ++x)
                if (image.transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)])
                    row[static_cast<std::size_t>(x) / 8] = static_cast<std::uint8_t>(row[static_cast<std::size_t>(x) / 8] | 0x80 >> (x % 8));
            part.insert(part.end(), row.begin(), row.end());
        }
        parts.push_back(std::move(part));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, cursor ? 2 : 1);
    put16(out, static_cast<unsigned>(images.size()));
    // The first picture starts right behind the directory, for two images at 6 + 32 = 38. Later
    // offsets add the sizes before them, so the parts must be appended in this same order.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IndexedImage& image = images[i];
        // A side of 256 does not fit in a byte; decodeIcon reads the 0 back as 256.
        out.push_back(static_cast<std::uint8_t>(image.width == 256 ? 0 : image.width));
        out.push_back(static_cast<std::uint8_t>(image.height == 256 ? 0 : image.height));
        out.push_back(static_cast<std::uint8_t>(image.bitsPerPixel < 8 ? 1 << image.bitsPerPixel : 0));
        out.push_back(0);
        // These two fields change meaning with the type: the hotspot for a cursor, planes and bit
        // count for an icon.
        put16(out, cursor ? static_cast<unsigned>(image.hotspotX) : 1);
        put16(out, cursor ? static_cast<unsigned>(image.hotspotY) : static_cast<unsigned>(image.bitsPerPixel));
        put32(out, static_cast<std::uint32_t>(parts[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(parts[i].size());
    }
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace zentavio::platform

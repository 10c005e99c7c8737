/*
 * Checks the bitmap and icon codecs by building pictures in memory, encoding them, decoding the
 * bytes and comparing pixels. The picture builders derive pixels from x and y, so shifted or
 * swapped rows tend to show. Layouts that the tests do not get from the encoders are built or
 * patched by hand at fixed little-endian offsets. The later tests damage a fresh copy of one
 * sample bitmap or icon and expect an empty result, or at least a picture whose sizes agree.
 */
#include "platform/kernel/ImageFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zentavio::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t read32(const Bytes& b, std::size_t at)
{
    // The top byte is widened to unsigned before its shift, because 0x80 or more shifted left by
    // 24 does not fit in the int that bytes are promoted to.
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void write32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void write16(Bytes& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A picture whose indices run through the palette in a pattern that differs on every row.
IndexedImage pattern(int width, int height, int bits, std::size_t paletteSize)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    for (std::size_t i = 0; i < paletteSize; ++i)
        image.palette.push_back(static_cast<std::uint32_t>((i * 0x3B1D57u + 0x102030u) & 0xFFFFFF));
    // The x * y term changes the step between neighbours from row to row: with 16 colours row 0
    // starts 0, 7, 14 and row 1 starts 13, 5, 13. The palette must not be empty, as its size is
    // the divisor.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.indices.push_back(static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % static_cast<int>(paletteSize)));
    return image;
}

// The size checks come first and end the helper when they fail, so the loop cannot index past the
// decoded pixels. A failed ASSERT leaves only this helper; the calling test carries on.
void expectPicture(const Image& decoded, const IndexedImage& source)
{
    ASSERT_EQ(decoded.width, source.width);
    ASSERT_EQ(decoded.height, source.height);
    ASSERT_EQ(decoded.pixels.size(), static_cast<std::size_t>(source.width * source.height));
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * source.width + x);
            const bool clear = !source.transparent.empty() && source.transparent[i];
            // A clear pixel is expected as palette entry 0 with alpha 0, whatever index the source
            // holds there. An empty transparent list means that the whole picture is opaque.
            const std::uint32_t expected = clear ? source.palette[0] : 0xFF000000u | source.palette[source.indices[i]];
            ASSERT_EQ(decoded.pixels[i], expected) << "at " << x << ", " << y;
        }
}

Image truePicture(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 37 % 256) << 16 | static_cast<std::uint32_t>(y * 59 % 256) << 8 | static_cast<std::uint32_t>((x + y) * 11 % 256));
    return image;
}

// Bitmap file header and a 40-byte info header; the caller appends masks, palette and rows.
Bytes bitmapHeader(int width, int height, int bits, std::uint32_t compression, std::uint32_t pixelOffset, std::uint32_t colorsUsed = 0)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    write32(b, 10, pixelOffset);
    write32(b, 14, 40);
    write32(b, 18, static_cast<std::uint32_t>(width));
    write32(b, 22, static_cast<std::uint32_t>(height));
    write16(b, 26, 1);
    write16(b, 28, static_cast<unsigned>(bits));
    write32(b, 30, compression);
    write32(b, 46, colorsUsed);
    return b;
}

struct RoundTrip {
    int width, height, bits;
    std::size_t paletteSize;
};

class IndexedRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(IndexedRoundTrip, WriterAndReaderAgree)
{
    const RoundTrip c = GetParam();
    const IndexedImage source = pattern(c.width, c.height, c.bits, c.paletteSize);
    const Bytes file = encodeBmpIndexed(source);
    ASSERT_FALSE(file.empty());
    const auto decoded = decodeBmp(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitsPerPixel, c.bits);
    expectPicture(*decoded, source);
}

// Several widths end inside a byte or need padding to four bytes: 33 pixels at 1 bit take 5 bytes,
// padded to 8, and 365 at 8 bits become 368. Palettes of 1, 5 and 17 entries are shorter than
// their depth allows.
INSTANTIATE_TEST_SUITE_P(OddSizes, IndexedRoundTrip,
                         ::testing::Values(RoundTrip{1, 1, 1, 2}, RoundTrip{9, 3, 1, 2}, RoundTrip{33, 2, 1, 1}, RoundTrip{1, 5, 4, 16},
                                           RoundTrip{7, 5, 4, 16}, RoundTrip{64, 32, 4, 16}, RoundTrip{13, 4, 4, 5}, RoundTrip{3, 7, 8, 256},
                                           RoundTrip{365, 3, 8, 256}, RoundTrip{5, 2, 8, 17}));

TEST(ImageFile, TwentyFourBitRoundTripPadsRowsToFourBytes)
{
    for (int width : {1, 2, 3, 4, 5, 31}) {
        const Image source = truePicture(width, 3);
        const Bytes file = encodeBmp24(source);
        // Rounds up to a multiple of four: width 5 gives (15 + 3) / 4 * 4 = 16, while width 4
        // needs exactly 12 and gets no padding.
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(file.size(), 54 + 3 * stride) << "width " << width;
        const auto decoded = decodeBmp(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bitsPerPixel, 24);
        EXPECT_EQ(decoded->pixels, source.pixels) << "width " << width;
    }
}

TEST(ImageFile, WriterDropsAlphaAndRefusesPicturesThatDoNotAddUp)
{
    Image source = truePicture(2, 2);
    source.pixels[0] &= 0x00FFFFFFu;
    const auto decoded = decodeBmp(encodeBmp24(source));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels[0], source.pixels[0] | 0xFF000000u);
    source.pixels.pop_back();
    EXPECT_TRUE(encodeBmp24(source).empty());
    IndexedImage indexed = pattern(3, 3, 4, 16);
    // Seventeen colours cannot be addressed with 4 bits. The indices stay below 16, so only the
    // palette's size can cause the refusal.
    indexed.palette.resize(17);
    EXPECT_TRUE(encodeBmpIndexed(indexed).empty());
}

TEST(ImageFile, TopDownRowsReadTheSame)
{
    const Image source = truePicture(5, 4);
    Bytes file = encodeBmp24(source);
    const std::size_t stride = 16;
    Bytes flipped(file.begin(), file.begin() + 54);
    // The writer stores the bottom row first, so copying from the last stored row to the first
    // puts the top row in front. The negative height announces that order; without it the picture
    // would come out upside down.
    for (int r = 3; r >= 0; --r)
        flipped.insert(flipped.end(), file.begin() + 54 + static_cast<std::ptrdiff_t>(r * stride), file.begin() + 54 + static_cast<std::ptrdiff_t>((r + 1) * stride));
    write32(flipped, 22, static_cast<std::uint32_t>(-4));
    const auto decoded = decodeBmp(flipped);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, source.pixels);
}

TEST(ImageFile, LargerInfoHeadersAreRead)
{
    // A 124-byte header, as newer writers use: the palette follows the whole header.
    const IndexedImage source = pattern(6, 3, 8, 20);
    const Bytes plain = encodeBmpIndexed(source);
    Bytes file(plain.begin(), plain.begin() + 54);
    // Keeps the 14-byte file header and the 40 info bytes and fills the remaining 84 with zeros.
    // The palette and rows move back by those 84 bytes, so the pixel offset must grow equally.
    file.resize(14 + 124, 0);
    write32(file, 14, 124);
    file.insert(file.end(), plain.begin() + 54, plain.end());
    write32(file, 10, read32(plain, 10) + 84);
    const auto decoded = decodeBmp(file);
    ASSERT_TRUE(decoded);
    expectPicture(*decoded, source);
}

TEST(ImageFile, ThirtyTwoBitPixels)
{
    // Plain 32-bit pixels are blue, green, red and an unused byte.
    Bytes plain = bitmapHeader(2, 1, 32, 0, 54);
    for (std::uint8_t v : {0x10, 0x20, 0x30, 0x00, 0xA0, 0xB0, 0xC0, 0x55})
        plain.push_back(v);
    const auto a = decodeBmp(plain);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixels, (std::vector<std::uint32_t>{0xFF302010u, 0xFFC0B0A0u}));

    // Bit fields after the short header: here red in the low byte and blue in the high one.
    Bytes fields = bitmapHeader(1, 1, 32, 3, 66);
    // The masks are stored as red, green, blue and take 12 bytes after the 54 header bytes, hence
    // the pixel offset of 66.
    for (std::uint32_t mask : {0x000000FFu, 0x0000FF00u, 0xFF000000u})
        for (int i = 0; i < 4; ++i)
            fields.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
    // Read as a little-endian word the pixel is 0x44002211, from which the masks pick red 0x11,
    // green 0x22 and blue 0x44.
    for (std::uint8_t v : {0x11, 0x22, 0x00, 0x44})
        fields.push_back(v);
    const auto b = decodeBmp(fields);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels, (std::vector<std::uint32_t>{0xFF112244u}));
}

TEST(ImageFile, IndicesPastAShortPaletteShowBlack)
{
    IndexedImage source = pattern(4, 1, 8, 4);
    // Indices 200 and 255 fit in 8 bits but lie past the four colours. The writer accepts them,
    // and the reader must give opaque black instead of looking up a missing entry.
    source.indices = {0, 3, 200, 255};
    const Bytes file = encodeBmpIndexed(source);
    const auto decoded = decodeBmp(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels[1], 0xFF000000u | source.palette[3]);
    EXPECT_EQ(decoded->pixels[2], 0xFF000000u);
    EXPECT_EQ(decoded->pixels[3], 0xFF000000u);
}

IndexedImage iconPicture(int side, int bits, std::size_t paletteSize)
{
    IndexedImage image = pattern(side, side, bits, paletteSize);
    // expectPicture expects entry 0 at clear pixels, so setting it to 0 makes them 0x00000000.
    image.palette[0] = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.transparent.push_back((x + 2 * y) % 5 == 0);
    return image;
}

TEST(ImageFile, IconTakesTheThirtyTwoPixelPictureAndItsMask)
{
    // The wanted picture stands between a smaller one and a larger, deeper one, so taking the
    // first, last, largest or deepest entry would fail.
    const std::vector<IndexedImage> pictures = {iconPicture(16, 4, 16), iconPicture(32, 4, 16), iconPicture(48, 8, 256)};
    const Bytes file = encodeIcon(pictures, false);
    const auto decoded = decodeIcon(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitsPerPixel, 4);
    EXPECT_EQ(decoded->hotspotX, 0);
    expectPicture(*decoded, pictures[1]);
}

TEST(ImageFile, WithoutThirtyTwoPixelsTheLargestPictureIsTaken)
{
    const std::vector<IndexedImage> pictures = {iconPicture(16, 4, 16), iconPicture(24, 1, 2), iconPicture(20, 8, 256)};
    const auto decoded = decodeIcon(encodeIcon(pictures, false));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 24);
    EXPECT_EQ(decoded->bitsPerPixel, 1);
    expectPicture(*decoded, pictures[1]);
}

TEST(ImageFile, CursorCarriesItsHotspot)
{
    IndexedImage cursor = iconPicture(32, 1, 2);
    cursor.palette = {0x000000, 0xFFFFFF};
    cursor.hotspotX = 9;
    cursor.hotspotY = 1;
    const auto decoded = decodeIcon(encodeIcon({&cursor, 1}, true));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->hotspotX, 9);
    EXPECT_EQ(decoded->hotspotY, 1);
    expectPicture(*decoded, cursor);
}

// One 2 x 1 icon of 32 bits with the given alpha bytes, and an AND mask hiding the first pixel.
Bytes alphaIcon(std::uint8_t alpha0, std::uint8_t alpha1)
{
    // Six directory bytes and one 16-byte entry put the picture at offset 22. The entry's size
    // field, at 14, stays 0 until the end.
    Bytes b = {0, 0, 1, 0, 1, 0, 2, 1, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    Bytes header(40, 0);
    write32(header, 0, 40);
    write32(header, 4, 2);
    // The height in an icon's header counts colour rows and mask rows together, here one of each.
    write32(header, 8, 2);
    write16(header, 12, 1);
    write16(header, 14, 32);
    b.insert(b.end(), header.begin(), header.end());
    for (std::uint8_t v : {std::uint8_t{0x01}, std::uint8_t{0x02}, std::uint8_t{0x03}, alpha0, std::uint8_t{0x04}, std::uint8_t{0x05}, std::uint8_t{0x06}, alpha1})
        b.push_back(v);
    for (std::uint8_t v : {0x80, 0, 0, 0})
        b.push_back(v);
    // Written last, once the length is known: 40 header, 8 pixel and 4 mask bytes make 52.
    write32(b, 14, static_cast<std::uint32_t>(b.size() - 22));
    return b;
}

TEST(ImageFile, ThirtyTwoBitIconsUseTheirAlphaElseTheMask)
{
    // With alpha present the mask is ignored: the first pixel keeps its 0x80 although the mask
    // hides it.
    const auto withAlpha = decodeIcon(alphaIcon(0x80, 0xFF));
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->pixels, (std::vector<std::uint32_t>{0x80030201u, 0xFF060504u}));
    // With both alpha bytes zero the mask decides: the hidden pixel keeps its colour at alpha 0
    // and the other becomes opaque.
    const auto maskOnly = decodeIcon(alphaIcon(0, 0));
    ASSERT_TRUE(maskOnly);
    EXPECT_EQ(maskOnly->pixels, (std::vector<std::uint32_t>{0x00030201u, 0xFF060504u}));
}

// Files that are broken on purpose; none may decode or read outside its bytes.
struct Broken {
    const char* what;
    std::function<void(Bytes&)> damage;
};

Bytes sampleBitmap()
{
    // Seven pixels at 4 bits take 3.5 bytes, rounded to 4, so the last byte of the file holds a
    // pixel. The size is 54 + 64 + 5 * 4 = 138 bytes.
    return encodeBmpIndexed(pattern(7, 5, 4, 16));
}

Bytes sampleIcon()
{
    const std::vector<IndexedImage> pictures = {iconPicture(16, 4, 16), iconPicture(32, 4, 16)};
    return encodeIcon(pictures, false);
}

// The cases are built on the first call and shared afterwards. Some aim at arithmetic: a height of
// 0x80000000 has no positive counterpart in 32 bits. Others clash only with the file's length: six
// rows need 24 bytes where 20 are stored, and 16384 x 16384 at 4 bits would need 128 MiB.
const std::vector<Broken>& brokenBitmaps()
{
    static const std::vector<Broken> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"magic only", [](Bytes& b) { b.resize(2); }},
        {"wrong magic", [](Bytes& b) { b[1] = 'N'; }},
        {"header size 39", [](Bytes& b) { write32(b, 14, 39); }},
        {"core header", [](Bytes& b) { write32(b, 14, 12); }},
        {"header beyond the file", [](Bytes& b) { write32(b, 14, 0xFFFFFFF0u); }},
        {"width 0", [](Bytes& b) { write32(b, 18, 0); }},
        {"negative width", [](Bytes& b) { write32(b, 18, static_cast<std::uint32_t>(-7)); }},
        {"width too large", [](Bytes& b) { write32(b, 18, 16385); }},
        {"height 0", [](Bytes& b) { write32(b, 22, 0); }},
        {"height too large", [](Bytes& b) { write32(b, 22, 16385); }},
        {"top-down height too large", [](Bytes& b) { write32(b, 22, static_cast<std::uint32_t>(-16385)); }},
        {"most negative height", [](Bytes& b) { write32(b, 22, 0x80000000u); }},
        {"largest picture, no pixels", [](Bytes& b) { write32(b, 18, 16384); write32(b, 22, 16384); }},
        {"two planes", [](Bytes& b) { write16(b, 26, 2); }},
        {"0 bits", [](Bytes& b) { write16(b, 28, 0); }},
        {"2 bits", [](Bytes& b) { write16(b, 28, 2); }},
        {"16 bits", [](Bytes& b) { write16(b, 28, 16); }},
        {"65535 bits", [](Bytes& b) { write16(b, 28, 0xFFFF); }},
        {"run-length compressed", [](Bytes& b) { write32(b, 30, 2); }},
        {"bit fields on 4 bits", [](Bytes& b) { write32(b, 30, 3); }},
        {"more colours than 4 bits hold", [](Bytes& b) { write32(b, 46, 17); }},
        {"colour count overflowing", [](Bytes& b) { write32(b, 46, 0xFFFFFFFFu); }},
        {"palette beyond the file", [](Bytes& b) { write16(b, 28, 8); write32(b, 46, 256); }},
        {"pixel offset -1", [](Bytes& b) { write32(b, 10, 0xFFFFFFFFu); }},
        {"pixel offset negative", [](Bytes& b) { write32(b, 10, 0x80000000u); }},
        {"pixel offset inside the header", [](Bytes& b) { write32(b, 10, 20); }},
        {"pixel offset at the end", [](Bytes& b) { write32(b, 10, static_cast<std::uint32_t>(b.size())); }},
        {"pixels one byte short", [](Bytes& b) { b.pop_back(); }},
        {"more rows than the file holds", [](Bytes& b) { write32(b, 22, 6); }},
    };
    return cases;
}

TEST(ImageFile, BrokenBitmapsAreRefused)
{
    // The undamaged sample must decode, or the refusals below would say nothing about the damage.
    ASSERT_TRUE(decodeBmp(sampleBitmap()));
    for (const Broken& c : brokenBitmaps()) {
        Bytes file = sampleBitmap();
        c.damage(file);
        EXPECT_FALSE(decodeBmp(file)) << c.what;
    }
}

// The sample's directory has two entries; the second (32 x 32) is the one read.
constexpr std::size_t entry = 6 + 16;

// Finds the second picture's info header through its directory entry. The result serves as an
// unchecked index, so the entry's offset must still be intact.
std::size_t header(const Bytes& b)
{
    return read32(b, entry + 12);
}

// Cases that damage the second entry or its picture leave the first whole, so the reader must
// refuse the icon and not fall back on the 16-pixel picture. In the overflow case 0xFFFFFFF0 +
// 0x20 wraps to 0x10 in 32 bits, which would seem to lie inside the file. A height of 66 claims 33
// colour and 33 mask rows where 32 of each are stored.
const std::vector<Broken>& brokenIcons()
{
    static const std::vector<Broken> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"reserved word set", [](Bytes& b) { write16(b, 0, 1); }},
        {"neither icon nor cursor", [](Bytes& b) { write16(b, 2, 3); }},
        {"no entries", [](Bytes& b) { write16(b, 4, 0); }},
        {"entries beyond the file", [](Bytes& b) { write16(b, 4, 0xFFFF); }},
        {"picture offset beyond the file", [](Bytes& b) { write32(b, entry + 12, 0xFFFFFFF0u); }},
        {"picture size beyond the file", [](Bytes& b) { write32(b, entry + 8, read32(b, entry + 8) + 1); }},
        {"offset and size overflowing", [](Bytes& b) { write32(b, entry + 8, 0x20); write32(b, entry + 12, 0xFFFFFFF0u); }},
        {"mask cut off by the entry's size", [](Bytes& b) { write32(b, entry + 8, read32(b, entry + 8) - 1); }},
        {"picture header size 0", [](Bytes& b) { write32(b, header(b), 0); }},
        {"picture height 0", [](Bytes& b) { write32(b, header(b) + 8, 0); }},
        {"picture height negative", [](Bytes& b) { write32(b, header(b) + 8, static_cast<std::uint32_t>(-64)); }},
        {"picture taller than its bytes", [](Bytes& b) { write32(b, header(b) + 8, 66); }},
        {"picture far too wide", [](Bytes& b) { write32(b, header(b) + 4, 0x7FFFFFFF); }},
        {"picture of 16 bits", [](Bytes& b) { write16(b, header(b) + 14, 16); }},
        {"picture compressed as PNG", [](Bytes& b) { const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10}; std::memcpy(&b[header(b)], png, 8); }},
    };
    return cases;
}

TEST(ImageFile, BrokenIconsAreRefused)
{
    ASSERT_TRUE(decodeIcon(sampleIcon()));
    for (const Broken& c : brokenIcons()) {
        Bytes file = sampleIcon();
        c.damage(file);
        EXPECT_FALSE(decodeIcon(file)) << c.what;
    }
}

TEST(ImageFile, EveryTruncationIsRefused)
{
    const Bytes bitmap = sampleBitmap();
    // The lengths run from 0 to one byte short of whole. Even the last byte counts: it holds a
    // pixel in the bitmap and mask bits in the icon, whose 32-pixel mask rows fill four bytes
    // exactly.
    for (std::size_t n = 0; n < bitmap.size(); ++n)
        EXPECT_FALSE(decodeBmp(std::span(bitmap.data(), n))) << n << " bytes";
    const Bytes icon = sampleIcon();
    for (std::size_t n = 0; n < icon.size(); ++n)
        EXPECT_FALSE(decodeIcon(std::span(icon.data(), n))) << n << " bytes";
}

// Every header byte set to a few telling values: the readers may accept the result or not, but
// what they accept must hold together.
TEST(ImageFile, DamagedHeaderBytesNeverBreakTheReaders)
{
    const Bytes bitmap = sampleBitmap();
    const Bytes icon = sampleIcon();
    for (const bool isIcon : {false, true}) {
        const Bytes& original = isIcon ? icon : bitmap;
        // The bitmap's range is 54 header bytes and 16 palette entries of 4 bytes, 118 in all. The
        // icon's is its directory and the 40 bytes after it, 78 in all.
        const std::size_t headerBytes = isIcon ? 6 + 2 * 16 + 40 : 54 + 64;
        for (std::size_t at = 0; at < headerBytes; ++at)
            for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
                Bytes file = original;
                file[at] = value;
                const auto decoded = isIcon ? decodeIcon(file) : decodeBmp(file);
                if (decoded) {
                    ASSERT_GT(decoded->width, 0);
                    ASSERT_GT(decoded->height, 0);
                    // The sides are widened before multiplying, so a large accepted size cannot
                    // overflow int in the check itself.
                    ASSERT_EQ(decoded->pixels.size(), static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height)) << "byte " << at;
                }
            }
    }
}

} // namespace
} // namespace zentavio::platform

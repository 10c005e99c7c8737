/*
 * Checks the colour table builders and the 16-bit frame conversion against slow, plain versions
 * written here. A 15-bit code holds five bits each of luminance, V and U; referenceColour turns it
 * into RGB, and the pack helpers turn that into the pixel a built table should hold. The frame
 * tests send card bytes, one per pixel in groups of four, through convertFrame16 and compare the
 * result with referenceConvert, groupEntries or fixed values. The last test encodes flat colours
 * to card bytes first and then converts them back.
 */
#include "video/ColorTable.h"
#include "video/PixelEncoder.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace zentavio {
namespace {

struct Rgb {
    int r, g, b;
};

// The table entry as the decoder's arithmetic defines it, written independently of the builders.
Rgb referenceColour(unsigned code)
{
    // Luminance is in bits 10 to 14, V in 5 to 9 and U in 0 to 4. Code 0x5154 holds 20, 10 and 20,
    // so y is 160: red is 160 + 168 - 128 = 200, green 160 + 8 * 15 - 128 = 152 and blue 160 + 88
    // - 128 = 120.
    const int y = 8 * static_cast<int>(code >> 10);
    const int v = static_cast<int>((code >> 5) & 31);
    const int u = static_cast<int>(code & 31);
    // Both ends are reached: code 0x7C00 gives red 368, held to 255, and 0x01EF gives green -8,
    // held to 0.
    auto clamp = [](int x) { return x < 0 ? 0 : x >= 255 ? 255 : x; };
    return {clamp(y + (248 - 8 * v) - 128), clamp(y + 8 * ((v + u + 1) / 2) - 128), clamp(y + (248 - 8 * u) - 128)};
}

std::uint16_t pack555(Rgb c)
{
    return static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
}

std::uint16_t pack565(Rgb c)
{
    // Green's field has six bits, but only its top five are filled, so bit 5 stays clear. {200,
    // 152, 120} packs to 0xCCCF.
    return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3));
}

std::vector<std::uint16_t> table555()
{
    std::vector<std::uint16_t> t(colorTableEntries);
    buildTable555(t.data());
    return t;
}

std::vector<std::uint16_t> table565()
{
    std::vector<std::uint16_t> t(colorTableEntries);
    buildTable565(t.data());
    return t;
}

// The plain conversion: one group at a time, each step spelled out.
void referenceConvert(const std::uint8_t* src, std::uint16_t* dst, const std::uint16_t* table, int width, int height)
{
    // Each row counts only whole groups, yet the groups follow one another without gaps. At 5 x 3
    // there are 3 groups: the second row's group lands at pixel 4, not 5, and the last 3 of the 15
    // pixels are not written.
    const int groups = (width / 4) * height;
    for (int g = 0; g < groups; ++g) {
        const std::uint8_t* b = src + 4 * g;
        // Each chroma value is split over two bytes, three low bits in each, the later byte
        // holding the upper half. Bytes 0x87 and 0x8B give 3 << 3 | 7 = 31, and the shift by 1 in
        // the code below makes that 15.
        const unsigned bigU = (b[1] & 7u) << 3 | (b[0] & 7u);
        const unsigned bigV = (b[3] & 7u) << 3 | (b[2] & 7u);
        for (int k = 0; k < 4; ++k) {
            const unsigned code = (b[k] >> 3u) << 10 | (bigV >> 1) << 5 | (bigU >> 1);
            dst[4 * g + k] = table[code];
        }
    }
}

TEST(ColorTable, WorkedEntries)
{
    struct Entry {
        unsigned code;
        Rgb colour;
        std::uint16_t e555, e565;
    };
    // These literals pin referenceColour as well as the builders, so a mistake shared by both
    // would still show. With V and U at 15, red and blue equal the luminance and green lies 8
    // below it, down to the clamp at 0.
    const Entry entries[] = {
        {0x01EF, {0, 0, 0}, 0x0000, 0x0000},       {0x41EF, {128, 120, 128}, 0x41F0, 0x83D0},
        {0x7DEF, {248, 240, 248}, 0x7FDF, 0xFF9F}, {0x41CF, {136, 120, 128}, 0x45F0, 0x8BD0},
        {0x4000, {248, 0, 248}, 0x7C1F, 0xF81F},   {0x43FF, {0, 248, 0}, 0x03E0, 0x07C0},
        {0x401F, {248, 128, 0}, 0x7E00, 0xFC00},   {0x43E0, {0, 128, 248}, 0x021F, 0x041F},
        {0x5154, {200, 152, 120}, 0x666F, 0xCCCF}, {0x7C00, {255, 120, 255}, 0x7DFF, 0xFBDF},
        {0x03FF, {0, 120, 0}, 0x01E0, 0x03C0},
    };
    const auto t555 = table555();
    const auto t565 = table565();
    for (const Entry& e : entries) {
        const Rgb c = referenceColour(e.code);
        EXPECT_EQ(c.r, e.colour.r) << std::hex << e.code;
        EXPECT_EQ(c.g, e.colour.g) << std::hex << e.code;
        EXPECT_EQ(c.b, e.colour.b) << std::hex << e.code;
        EXPECT_EQ(t555[e.code], e.e555) << std::hex << e.code;
        EXPECT_EQ(t565[e.code], e.e565) << std::hex << e.code;
    }
}

TEST(ColorTable, EveryEntryOfBothTablesFollowsTheFormula)
{
    const auto t555 = table555();
    const auto t565 = table565();
    for (unsigned code = 0; code < colorTableEntries; ++code) {
        const Rgb c = referenceColour(code);
        ASSERT_EQ(t555[code], pack555(c)) << "5-5-5 code " << code;
        ASSERT_EQ(t565[code], pack565(c)) << "5-6-5 code " << code;
        ASSERT_EQ(t555[code] & 0x8000, 0) << code;
        ASSERT_EQ(t565[code] & 0x0020, 0) << code;
    }
}

TEST(ColorTable, WorkedGroupConvertsToItsFourPixels)
{
    // The low bits give U = 31 >> 1 = 15 and V = 30 >> 1 = 15 for the whole group; the top five
    // bits give luminances 16, 17, 18 and 20, hence the four codes looked up below.
    const std::uint8_t group[4] = {0x87, 0x8B, 0x96, 0xA3};
    std::uint16_t out[4] = {};
    const auto t565 = table565();
    convertFrame16(group, out, t565.data(), 4, 1);
    EXPECT_EQ(out[0], 0x83D0);
    EXPECT_EQ(out[1], 0x8C11);
    EXPECT_EQ(out[2], 0x9452);
    EXPECT_EQ(out[3], 0xA4D4);
    EXPECT_EQ(t565[0x41EF], out[0]);
    EXPECT_EQ(t565[0x45EF], out[1]);
    EXPECT_EQ(t565[0x49EF], out[2]);
    EXPECT_EQ(t565[0x51EF], out[3]);
}

// A frame converts as its groups' table entries, for every luminance of every pixel of a group with
// every chroma: through both display tables, which are worked out rather than looked up, and
// through a table of any other entries.
TEST(ColorTable, FramesConvertAsTheirGroupsEntriesInAnyTable)
{
    std::vector<std::uint8_t> frame;
    for (unsigned uv = 0; uv < 1024; ++uv) {
        const unsigned u = uv & 31, v = uv >> 5;
        for (unsigned y = 0; y < 32; ++y) {
            // The low two bits of u go one place up in this byte and its upper three into the
            // next; v is split the same way. The spare lowest bit carries y & 1, which must have
            // no effect. The offsets 7, 13 and 21 give the four pixels different luminances while
            // each still runs through all 32.
            frame.push_back(static_cast<std::uint8_t>(y << 3 | (u & 3) << 1 | (y & 1)));
            frame.push_back(static_cast<std::uint8_t>(((y + 7) & 31) << 3 | u >> 2));
            frame.push_back(static_cast<std::uint8_t>(((y + 13) & 31) << 3 | (v & 3) << 1));
            frame.push_back(static_cast<std::uint8_t>(((y + 21) & 31) << 3 | v >> 2));
        }
    }
    std::vector<std::uint16_t> other = table565();
    // The frame contains code 0x41EF, so a conversion that worked out the usual colour instead of
    // reading this table would give a different pixel.
    other[0x41EF] ^= 0x0101;
    const int width = 128, height = static_cast<int>(frame.size()) / width;
    for (const auto& [name, table] : {std::pair{"5-6-5", table565()}, std::pair{"5-5-5", table555()}, std::pair{"other", other}}) {
        std::vector<std::uint16_t> out(frame.size()), expected(frame.size());
        convertFrame16(frame.data(), out.data(), table.data(), width, static_cast<std::int16_t>(height));
        for (std::size_t g = 0; g < frame.size(); g += 4)
            groupEntries(frame.data() + g, table.data(), expected.data() + g);
        EXPECT_EQ(out, expected) << name;
    }
}

TEST(ColorTable, LowestBitOfFirstAndThirdByteChangesNothing)
{
    const auto t565 = table565();
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        std::uint8_t group[4];
        for (auto& b : group)
            b = static_cast<std::uint8_t>(random());
        // These are the lowest bits of the six-bit U and V, which the table code drops: U values
        // 31 and 30 both become 15.
        std::uint8_t flipped[4] = {static_cast<std::uint8_t>(group[0] ^ 1), group[1],
                                   static_cast<std::uint8_t>(group[2] ^ 1), group[3]};
        std::uint16_t a[4], b[4];
        convertFrame16(group, a, t565.data(), 4, 1);
        convertFrame16(flipped, b, t565.data(), 4, 1);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(a[k], b[k]) << "group " << i;
    }
}

// A buffer whose last byte lies just before an unreadable page, so that one byte read too far
// stops the test at once.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t bytes)
    {
        // The size is rounded up to whole pages, one guard page is added, and data_ is set back
        // from the guard by exactly the size asked for. With 4096-byte pages, 5 bytes map 8192 and
        // start at offset 4091.
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        mapped_ = (bytes + page - 1) / page * page + page;
        base_ = static_cast<std::uint8_t*>(mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + mapped_ - page, page, PROT_NONE);
        data_ = base_ + mapped_ - page - bytes;
    }
    ~GuardedBuffer() { munmap(base_, mapped_); }
    std::uint8_t* data() { return data_; }

private:
    std::uint8_t* base_ = nullptr;
    std::uint8_t* data_ = nullptr;
    std::size_t mapped_ = 0;
};

TEST(ColorTable, ConversionMatchesThePlainLoopAndStaysInsideItsGroups)
{
    struct Size {
        int width, height;
    };
    // Full card frames cross every 64 KB boundary; widths that are not multiples of 4 shear.
    const Size sizes[] = {{384, 288}, {8, 8}, {160, 120}, {5, 3}, {7, 7}, {13, 11}, {3, 9}, {4, 1}, {1, 1}};
    const auto t555 = table555();
    std::mt19937 random(11);
    for (const Size& s : sizes) {
        // The bytes in whole groups, which is also the number of pixels written: 132 of 143 for 13
        // x 11, and 0 for widths 3 and 1. Sizing the source to this, not to width * height, makes
        // reading a group too many hit the guard page.
        const std::size_t used = static_cast<std::size_t>(4 * (s.width / 4) * s.height);
        GuardedBuffer source(used == 0 ? 1 : used);
        for (std::size_t i = 0; i < used; ++i)
            source.data()[i] = static_cast<std::uint8_t>(random());
        const std::size_t pixels = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
        std::vector<std::uint16_t> actual(pixels + 8, 0xBEEF);
        std::vector<std::uint16_t> expected(pixels + 8, 0xBEEF);
        convertFrame16(source.data(), actual.data(), t555.data(), static_cast<std::int16_t>(s.width),
                       static_cast<std::int16_t>(s.height));
        referenceConvert(source.data(), expected.data(), t555.data(), s.width, s.height);
        EXPECT_EQ(actual, expected) << s.width << " x " << s.height;
        for (std::size_t i = used; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], 0xBEEF) << s.width << " x " << s.height << " wrote pixel " << i;
    }
}

TEST(ColorTable, EmptyOrNegativeSizesConvertNothing)
{
    const auto t565 = table565();
    std::uint8_t source[4] = {};
    std::uint16_t out[4] = {1, 2, 3, 4};
    convertFrame16(source, out, t565.data(), 0, 10);
    convertFrame16(source, out, t565.data(), 8, 0);
    convertFrame16(source, out, t565.data(), -8, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
}

TEST(PixelEncoder, EncodedColoursComeBackWithinTheFormatsPrecision)
{
    // Flat colours that the format can hold come back within its 8-level steps.
    const auto t565 = table565();
    const Rgb colours[] = {{0, 0, 0}, {248, 248, 248}, {128, 128, 128}, {200, 40, 40},
                           {40, 200, 40}, {40, 40, 200}, {230, 200, 60}, {90, 60, 140}};
    for (const Rgb& c : colours) {
        std::uint8_t rgb[12];
        for (int k = 0; k < 4; ++k) {
            rgb[3 * k] = static_cast<std::uint8_t>(c.r);
            rgb[3 * k + 1] = static_cast<std::uint8_t>(c.g);
            rgb[3 * k + 2] = static_cast<std::uint8_t>(c.b);
        }
        std::uint8_t card[4];
        encodeGroup(rgb, card);
        std::uint16_t out[4];
        convertFrame16(card, out, t565.data(), 4, 1);
        for (int k = 0; k < 4; ++k) {
            // Brings each field back to the 8-bit scale. Green's clear low bit means that it too
            // moves in steps of 8: 0xCCCF gives 200, 152 and 120.
            const int r = (out[k] >> 11) << 3;
            const int g = ((out[k] >> 5) & 0x3F) << 2;
            const int b = (out[k] & 0x1F) << 3;
            EXPECT_NEAR(r, c.r, 16) << c.r << "," << c.g << "," << c.b;
            EXPECT_NEAR(g, c.g, 16) << c.r << "," << c.g << "," << c.b;
            EXPECT_NEAR(b, c.b, 16) << c.r << "," << c.g << "," << c.b;
        }
    }
}

} // namespace
} // namespace zentavio

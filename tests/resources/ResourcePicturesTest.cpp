/*
 * Decodes the pictures built into the program and checks what the recorder's screen relies on:
 * sizes and depths, button colours, a light band on the splash picture and the cursor's hotspot.
 * Each test gets its pictures through load(), which finds the bytes by name and picks the decoder
 * by kind. The pixel checks then compare whole 32-bit values with alpha in the top byte, so opaque
 * and transparent pixels never count as the same colour.
 */
#include "platform/kernel/ImageFile.h"
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace zentavio::resources {
namespace {

using platform::Image;

// Chosen by the caller, because load() does not look at the bytes to tell the formats apart.
enum class Kind { bitmap, icon };

struct Expected {
    const char* name;
    Kind kind;
    int width, height, bits;
};

// Each button comes as a pair, _N for up and _S for pressed, and both must have the same size and
// depth.
const Expected expectedPictures[] = {
    {"REW_N", Kind::bitmap, 64, 32, 4},   {"REW_S", Kind::bitmap, 64, 32, 4},   {"FF_N", Kind::bitmap, 64, 32, 4},
    {"FF_S", Kind::bitmap, 64, 32, 4},    {"PLAY_N", Kind::bitmap, 64, 32, 4},  {"PLAY_S", Kind::bitmap, 64, 32, 4},
    {"STOP_N", Kind::bitmap, 64, 32, 4},  {"STOP_S", Kind::bitmap, 64, 32, 4},  {"VIEW_N", Kind::bitmap, 64, 32, 4},
    {"VIEW_S", Kind::bitmap, 64, 32, 4},  {"REC_N", Kind::bitmap, 64, 32, 4},   {"REC_S", Kind::bitmap, 64, 32, 4},
    {"ZENTAVIO", Kind::bitmap, 365, 286, 8}, {"ZENTAVIOICO", Kind::icon, 32, 32, 4}, {"POINTINGHAND", Kind::icon, 32, 32, 1},
};

std::optional<Image> load(const char* name, Kind kind)
{
    // A name that is not found gives no bytes, and load() then returns nothing without trying a
    // decoder.
    const auto bytes = findPicture(name);
    if (bytes.empty())
        return std::nullopt;
    return kind == Kind::icon ? platform::decodeIcon(bytes) : platform::decodeBmp(bytes);
}

TEST(ResourcePictures, EveryPictureIsThereAndHasItsSizeAndDepth)
{
    for (const Expected& e : expectedPictures) {
        // Checked apart from decoding, so that a failure tells a missing picture from a damaged
        // one.
        ASSERT_FALSE(findPicture(e.name).empty()) << e.name;
        const auto image = load(e.name, e.kind);
        ASSERT_TRUE(image) << e.name << " does not decode";
        EXPECT_EQ(image->width, e.width) << e.name;
        EXPECT_EQ(image->height, e.height) << e.name;
        EXPECT_EQ(image->bitsPerPixel, e.bits) << e.name;
    }
}

const std::set<std::uint32_t>& vgaColours()
{
    // The sixteen colours are all opaque, so a transparent pixel in a button would fail the
    // palette check too.
    static const std::set<std::uint32_t> colours = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    return colours;
}

int count(const Image& image, std::uint32_t colour)
{
    return static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), colour));
}

// Pixels of a button's symbol: whatever is not face above the name, inside the edges.
int symbolArea(const Image& button)
{
    // Only rows 3 to 18 and, at a width of 64, columns 3 to 60 are looked at. That leaves out the
    // edges and the name below.
    int n = 0;
    for (int y = 3; y < 19; ++y)
        for (int x = 3; x < button.width - 3; ++x)
            n += button.pixel(x, y) != 0xFFC0C0C0u;
    return n;
}

TEST(ResourcePictures, ButtonsShowTheirSymbolDarkWhenUpAndBrightWhenPressed)
{
    struct Button {
        const char* name;
        std::uint32_t dark, bright;
    };
    // The dark colour is the bright one at half strength, 0x80 in place of 0xFF in the same
    // channels.
    const Button buttons[] = {
        {"REW", 0xFF808000, 0xFFFFFF00}, {"FF", 0xFF808000, 0xFFFFFF00}, {"PLAY", 0xFF008000, 0xFF00FF00},
        {"STOP", 0xFF008080, 0xFF00FFFF}, {"VIEW", 0xFF008000, 0xFF00FF00}, {"REC", 0xFF800000, 0xFFFF0000},
    };
    for (const Button& b : buttons) {
        const auto up = load((std::string(b.name) + "_N").c_str(), Kind::bitmap);
        const auto down = load((std::string(b.name) + "_S").c_str(), Kind::bitmap);
        ASSERT_TRUE(up && down) << b.name;
        for (const Image* image : {&*up, &*down})
            for (std::uint32_t p : image->pixels)
                ASSERT_TRUE(vgaColours().count(p)) << b.name << " has a colour outside the VGA palette";
        EXPECT_GT(count(*up, b.dark), 10) << b.name;
        EXPECT_EQ(count(*up, b.bright), 0) << b.name;
        EXPECT_GT(count(*down, b.bright), 10) << b.name;
        // Larger means by more than a quarter: if the upright symbol has 200 pixels, the pressed
        // one needs at least 251.
        EXPECT_GT(symbolArea(*down), symbolArea(*up) * 5 / 4) << b.name << ": the pressed symbol is larger";
        EXPECT_EQ(count(*down, b.dark), 0) << b.name;
        // A light-grey face with its name in black.
        EXPECT_GT(count(*up, 0xFFC0C0C0), 64 * 32 / 2) << b.name;
        EXPECT_GT(count(*up, 0xFF000000), 60) << b.name;
    }
}

TEST(ResourcePictures, SplashKeepsALightBandForTheCardText)
{
    // The window writes the card's text in black from (5, 265), 16 rows high.
    const auto splash = load("ZENTAVIO", Kind::bitmap);
    ASSERT_TRUE(splash);
    // Rows 260 to 285 reach the picture's bottom edge and leave a margin around the text rows 265
    // to 280.
    for (int y = 260; y < 286; ++y)
        for (int x = 0; x < splash->width; ++x) {
            const std::uint32_t p = splash->pixel(x, y);
            // The weights add up to 1000, so white gives 255. Light grey 0xC0C0C0 gives 192 and
            // passes, while pure blue gives 29 and fails.
            const int luma = (299 * static_cast<int>(p >> 16 & 0xFF) + 587 * static_cast<int>(p >> 8 & 0xFF) + 114 * static_cast<int>(p & 0xFF)) / 1000;
            ASSERT_GE(luma, 180) << "at " << x << ", " << y;
        }
    std::set<std::uint32_t> colours(splash->pixels.begin(), splash->pixels.end());
    EXPECT_GT(colours.size(), 100u) << "a picture, not a drawing in a few flat colours";
}

TEST(ResourcePictures, IconAndCursorHaveTransparencyAndTheHotspotIsOnTheHand)
{
    const auto icon = load("ZENTAVIOICO", Kind::icon);
    ASSERT_TRUE(icon);
    EXPECT_GT(count(*icon, 0x00000000), 0);
    // More than 341 of the 1024 pixels must be fully opaque, so an almost empty icon fails.
    EXPECT_GT(std::count_if(icon->pixels.begin(), icon->pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; }), 32 * 32 / 3);

    const auto cursor = load("POINTINGHAND", Kind::icon);
    ASSERT_TRUE(cursor);
    // These bounds stop the test at once when they fail, because the hotspot is used as a pixel
    // position below.
    ASSERT_GE(cursor->hotspotX, 0);
    ASSERT_LT(cursor->hotspotX, cursor->width);
    ASSERT_GE(cursor->hotspotY, 0);
    ASSERT_LT(cursor->hotspotY, cursor->height);
    EXPECT_EQ(cursor->pixel(cursor->hotspotX, cursor->hotspotY), 0xFF000000u) << "the fingertip's outline";
    // Nothing of the hand lies above the fingertip.
    for (int y = 0; y < cursor->hotspotY; ++y)
        for (int x = 0; x < cursor->width; ++x)
            EXPECT_EQ(cursor->pixel(x, y) >> 24, 0u) << x << ", " << y;
    EXPECT_GT(count(*cursor, 0xFFFFFFFF), 60) << "a white hand";
}

} // namespace
} // namespace zentavio::resources

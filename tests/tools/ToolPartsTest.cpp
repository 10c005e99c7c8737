#include <gtest/gtest.h>

#include <random>

#include "Arguments.h"
#include "FrameConverter.h"
#include "Info.h"
#include "movie/FrameExport.h"

namespace zentavio::flm {
namespace {

TEST(Arguments, OptionsStandAnywhereAndTakeTheirValues)
{
    struct Case {
        std::vector<std::string> words;
        bool ok;
        std::vector<std::string> files;
        std::string frame;
        bool all;
    };
    const Case cases[] = {
        {{"in.flm", "out.bmp"}, true, {"in.flm", "out.bmp"}, "", false},
        {{"--frame", "3", "in.flm", "out.bmp"}, true, {"in.flm", "out.bmp"}, "3", false},
        {{"in.flm", "--frame=12", "out.bmp", "--all"}, true, {"in.flm", "out.bmp"}, "12", true},
        {{"in.flm", "-", "--all"}, true, {"in.flm", "-"}, "", true},
        {{"--", "--all", "-x"}, true, {"--all", "-x"}, "", false},
        {{"in.flm", "--frame"}, false, {}, "", false},
        {{"--bogus", "in.flm"}, false, {}, "", false},
        {{"--all=1"}, false, {}, "", false},
    };
    for (const Case& c : cases) {
        Arguments args;
        ASSERT_EQ(args.parse(c.words, {"--all", "--help"}, {"--frame"}), c.ok) << c.words[0];
        if (!c.ok) {
            EXPECT_FALSE(args.error().empty());
            continue;
        }
        EXPECT_EQ(args.files(), c.files);
        EXPECT_EQ(args.value("--frame"), c.frame);
        EXPECT_EQ(args.has("--all"), c.all);
    }
    Arguments help;
    ASSERT_TRUE(help.parse({"-h"}, {"--help"}, {}));
    EXPECT_TRUE(help.has("--help"));
}

TEST(Arguments, CountsAreWholeNumbersInRange)
{
    EXPECT_EQ(parseCount("7", 10), 7u);
    EXPECT_EQ(parseCount("10", 10), 10u);
    for (const char* bad : {"", "0", "11", "-1", "3x", " 3", "99999999999999999999999"})
        EXPECT_EQ(parseCount(bad, 10), 0u) << bad;
}

TEST(InfoText, HeaderTextsStayOnOneLine)
{
    EXPECT_EQ(escapeLine("a\r\nb\\c\td\x01"), "a\\r\\nb\\\\c\\td\\x01");
    EXPECT_EQ(jsonString("say \"hi\"\n\x02"), "\"say \\\"hi\\\"\\n\\u0002\"");
}

// The tool's pictures and streams must be the export's pixels, whatever path builds them.
TEST(FrameConverter, RgbAndY4mFramesAreTheExportsPixels)
{
    std::mt19937 random(11);
    struct Size {
        std::uint16_t width, height;
    };
    for (const Size size : {Size{384, 288}, Size{40, 31}, Size{8, 1}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        std::vector<std::uint8_t> card(std::size_t{size.width} * size.height);
        for (std::uint8_t& byte : card)
            byte = static_cast<std::uint8_t>(random());
        FrameConverter converter(size.width, size.height);
        const std::vector<std::uint16_t> pixels = converter.pixels565(card.data());
        std::vector<std::uint8_t> rgb;
        converter.rgb(card.data(), rgb);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const Rgb24 c = rgbOf565(pixels[i]);
            ASSERT_EQ(rgb[3 * i], c.red);
            ASSERT_EQ(rgb[3 * i + 1], c.green);
            ASSERT_EQ(rgb[3 * i + 2], c.blue);
        }
        for (Y4mChroma chroma : {Y4mChroma::c420jpeg, Y4mChroma::c444}) {
            Y4mFormat format;
            format.width = size.width;
            format.height = size.height;
            format.chroma = chroma;
            const Y4mWriter writer(format);
            std::vector<std::uint8_t> fromRgb;
            std::vector<std::uint8_t> fast(writer.recordBytes());
            writer.encodeFrame(rgb.data(), fromRgb);
            converter.y4mFrame(card.data(), writer, fast.data());
            EXPECT_TRUE(fast == fromRgb) << y4mChromaTag(chroma);
        }
    }
}

} // namespace
} // namespace zentavio::flm

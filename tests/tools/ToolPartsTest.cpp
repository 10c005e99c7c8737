/*
 * Tests the building blocks of the zentavio-flm tool by calling them directly, without starting
 * the program. They cover the reading of options and counts, the escaping of header texts, the
 * conversion of encoded frames, the exchange of movie headers with video tags, and the progress
 * line. Conversions that have more than one path are checked against each other, and tags are
 * turned back into a header to see what survives. The tag tests depend on local time, so they hold
 * a CentralEuropeanTime object while they run; it changes TZ for the whole process and restores it
 * at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "Arguments.h"
#include "FrameConverter.h"
#include "Info.h"
#include "Progress.h"
#include "VideoTexts.h"
#include "movie/FrameExport.h"
#include "video/ColorTable.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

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
    // A lone "-" counts as a file name, and after "--" even words that look like options do. For
    // words that must be refused, the fields after false are placeholders that the loop does not
    // compare.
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
        // The first list names the options without a value, the second those that need one;
        // "--all=1" and a final "--frame" fail by this difference.
        ASSERT_EQ(args.parse(c.words, {"--all", "--help"}, {"--frame"}), c.ok) << c.words[0];
        if (!c.ok) {
            EXPECT_FALSE(args.error().empty());
            continue;
        }
        EXPECT_EQ(args.files(), c.files);
        // An option that was not given reads as an empty string.
        EXPECT_EQ(args.value("--frame"), c.frame);
        EXPECT_EQ(args.has("--all"), c.all);
    }
    Arguments help;
    // Only --help is declared, yet -h is accepted and recorded under the long name.
    ASSERT_TRUE(help.parse({"-h"}, {"--help"}, {}));
    EXPECT_TRUE(help.has("--help"));
}

TEST(Arguments, CountsAreWholeNumbersInRange)
{
    // The limit itself is allowed. Zero is the answer for a refused text, so "0" cannot be a valid
    // count, and a number too long for any integer type must be refused rather than wrap into the
    // range.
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

// The tool's pictures and streams must be the export's pixels, whatever path builds them: frames
// of random bytes, and one in which the groups take every pixel code in turn.
TEST(FrameConverter, RgbAndY4mFramesAreTheExportsPixels)
{
    std::mt19937 random(11);
    struct Size {
        std::uint16_t width, height;
        bool everyCode;
    };
    // The small sizes bring an odd number of rows and a single row, where 4:2:0 chroma has no
    // second row to pair with. The last size is exact: 32768 codes of four bytes each fill 512 x
    // 256.
    for (const Size size : {Size{384, 288, false}, Size{40, 31, false}, Size{8, 1, false}, Size{512, 256, true}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        std::vector<std::uint8_t> card(std::size_t{size.width} * size.height);
        for (std::uint8_t& byte : card)
            byte = static_cast<std::uint8_t>(random());
        // The size.everyCode condition keeps the loop from running for the other sizes, whose
        // bytes stay random.
        for (unsigned code = 0; size.everyCode && code < colorTableEntries; ++code) {
            // Luminance in bits 14-10, V' in 9-5, U' in 4-0, sliced over the group's four bytes.
            const unsigned y = code >> 10, v = (code >> 5) & 31, u = code & 31;
            // Code 1062, for example, has y = 1, v = 1 and u = 6, which gives the bytes 12, 9, 10
            // and 8: the luminance repeats in the upper five bits, while the low three carry first
            // the two low bits of U' or V', then its three high bits.
            const std::uint8_t group[4] = {static_cast<std::uint8_t>(y << 3 | (u & 3) << 1), static_cast<std::uint8_t>(y << 3 | u >> 2),
                                           static_cast<std::uint8_t>(y << 3 | (v & 3) << 1), static_cast<std::uint8_t>(y << 3 | v >> 2)};
            std::copy(group, group + 4, card.begin() + 4 * code);
        }
        FrameConverter converter(size.width, size.height);
        // The 16-bit pixels serve as the reference, and each RGB triple must equal their expansion
        // by rgbOf565.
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
            // y4mFrame gets a bare pointer, so the buffer must have the full record size
            // beforehand; encodeFrame is handed the vector itself.
            std::vector<std::uint8_t> fast(writer.recordBytes());
            // One record is built from the RGB picture, the other straight from the encoded bytes.
            // They must agree in every byte, so a change to the rounding in one path has to be
            // made in the other too.
            writer.encodeFrame(rgb.data(), fromRgb);
            converter.y4mFrame(card.data(), writer, fast.data());
            EXPECT_TRUE(fast == fromRgb) << y4mChromaTag(chroma);
        }
    }
}

// Central European time, written out so that no time zone files are needed.
class CentralEuropeanTime {
public:
    // POSIX counts offsets westward, so CET-1 is one hour ahead of UTC. Summer time runs from the
    // last Sunday in March to the last Sunday in October.
    CentralEuropeanTime()
    {
        const char* before = std::getenv("TZ");
        // The text is copied because the pointer from getenv may no longer be valid after setenv.
        if (before)
            saved_ = before;
        hadZone_ = before != nullptr;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    ~CentralEuropeanTime()
    {
        // A TZ that was set but empty is put back as empty, which is not the same as unset. The
        // tzset call makes the C library take up the restored zone.
        if (hadZone_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

MovieHeader headerWith(const std::string& author, const std::string& company, const std::string& information)
{
    MovieHeader h;
    initHeader(h, nullptr);
    // Copying at most one byte less than the field leaves its last byte as initHeader set it.
    std::strncpy(h.author, author.c_str(), sizeof h.author - 1);
    std::strncpy(h.company, company.c_str(), sizeof h.company - 1);
    std::strncpy(h.information, information.c_str(), sizeof h.information - 1);
    h.recordedDate = packDate(1993, 6, 9);
    h.recordedTime = packTime(14, 35, 58);
    return h;
}

TEST(VideoTags, HeaderTextsBecomeTagsAndComeBack)
{
    struct Case {
        const char* information;
        const char* title;
        const char* comment;
    };
    // The first line becomes the title and the rest the comment. On the way CR LF turns into a
    // single LF and the header's one-byte characters into UTF-8, so E4 becomes C3 A4.
    const Case cases[] = {
        {"first line\r\nsecond \xE4 line\r\nthird", "first line", "second \xC3\xA4 line\nthird"},
        {"only a title", "only a title", ""},
        {"", "", ""},
        {"\r\nno title", "", "no title"},
    };
    // The zone must be set before the first conversion and last through the way back, because both
    // use local time.
    CentralEuropeanTime zone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.information);
        const MovieHeader h = headerWith("Ann \xD6", "Zentavio \"Film\"", c.information);
        const VideoTags tags = videoTagsOf(h);
        EXPECT_EQ(tags.title, c.title);
        EXPECT_EQ(tags.comment, c.comment);
        EXPECT_EQ(tags.artist, "Ann \xC3\x96");
        EXPECT_EQ(tags.copyright, "Zentavio \"Film\"");
        // The header holds local time: 14:35:58 in June is 12:35:58 UTC. The date tag keeps the
        // local day.
        EXPECT_EQ(tags.creationTime, "1993-06-09T12:35:58.000000Z") << "summer time is two hours ahead";
        EXPECT_EQ(tags.date, "1993-06-09");

        MovieHeader back;
        initHeader(back, nullptr);
        putVideoTags(tags, back);
        EXPECT_EQ(headerText(back.author), headerText(h.author));
        EXPECT_EQ(headerText(back.company), headerText(h.company));
        // A comment without a title comes back as the whole information.
        EXPECT_EQ(headerText(back.information), std::string(c.information).rfind("\r\n", 0) == 0
                                                    ? std::string(c.information).substr(2)
                                                    : std::string(c.information));
        // The stamp went to UTC and back, so both directions must apply the same two hours.
        EXPECT_EQ(back.recordedDate, h.recordedDate);
        EXPECT_EQ(back.recordedTime, h.recordedTime);
    }
}

TEST(VideoTags, TagsAreCutToTheHeadersFieldsAndItsCodePage)
{
    CentralEuropeanTime zone;
    VideoTags tags;
    // Of the 40 characters 31 remain. In the company text the euro sign becomes the single byte
    // 80, and each of the two Japanese characters, three bytes long in UTF-8, becomes one question
    // mark.
    tags.artist = std::string(40, 'a');
    tags.copyright = "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC"; // the euro sign is in code page 1252
    tags.title = std::string(510, 't');
    tags.comment = "cut here";
    tags.creationTime = "1993-01-10T10:00:00Z";
    MovieHeader h;
    initHeader(h, nullptr);
    putVideoTags(tags, h);
    EXPECT_EQ(headerText(h.author), std::string(31, 'a'));
    EXPECT_EQ(headerText(h.company), "\x80 5, ??");
    // The line break and the comment are dropped together, so no lone carriage return is left
    // behind the title.
    EXPECT_EQ(headerText(h.information), std::string(510, 't')) << "no line break is cut in half";
    EXPECT_EQ(formatDate(h.recordedDate), "10.01.1993");
    EXPECT_EQ(formatTime(h.recordedTime), "11:00:00") << "winter time is an hour ahead";

    // A creation time that cannot be read leaves the stamp of the earlier call in place instead of
    // clearing it.
    const std::uint16_t date = h.recordedDate;
    for (const char* notATime : {"", "yesterday"}) {
        tags.creationTime = notATime;
        putVideoTags(tags, h);
        EXPECT_EQ(h.recordedDate, date) << notATime;
    }
    // The recorded time is still set here, so the zero date alone marks the header as unstamped.
    h.recordedDate = 0;
    EXPECT_EQ(videoTagsOf(h).creationTime, "") << "a header never stamped has no time";
}

TEST(Progress, TheLineTellsFramesSpeedAndTimeLeft)
{
    // 120 frames in half a second are 240 a second, and the 880 left take 3.67 seconds, shown as
    // 0:04. In the next case 4999 frames at 0.5 a second take 9998 seconds, or 2:46:38.
    EXPECT_EQ(Progress::line(120, 1000, 0.5), "120 / 1000 frames, 240 frames/s, 0:04 left");
    EXPECT_EQ(Progress::line(1, 5000, 2), "1 / 5000 frames, 0.5 frames/s, 2:46:38 left");
    EXPECT_EQ(Progress::line(42, 0, 1), "42 frames, 42 frames/s") << "no total, no time left";
    // With no time elapsed there is no speed to divide by, so the time left is omitted.
    EXPECT_EQ(Progress::line(0, 10, 0), "0 / 10 frames, 0.0 frames/s");
}

TEST(Progress, NothingIsWrittenButToATerminal)
{
    for (const bool terminal : {false, true}) {
        // Whether the output is a terminal is passed in, so an ordinary temporary file can record
        // what a terminal would receive.
        std::FILE* out = std::tmpfile();
        {
            // The inner block ends the object's life before the file is read, as the erasing of
            // the line comes with its destruction.
            Progress progress(10, out, terminal);
            progress.update(1);
            progress.update(2); // too soon after the first
            // The wait is a little longer than the interval, so the next update is due and must be
            // written.
            std::this_thread::sleep_for(Progress::interval + std::chrono::milliseconds(20));
            progress.update(5);
        }
        std::rewind(out);
        char text[200] = {};
        const std::size_t length = std::fread(text, 1, sizeof text - 1, out);
        std::fclose(out);
        if (!terminal) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        // The line shows at once, is rewritten in place a few times a second, and is erased at
        // the end.
        const std::string shown(text, length);
        EXPECT_EQ(shown.rfind("\r1 / 10 frames, ", 0), 0u) << shown;
        EXPECT_EQ(shown.find("2 / 10"), std::string::npos) << shown;
        // The erase code before the return clears whatever stands to the right of the text, so a
        // shorter line leaves no remains of a longer one.
        EXPECT_NE(shown.find("\033[K\r5 / 10 frames, "), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");
    }
}

} // namespace
} // namespace zentavio::flm

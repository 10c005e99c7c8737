/*
 * Checks the scaling behind thumbnails, first as plain function calls and then through the built
 * zentavio-flm program. The expected pictures come from averagedByGrid, a slow but simple area
 * average that works in whole numbers, so the in-memory tests can demand equal bytes. The
 * ThumbnailTool fixture writes a small movie into a temporary folder and keeps its first frame as
 * encoded. From that frame the command's test derives the picture it expects, then compares it
 * with the PNG as ffmpeg decodes it.
 */
#include "Thumbnail.h"

#include <gtest/gtest.h>

#include <random>

#include "FrameConverter.h"
#include "support/Processes.h"
#include "video/PixelEncoder.h"

namespace zentavio::flm {
namespace {

using namespace zentavio::test;

// Area averaging done the slow, plain way: every source pixel is repeated toWidth x toHeight
// times, and each target pixel is the mean of its width x height block of that grid.
Bytes averagedByGrid(const Bytes& rgb, std::uint32_t width, std::uint32_t height, std::uint32_t toWidth, std::uint32_t toHeight)
{
    // The grid has width * toWidth columns, a multiple of both sizes, so no cell is split between
    // two source or two target pixels. From 7 to 3 columns it has 21: target column 0 takes cells
    // 0 to 6, which is source columns 0 and 1 whole (three cells each) and a third of column 2.
    Bytes out(std::size_t{toWidth} * toHeight * 3);
    for (std::uint32_t ty = 0; ty < toHeight; ++ty)
        for (std::uint32_t tx = 0; tx < toWidth; ++tx)
            for (int c = 0; c < 3; ++c) {
                std::uint64_t sum = 0;
                // The division by toHeight and toWidth leads from a grid cell back to the source
                // pixel repeated there. The work grows with the product of both picture sizes, so
                // this suits only small pictures.
                for (std::uint32_t gy = ty * height; gy < (ty + 1) * height; ++gy)
                    for (std::uint32_t gx = tx * width; gx < (tx + 1) * width; ++gx)
                        sum += rgb[(std::size_t{gy / toHeight} * width + gx / toWidth) * 3 + c];
                const std::uint64_t cells = std::uint64_t{width} * height;
                // Adding half the divisor rounds to nearest with halves going up: a mean of 127.5
                // becomes 128, where plain division would give 127.
                out[(std::size_t{ty} * toWidth + tx) * 3 + c] = static_cast<std::uint8_t>((sum + cells / 2) / cells);
            }
    return out;
}

Bytes noise(std::uint32_t width, std::uint32_t height, unsigned seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing picture can be
    // made again from its sizes alone.
    std::mt19937 random(seed);
    Bytes rgb(std::size_t{width} * height * 3);
    for (std::uint8_t& b : rgb)
        b = static_cast<std::uint8_t>(random());
    return rgb;
}

TEST(Thumbnail, FitsTheLongerSideAndNeverEnlarges)
{
    // The longer side becomes the limit and the other follows in proportion, rounded but at least
    // 1: 257 x 100 in 256 gives 100 * 256 / 257 = 99.6, so 100, while 384 x 8 in 16 gives 0.33,
    // which would round to an empty picture.
    const struct {
        std::uint32_t width, height, most, fitWidth, fitHeight;
    } cases[] = {
        {384, 288, 256, 256, 192}, // the card's whole picture at the default size
        {288, 384, 256, 192, 256},
        {384, 288, 128, 128, 96},
        {160, 120, 256, 160, 120}, // fits already
        {256, 256, 256, 256, 256},
        {257, 100, 256, 256, 100}, // 99.6 rounds up
        {384, 8, 16, 16, 1},       // a thin strip keeps one line
        {8, 288, 32, 1, 32},
        {384, 288, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // Zero is no case's answer, so a size that fitSize left unset would fail the check.
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        fitSize(c.width, c.height, c.most, w, h);
        EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height << " in " << c.most;
        EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height << " in " << c.most;
    }
}

TEST(Thumbnail, ShrinkingAveragesTheAreaEachPixelCovers)
{
    const struct {
        std::uint32_t width, height, toWidth, toHeight;
    } cases[] = {
        {8, 6, 4, 3},   // whole blocks of 2 x 2
        {9, 9, 3, 3},
        {7, 5, 3, 2},   // pixels cut by the edges
        {37, 23, 10, 7},
        {48, 32, 47, 31}, // a little smaller
        {40, 30, 1, 1},   // one pixel: the mean of all
        {13, 11, 13, 11}, // the same size: the same pixels
    };
    for (const auto& c : cases) {
        const Bytes rgb = noise(c.width, c.height, c.width * 31 + c.toWidth);
        const Picture shrunk = shrinkPicture(rgb.data(), c.width, c.height, c.toWidth, c.toHeight);
        ASSERT_EQ(shrunk.width, c.toWidth);
        ASSERT_EQ(shrunk.height, c.toHeight);
        // Equality is exact, so the shrinking has to match the reference in its rounding as well
        // as in its weights.
        EXPECT_TRUE(shrunk.rgb == averagedByGrid(rgb, c.width, c.height, c.toWidth, c.toHeight))
            << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight;
    }

    // A flat picture stays exactly flat, and black and white pixels in turn become mid grey.
    const Bytes flat(std::size_t{383} * 287 * 3, 77);
    // 383 and 100 share no factor, nor do 287 and 75, so target pixels cut through source pixels.
    // The partial weights must still add up to the whole, or some 77 would come out as another
    // value.
    const Picture flatShrunk = shrinkPicture(flat.data(), 383, 287, 100, 75);
    EXPECT_EQ(std::count(flatShrunk.rgb.begin(), flatShrunk.rgb.end(), 77), 100 * 75 * 3);
    Bytes checks(std::size_t{64} * 48 * 3);
    // i / 3 is the pixel's number, and column plus row being odd makes it white. Each 4 x 4 block
    // then holds eight white and eight black pixels, a mean of 127.5 that rounds up to 128.
    for (std::size_t i = 0; i < checks.size(); ++i)
        checks[i] = ((i / 3) % 64 + (i / 3) / 64) % 2 ? 255 : 0;
    const Picture grey = shrinkPicture(checks.data(), 64, 48, 16, 12);
    EXPECT_EQ(std::count(grey.rgb.begin(), grey.rgb.end(), 128), 16 * 12 * 3);
}

struct ThumbnailTool : ::testing::Test {
    ThumbnailTool()
    {
        // Three frames of different pictures, so that only the first can match.
        Bytes data;
        for (unsigned k = 0; k < 3; ++k) {
            Bytes rgb(std::size_t{width} * height * 3);
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x) {
                    std::uint8_t* p = &rgb[(std::size_t{y} * width + x) * 3];
                    // Red moves by 80 from frame to frame and wraps past 255; green and blue are
                    // the same in all three.
                    p[0] = static_cast<std::uint8_t>(x * 4 + k * 80);
                    p[1] = static_cast<std::uint8_t>(y * 5);
                    p[2] = static_cast<std::uint8_t>((x ^ y) * 4);
                }
            Bytes card(std::size_t{width} * height);
            // The encoder takes the row length in bytes, hence width * 3, and fills one byte per
            // pixel.
            encodeFrame(rgb.data(), width * 3, width, height, card.data());
            if (k == 0)
                firstFrame = card;
            data.insert(data.end(), card.begin(), card.end());
        }
        writeBytes(dir / "movie.flm", flmFile(flmFields(width, height, 3), data));
    }
    ProgramRun tool(const std::vector<std::string>& args) { return runProgram(ZENTAVIO_FLM_PROGRAM, args); }

    // The picture in a PNG file, through ffmpeg's decoder.
    Bytes decoded(const std::string& png)
    {
        // The raw rgb24 output has three bytes per pixel and no header, the layout of the
        // reference. The -y lets a later case overwrite the file of an earlier one.
        const ProgramRun run = runProgram(FFMPEG_PROGRAM, {"-v", "error", "-nostdin", "-i", png, "-f", "rawvideo",
                                                            "-pix_fmt", "rgb24", "-y", dir / "decoded.rgb"});
        // An ASSERT returns without a value and so cannot stand in a function that returns Bytes.
        EXPECT_EQ(run.status, 0) << run.err;
        return readBytes(dir / "decoded.rgb");
    }

    static constexpr std::uint16_t width = 64;
    static constexpr std::uint16_t height = 48;
    TempDir dir;
    Bytes firstFrame;
};

TEST_F(ThumbnailTool, WritesTheFirstFrameShrunkToFit)
{
    std::vector<std::uint8_t> rgb;
    // The expected colours are taken from the encoded frame, not from the RGB it was made of, so
    // that what the encoding changes is not counted against the thumbnail.
    FrameConverter(width, height).rgb(firstFrame.data(), rgb);
    const struct {
        std::vector<std::string> options;
        std::uint32_t width, height;
    } cases[] = {
        {{"--size", "40"}, 40, 30},
        {{"--size=27"}, 27, 20},
        {{}, width, height}, // 256 by default: the frame fits as it is
    };
    for (const auto& c : cases) {
        // The cases write to the same thumb.png, which is why -y is given.
        std::vector<std::string> args = {"thumbnail", "-y", dir / "movie.flm", dir / "thumb.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes png = readBytes(dir / "thumb.png");
        ASSERT_GT(png.size(), 24u);
        // The size in the header chunk, big-endian.
        EXPECT_EQ(std::uint32_t(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), c.width);
        EXPECT_EQ(std::uint32_t(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), c.height);
        const Bytes reference = averagedByGrid(Bytes(rgb.begin(), rgb.end()), width, height, c.width, c.height);
        const Bytes shown = decoded(dir / "thumb.png");
        // This has to stop the test on a mismatch, since the loop below indexes both pictures by
        // the size of one.
        ASSERT_EQ(shown.size(), reference.size());
        int worst = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            worst = std::max(worst, std::abs(int{shown[i]} - int{reference[i]}));
        EXPECT_LE(worst, 1) << c.width << "x" << c.height;
    }
}

TEST_F(ThumbnailTool, BadSizesAndFilesAreRefused)
{
    writeBytes(dir / "text.flm", Bytes{'h', 'e', 'l', 'l', 'o'});
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"thumbnail", dir / "movie.flm", dir / "t.png", "--size", "0"}, 2, "--size"},
        {{"thumbnail", dir / "movie.flm", dir / "t.png", "--size", "big"}, 2, "--size"},
        {{"thumbnail", dir / "movie.flm"}, 2, "too few"},
        {{"thumbnail", dir / "missing.flm", dir / "t.png"}, 1, "missing.flm: "},
        {{"thumbnail", dir / "text.flm", dir / "t.png"}, 1, "bad file format"},
        {{"thumbnail", dir / "movie.flm", dir / "no/such/folder/t.png"}, 1, "t.png: "},
    };
    for (const auto& c : cases) {
        const ProgramRun run = tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Only the two inputs may remain: a refused run leaves neither a thumbnail nor a partly
    // written file.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"movie.flm", "text.flm"}));
}

} // namespace
} // namespace zentavio::flm

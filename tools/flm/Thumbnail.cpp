/*
 * Turns a movie's first frame into a small PNG. The command reads the frame, converts it to RGB,
 * lets fitSize choose the target size, and hands both to shrinkPicture, whose result is encoded in
 * memory and written in one go. The averaging works on whole numbers throughout: spans gives the
 * weights for one side, and shrinkPicture applies them first across and then down.
 */
#include "Thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Arguments.h"
#include "FrameConverter.h"
#include "Output.h"
#include "Overwrite.h"
#include "Png.h"
#include "Report.h"
#include "Tool.h"
#include "movie/FlmReader.h"

namespace zentavio::flm {
namespace {

constexpr std::uint32_t defaultSize = 256;

// How much of each source pixel falls into each target pixel along one side, as whole numbers:
// source pixel i spans [i * to, (i + 1) * to) and target pixel j spans [j * from, (j + 1) * from),
// so the shares of a target pixel add up to `from`.
struct Span {
    std::uint32_t first = 0;               // the first source pixel it covers
    std::vector<std::uint32_t> shares;     // the share of each covered source pixel
};

// Needs no fractions, as both sides are measured in units of 1/(from * to). From 5 pixels to 2,
// target 0 covers [0, 5) and gets shares 2, 2, 1 from source pixel 0 on; target 1 covers [5, 10)
// and gets 1, 2, 2 from source pixel 2 on. Source pixel 2 is cut in half between them.
std::vector<Span> spans(std::uint32_t from, std::uint32_t to)
{
    std::vector<Span> out(to);
    for (std::uint32_t j = 0; j < to; ++j) {
        const std::uint64_t begin = std::uint64_t{j} * from;
        const std::uint64_t end = begin + from;
        Span& span = out[j];
        span.first = static_cast<std::uint32_t>(begin / to);
        for (std::uint64_t i = span.first; i * to < end; ++i) {
            // The overlap of the two intervals; the loop condition and the choice of `first` keep
            // it above zero.
            const std::uint64_t left = std::max(begin, i * to);
            const std::uint64_t right = std::min(end, (i + 1) * to);
            span.shares.push_back(static_cast<std::uint32_t>(right - left));
        }
    }
    return out;
}

} // namespace

void fitSize(std::uint32_t width, std::uint32_t height, std::uint32_t most, std::uint32_t& fitWidth,
             std::uint32_t& fitHeight)
{
    // A limit of 0 counts as 1, so that the sides below cannot come out as 0.
    most = std::max<std::uint32_t>(most, 1);
    if (width <= most && height <= most) {
        fitWidth = width;
        fitHeight = height;
        return;
    }
    // Adding half the divisor rounds to nearest: 384 x 288 into 256 gives 256 wide and (73,728 +
    // 192) / 384 = 192 high. The products are 64-bit because two 32-bit sides can overflow 32
    // bits.
    const std::uint64_t longer = std::max(width, height);
    // The longer side becomes `most`; the shorter one follows, rounded to the nearest pixel.
    fitWidth = std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{width} * most + longer / 2) / longer));
    // A very flat picture would round to nothing: 1000 x 1 into 256 gives 756 / 1000 = 0, which is
    // raised to 1.
    fitHeight = std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{height} * most + longer / 2) / longer));
}

Picture shrinkPicture(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, std::uint32_t toWidth,
                      std::uint32_t toHeight)
{
    Picture out;
    out.width = std::clamp<std::uint32_t>(toWidth, 1, std::max<std::uint32_t>(width, 1));
    out.height = std::clamp<std::uint32_t>(toHeight, 1, std::max<std::uint32_t>(height, 1));
    // An empty source has no pixels to average and would make `whole` zero, so an empty picture is
    // returned before any division.
    if (width == 0 || height == 0)
        return {};
    const std::vector<Span> across = spans(width, out.width);
    const std::vector<Span> down = spans(height, out.height);

    // Across first, keeping the weighted sums whole, then down; one rounding at the end.
    std::vector<std::uint64_t> rows(std::size_t{height} * out.width * 3);
    // After this pass each sum is weighted by shares that add up to `width`. Every source row is
    // reduced once, and the second pass reuses it for each target row that covers it.
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* line = rgb + std::size_t{y} * width * 3;
        std::uint64_t* sums = &rows[std::size_t{y} * out.width * 3];
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const Span& span = across[x];
            for (std::size_t k = 0; k < span.shares.size(); ++k) {
                const std::uint8_t* p = line + (std::size_t{span.first} + k) * 3;
                for (int c = 0; c < 3; ++c)
                    sums[x * 3 + c] += std::uint64_t{p[c]} * span.shares[k];
            }
        }
    }
    out.rgb.resize(std::size_t{out.width} * out.height * 3);
    // The shares across add up to the width and those down to the height, so their products add up
    // to this. Two pixels of 10 and 13 shrunk to one give (23 + 1) / 2 = 12.
    const std::uint64_t whole = std::uint64_t{width} * height;
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const Span& span = down[y];
        for (std::size_t i = 0; i < std::size_t{out.width} * 3; ++i) {
            std::uint64_t sum = 0;
            for (std::size_t k = 0; k < span.shares.size(); ++k)
                sum += rows[(std::size_t{span.first} + k) * out.width * 3 + i] * span.shares[k];
            out.rgb[std::size_t{y} * out.width * 3 + i] = static_cast<std::uint8_t>((sum + whole / 2) / whole);
        }
    }
    return out;
}

// The extern declaration in the header gives this constant external linkage; without it a const
// would be visible here only, and the command table could not use it.
const char* const thumbnailHelp =
    "Usage: zentavio-flm thumbnail IN.flm OUT.png [--size N]\n"
    "\n"
    "Writes the movie's first frame as a PNG picture for file managers, shrunk to fit N x N\n"
    "pixels (256 unless given) with its proportions kept. Each pixel is the average of the\n"
    "part of the frame it covers. A frame that fits already keeps its size.\n"
    "\n"
    "  --size N  the largest width and height, from 1 on\n";

int thumbnailCommand(const Arguments& args)
{
    const std::string& path = args.files()[0];
    const std::string& out = args.files()[1];
    unsigned long size = defaultSize;
    // A result of 0 from parseCount is taken as a bad value, which also refuses a size of 0.
    if (args.has("--size") && (size = parseCount(args.value("--size"), 65535)) == 0)
        return usageError("thumbnail", "--size needs a number of pixels from 1 to 65535");

    FlmReader reader;
    if (const int status = openMovie(reader, path))
        return status;
    // The output is claimed only after the movie has opened, so an unusable movie is reported
    // before the question of overwriting comes up.
    bool replace = false;
    if (const int status = claimOutput(args, out, replace))
        return status;
    const MovieHeader& h = reader.header();
    std::vector<std::uint8_t> frame(std::size_t{h.frameWidth} * h.frameHeight);
    // Frames count from 1, and openMovie has already refused a movie without any.
    if (!reader.readFrame(1, frame.data()))
        return badFile(path, "cannot be read");
    FrameConverter converter(h.frameWidth, h.frameHeight);
    std::vector<std::uint8_t> rgb;
    converter.rgb(frame.data(), rgb);

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    fitSize(h.frameWidth, h.frameHeight, static_cast<std::uint32_t>(size), width, height);
    const Picture picture = shrinkPicture(rgb.data(), h.frameWidth, h.frameHeight, width, height);
    std::vector<std::uint8_t> png;
    // encodePng gives no reason of its own, so this text stands if it fails; writeWholeFile then
    // does not run and cannot replace it.
    std::string error = std::strerror(ENOMEM);
    if (!encodePng(picture.rgb.data(), picture.width, picture.height, png) ||
        !writeWholeFile(out, png.data(), png.size(), replace, error))
        return badFile(out, error);
    return exitSuccess;
}

} // namespace zentavio::flm

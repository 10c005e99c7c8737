#include "FromVideo.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/parseutils.h>
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Arguments.h"
#include "Interrupts.h"
#include "Overwrite.h"
#include "Progress.h"
#include "Report.h"
#include "Room.h"
#include "Tool.h"
#include "VideoTexts.h"
#include "movie/FlmWriter.h"
#include "video/MediaInput.h"
#include "video/PixelEncoder.h"

namespace zentavio::flm {
namespace {

// "WxH" with a width of whole groups of 8 up to 384 and a height from 8 to 288, as the movie
// options offer them.
bool parseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const unsigned long w = parseCount(text.substr(0, x), FrameStore::cardWidth);
    const unsigned long h = parseCount(text.substr(x + 1), FrameStore::cardHeight);
    if (w < 8 || w % 8 != 0 || h < 8)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Says that an interrupt came before the first picture; the program then ends by it.
int interruptedBeforeThePicture(const std::string& in)
{
    complain(in, "interrupted before the first picture; no movie is written");
    return exitInterrupted;
}

std::string pluralOf(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A time of the video in seconds: "1.72 s".
std::string secondsText(std::int64_t micros)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(micros) / 1e6);
    return text;
}

} // namespace

int fromVideoCommand(const Arguments& args)
{
    // Ctrl+C ends a recording from a camera or a stream with the frames taken so far, and one
    // before the first picture ends the command: from its start, however early it comes. The
    // input is made before the stopper, which lets go of it first.
    std::unique_ptr<MediaInput> input;
    StopOnInterrupt stopper;
    const std::string& in = args.files()[0];
    const std::string& out = args.files()[1];
    int boxWidth = FrameStore::cardWidth;
    int boxHeight = FrameStore::cardHeight;
    if (args.has("--size") && !parseSize(args.value("--size"), boxWidth, boxHeight))
        return usageError("from-video", "--size needs WxH: a width of 8 to 384 in steps of 8, a height of 8 to 288");
    useMediaLibraries();
    AVRational rate{0, 0};
    if (args.has("--rate") && (av_parse_video_rate(&rate, args.value("--rate").c_str()) < 0 || av_q2d(rate) <= 0 ||
                               av_q2d(rate) > 1000))
        return usageError("from-video", "--rate needs frames a second, more than 0 and up to 1000");
    std::int64_t start = 0;
    if (args.has("--start") && (av_parse_time(&start, args.value("--start").c_str(), 1) < 0 || start < 0))
        return usageError("from-video", "--start needs a time: seconds, or [HH:]MM:SS[.m]");
    start = std::min(start, MediaInput::timeLimit);
    unsigned long mostFrames = 0xFFFF;
    if (args.has("--frames") && (mostFrames = parseCount(args.value("--frames"), 0xFFFF)) == 0)
        return usageError("from-video", "--frames needs a count from 1 to 65535");

    input = MediaInput::create(in);
    stopper.watch(input.get());
    const std::string& inName = input->name();
    if (std::string error; !input->openSource(error)) {
        if (stopper.requested())
            return interruptedBeforeThePicture(inName);
        Progress::clearCurrent();
        std::fprintf(stderr, "zentavio-flm: %s\n", error.c_str());
        return exitBadFile;
    }
    // The first picture at or after the start; a source that cannot seek is read up to it.
    if (start > 0)
        input->seek(start);
    MediaInput::Read read;
    while ((read = input->read()) == MediaInput::Read::picture && input->time() < start) {
    }
    if (read != MediaInput::Read::picture && stopper.requested())
        return interruptedBeforeThePicture(inName);
    if (read == MediaInput::Read::failed)
        return badFile(inName, input->problem());
    if (read != MediaInput::Read::picture) {
        std::string reason = start > 0 ? "the video ends before its start at " + args.value("--start")
                                       : std::string("the video has no picture");
        if (input->lostPictures() > 0)
            reason += " that can be decoded (" + pluralOf(input->lostPictures(), "picture is", "pictures are") +
                      " damaged)";
        if (!input->brokenOff().empty())
            reason += ": " + input->brokenOff();
        return badFile(inName, reason);
    }

    // The picture's aspect as shown, fitted into the box; the width in whole groups of 8.
    const double aspect = input->displayWidth() / input->height();
    int width = boxWidth;
    int height = boxHeight;
    if (aspect > static_cast<double>(boxWidth) / boxHeight)
        height = std::clamp(static_cast<int>(std::lround(boxWidth / aspect)), 1, boxHeight);
    else
        width = std::clamp(static_cast<int>(std::lround(boxHeight * aspect)) / 8 * 8, 8, boxWidth);
    const std::uint64_t frameBytes = std::uint64_t(width) * height;
    const std::uint64_t fitting = std::min<std::uint64_t>(0xFFFF, 0xFFFFFFFFull / frameBytes);
    const std::uint64_t most = std::min<std::uint64_t>(mostFrames, fitting);

    const bool resampled = rate.num > 0;
    // The frames the video gives by its length: at the rate asked for, else at its own.
    std::uint64_t byLength = 0;
    if (input->duration() > 0) {
        const double seconds = (input->duration() - start) / 1e6;
        const double perSecond = resampled ? av_q2d(rate)
                                 : input->rateNumerator() > 0
                                     ? static_cast<double>(input->rateNumerator()) / input->rateDenominator()
                                     : 0;
        byLength = static_cast<std::uint64_t>(std::max(0.0, std::min<double>(most, std::ceil(seconds * perSecond))));
    }
    // The output is refused at once when the frames it will hold do not fit: those asked for,
    // or those of the video's length, or at least one.
    const std::uint64_t needed = std::max<std::uint64_t>(
        1, byLength > 0 ? std::min<std::uint64_t>(byLength, most) : args.has("--frames") ? most : 1);
    const std::string frameSize = std::to_string(width) + " x " + std::to_string(height);
    if (!roomForOutput(out, sizeof(MovieHeader) + needed * frameBytes,
                       pluralOf(needed, "frame", "frames") + " of " + frameSize))
        return exitBadFile;

    MovieHeader header;
    initHeader(header, nullptr);
    header.frameWidth = static_cast<std::uint16_t>(width);
    header.frameHeight = static_cast<std::uint16_t>(height);
    VideoTags tags;
    tags.title = input->tag("title");
    tags.artist = input->tag("artist");
    if (tags.artist.empty())
        tags.artist = input->tag("author");
    tags.comment = input->tag("comment");
    if (tags.comment.empty())
        tags.comment = input->tag("description");
    tags.copyright = input->tag("copyright");
    tags.creationTime = input->tag("creation_time");
    putVideoTags(tags, header);
    bool replace = false;
    if (const int status = claimOutput(args, out, replace))
        return status;
    FlmWriter writer;
    if (const FlmStatus status = writer.create(out, header, replace); status != FlmStatus::ok)
        return badFile(out, writeProblem(status, writer));

    // Frames to expect, for the progress line: the count asked for, else the video's length.
    Progress progress(args.has("--frames") ? most : byLength);

    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frameBytes) * 3);
    std::vector<std::uint8_t> card(frameBytes);
    std::uint64_t frames = 0;
    bool full = false;
    auto write = [&]() {
        if (frames == most) {
            full = true;
            return FlmStatus::ok;
        }
        ++frames;
        progress.update(frames);
        return writer.writeFrame(card.data());
    };
    // With a rate, frame k of the movie shows the last picture at or before start + k / R.
    const std::int64_t first = std::max(start, input->time());
    const std::int64_t slotBase = resampled ? start : first;
    auto slotTime = [&](std::uint64_t k) {
        const std::int64_t after = av_rescale(static_cast<std::int64_t>(k), AV_TIME_BASE * std::int64_t{rate.den},
                                              std::max(rate.num, 1));
        // A rate so slow that the time overflows puts the frame past every picture.
        return after < 0 ? MediaInput::timeLimit : slotBase + std::min(after, MediaInput::timeLimit);
    };
    std::int64_t last = input->time();
    bool haveCurrent = false;
    for (;;) {
        if (read == MediaInput::Read::picture) {
            const std::int64_t time = input->time();
            // The picture before this one fills the movie's frames up to this one's time.
            while (resampled && haveCurrent && !full && slotTime(frames) < time)
                if (const FlmStatus status = write(); status != FlmStatus::ok)
                    return badFile(out, writeProblem(status, writer));
            if (!resampled && frames == most) {
                full = true;
                break;
            }
            if (!input->fit(width, height, rgb.data(), long{width} * 3))
                return badFile(inName, input->problem());
            encodeFrame(rgb.data(), long{width} * 3, width, height, card.data());
            haveCurrent = true;
            last = std::max(last, time);
            if (!resampled)
                if (const FlmStatus status = write(); status != FlmStatus::ok)
                    return badFile(out, writeProblem(status, writer));
        } else if (read == MediaInput::Read::failed && !stopper.requested()) {
            return badFile(inName, input->problem());
        } else {
            break;
        }
        if (full || stopper.requested())
            break;
        read = input->read();
    }
    // The last picture lasts one frame period; with a rate it fills the frames that fall in it.
    const std::int64_t end = last + input->framePeriod();
    while (resampled && !full && !stopper.requested() && slotTime(frames) < end)
        if (const FlmStatus status = write(); status != FlmStatus::ok)
            return badFile(out, writeProblem(status, writer));
    if (resampled && frames == 0)
        if (const FlmStatus status = write(); status != FlmStatus::ok)
            return badFile(out, writeProblem(status, writer));
    progress.clear();
    if (full && most == fitting)
        complain(inName, "only the first " + std::to_string(most) + " frames fit into an FLM movie; the rest is left out");
    if (const std::uint64_t lost = input->lostPictures(); lost > 0)
        complain(inName, pluralOf(lost, "picture", "pictures") + " could not be decoded; the movie goes on without " +
                             (lost == 1 ? "it" : "them"));
    if (!input->brokenOff().empty() && !full)
        complain(inName, "cannot be read beyond its picture at " + secondsText(last) + " (" + input->brokenOff() +
                             "); the movie ends there");
    if (const std::uint64_t breaks = input->breaks(); breaks > 0)
        complain(inName, "its timestamps jump at " + pluralOf(breaks, "place", "places") +
                             "; the picture after a jump follows the one before it");

    // The length in hundredths of a second: the frames' own span, or the count at the rate.
    std::int64_t length = resampled ? av_rescale(static_cast<std::int64_t>(frames) * 100, rate.den, rate.num)
                                    : (std::max(last + input->framePeriod() - first, std::int64_t{0}) + 5000) / 10000;
    if (length < 0) // beyond what the rescaling holds
        length = 0xFFFFFFFF;
    writer.writtenHeader().movieLength =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(length, frames > 0 ? 1 : 0, 0xFFFFFFFF));
    const FlmStatus committed = writer.commit();
    return committed == FlmStatus::ok ? exitSuccess : badFile(out, writeProblem(committed, writer));
}

} // namespace zentavio::flm

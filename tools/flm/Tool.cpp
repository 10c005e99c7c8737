#include "Tool.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>

#include "Arguments.h"
#include "FrameConverter.h"
#include "FromVideo.h"
#include "Info.h"
#include "Output.h"
#include "Overwrite.h"
#include "Png.h"
#include "Progress.h"
#include "Report.h"
#include "Thumbnail.h"
#include "ToVideo.h"
#include "WorkerThreads.h"
#include "movie/FlmReader.h"
#include "movie/FlmWriter.h"
#include "movie/FrameExport.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/FileAccess.h"
#include "video/PixelEncoder.h"
#include "video/Y4m.h"

namespace zentavio::flm {
namespace {

constexpr const char* toolHelp =
    "Usage: zentavio-flm COMMAND [OPTIONS] FILES\n"
    "\n"
    "FLM movies of the Zentavio recorder on the command line.\n"
    "\n"
    "Commands:\n"
    "  info FILE [--json]                  show the movie's header\n"
    "  export FILE OUT [-f N | -a] [--png]\n"
    "                                      write frames as 24-bit BMP/DIB (or PNG) pictures\n"
    "  to-y4m FILE [OUT|-] [--444]         write the movie as a YUV4MPEG2 stream\n"
    "  from-y4m IN OUT.flm                 make a movie from a YUV4MPEG2 stream\n"
    "  to-video FILE OUT.mp4|.mkv|.webm|.avi [--codec NAME] [--crf N]\n"
    "                                      encode the movie as a video\n"
    "  from-video IN OUT.flm [--size WxH] [--rate R] [--start T] [--frames N]\n"
    "                                      make a movie from a video file, a camera, the\n"
    "                                      screen or a stream\n"
    "  upgrade IN OUT                      rewrite a movie of any version as version 1\n"
    "  thumbnail IN OUT.png [--size N]     a small picture of the first frame\n"
    "\n"
    "Options may stand before or after the file names, a value as the next word or after \"=\"\n"
    "(--size 128, --size=128, -f 3, -f3); \"--\" ends them. \"-\" names standard input or\n"
    "output where a stream can go: the Y4M streams, a single picture and the video that\n"
    "from-video reads. Movies and Y4M files are read only when they are regular files.\n"
    "Frames a movie's header claims beyond the end of its file are not written; a note on\n"
    "standard error says how many there are.\n"
    "Long work (export --all, to-video, from-video) shows its progress on standard error when\n"
    "that is a terminal.\n"
    "\"zentavio-flm --version\" prints the version.\n"
    "\"zentavio-flm help COMMAND\" or \"zentavio-flm COMMAND --help\" tells more of each command.\n"
    "An output that exists already is replaced only with -y (--overwrite); -n (--no-overwrite)\n"
    "refuses it at once. Without either the tool asks when standard input is a terminal and\n"
    "refuses when it is not; a refusal ends the tool with status 1 and writes nothing.\n"
    "\"upgrade IN IN\" rewrites IN in place without asking.\n"
    "Exit status: 0 success, 1 a file could not be read or written, 2 bad usage.\n";

// The end of the help of every command that writes a file.
constexpr const char* overwriteHelp =
    "\n"
    "  -y, --overwrite     replace an output that exists already\n"
    "  -n, --no-overwrite  refuse an output that exists already\n"
    "An existing output is otherwise replaced only when the answer to the question on the\n"
    "terminal is y; when standard input is no terminal it is refused.\n";

// What a command takes at one place of its file names.
struct FilePlace {
    // Where "-" cannot stand for standard input or output: why not.
    const char* noStandardStream;
    // Of an output: the extensions it may have (a name without one is taken too); empty for
    // an input.
    std::vector<std::string> extensions;
};

// Movies are read by frame from anywhere in the file, and written with their header completed
// last, so neither goes through a pipe.
constexpr const char* movieInputOnly = "a movie is read from a file, not from standard input";
constexpr const char* movieOutputOnly = "a movie is written to a file, not to standard output";

const FilePlace movieIn{movieInputOnly, {}};
const FilePlace streamIn{nullptr, {}};
const FilePlace movieOut{movieOutputOnly, {".flm"}};
// A video's container is written back and forth, and named by its extension.
const FilePlace videoOut{"a video is written to a file, not to standard output", {".mp4", ".mkv", ".webm", ".avi"}};

struct Command {
    const char* name;
    std::size_t leastFiles;
    std::size_t mostFiles;
    std::vector<FilePlace> places;
    std::set<std::string> flags;
    std::set<std::string> valued;
    const char* help;
    std::function<int(const Arguments&)> run;
};

} // namespace

void complain(const std::string& file, const std::string& reason)
{
    Progress::clearCurrent();
    std::fprintf(stderr, "zentavio-flm: %s: %s\n", file.c_str(), reason.c_str());
}

int usageError(const std::string& command, const std::string& reason)
{
    Progress::clearCurrent();
    std::fputs(platform::usageMessage("zentavio-flm", command, reason).c_str(), stderr);
    return exitUsage;
}

int badFile(const std::string& file, const std::string& reason)
{
    complain(file, reason);
    return exitBadFile;
}

// What the system said about a file that could not be written, else what the writer knows.
std::string writeProblem(FlmStatus status, int error)
{
    if ((status == FlmStatus::cannotCreate || status == FlmStatus::diskFull) && error != 0)
        return platform::fileErrorText(error);
    return flmStatusText(status);
}

std::string writeProblem(FlmStatus status, const FlmWriter& writer)
{
    const std::string problem = writeProblem(status, writer.error());
    // Over the old file in place (its folder takes no new file), what became of it.
    switch (writer.remains()) {
    case platform::ReplacementFile::Remains::untouched:
        return problem;
    case platform::ReplacementFile::Remains::deleted:
        return problem + "; the old file, already partly overwritten, is deleted";
    case platform::ReplacementFile::Remains::cut:
        return problem + "; the old file, already partly overwritten, could not be deleted: it is cut to the bytes "
                         "written and no longer opens as a movie";
    case platform::ReplacementFile::Remains::overwritten:
        break;
    }
    return problem + "; the old file, already partly overwritten, could neither be deleted nor cut: it no longer "
                     "opens as a movie";
}

// The frames a command writes: those the file holds bytes of, the last one with its missing rest
// black, as the recorder shows it. The frames a header claims beyond the file's end are left
// out with a word, so that a file of a few hundred bytes cannot make gigabytes of black frames;
// 0 when there is none to write (then the command has failed with a message).
unsigned framesToWrite(const FlmReader& reader, const std::string& path)
{
    const unsigned claimed = reader.header().frameCount;
    const unsigned held = reader.framesInFile();
    if (held == 0)
        badFile(path, "all " + std::to_string(claimed) + " frames the header claims lie beyond the end of the file");
    else if (held < claimed)
        complain(path, std::to_string(claimed - held) + " of the " + std::to_string(claimed) +
                           " frames the header claims lie beyond the end of the file; they are left out");
    return held;
}

int openMovie(FlmReader& reader, const std::string& path)
{
    const FlmStatus status = reader.open(path);
    if (status == FlmStatus::badFormat)
        return badFile(path, std::string(flmStatusText(status)) + ": " + reader.problem());
    if (status == FlmStatus::cannotOpen)
        return badFile(path, reader.problem());
    if (status != FlmStatus::ok)
        return badFile(path, flmStatusText(status));
    if (reader.header().frameCount == 0)
        return badFile(path, flmStatusText(FlmStatus::noFrames));
    return exitSuccess;
}

namespace {

int infoCommand(const Arguments& args)
{
    const std::string& path = args.files()[0];
    FlmReader reader;
    if (const int status = openMovie(reader, path))
        return status;
    const std::string text = args.has("--json") ? infoJson(reader) : infoText(reader);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? exitSuccess : badFile("standard output", std::strerror(errno));
}

// A file name's extension in small letters with its dot (".bmp"), or "" for a name without one.
std::string extensionOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".")
        extension.clear();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The threads that convert frames, and the frames in a batch: as many as fill `batchBytes` of
// output, at least a few for each thread, so that waking the threads does not outweigh the work.
unsigned workerCount(unsigned most = 8)
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, most);
}

unsigned batchFrames(std::uint64_t frameBytes, unsigned threads, std::uint64_t batchBytes = std::uint64_t{8} << 20,
                     unsigned leastForEachThread = 4)
{
    return static_cast<unsigned>(std::clamp<std::uint64_t>(batchBytes / std::max<std::uint64_t>(frameBytes, 1),
                                                           threads * leastForEachThread, 0xFFFF));
}

int exportCommand(const Arguments& args)
{
    const std::string& path = args.files()[0];
    const std::string& out = args.files()[1];
    const bool all = args.has("--all");
    if (all && args.has("--frame"))
        return usageError("export", "--frame and --all exclude each other");
    if (all && out == "-")
        return usageError("export", "--all writes a file for each frame and needs a name for them, not -");
    const std::string extension = extensionOf(out);
    if (args.has("--png") && (extension == ".bmp" || extension == ".dib"))
        return usageError("export", "--png does not write " + extension + " files");
    unsigned long only = 1;
    if (args.has("--frame") && (only = parseCount(args.value("--frame"), 65535)) == 0)
        return usageError("export", "--frame needs a frame number from 1 on");

    FlmReader reader;
    if (const int status = openMovie(reader, path))
        return status;
    const MovieHeader& h = reader.header();
    if (only > h.frameCount)
        return badFile(path, "the movie has only " + std::to_string(h.frameCount) + " frames");
    if (!all && only > reader.framesInFile())
        return badFile(path, "frame " + std::to_string(only) + " lies beyond the end of the file, which holds " +
                                 std::to_string(reader.framesInFile()) + " of the movie's frames");
    const bool png = args.has("--png") || extension == ".png";
    const unsigned first = all ? 1 : static_cast<unsigned>(only);
    const unsigned last = all ? framesToWrite(reader, path) : static_cast<unsigned>(only);
    if (last == 0)
        return exitBadFile;
    bool replace = false;
    for (unsigned frame = first; frame <= last; ++frame)
        if (const int status = claimOutput(args, all ? numberedExportName(out, frame) : out, replace))
            return status;

    // Every picture is made whole in memory and written with one write, each on the thread that
    // made it, as pictures are files of their own; the main thread then takes the batch's
    // results in the frames' order, and the first failure ends the export. After a failure no
    // batch starts and no picture after the failed frame is begun, but every picture before it
    // is still made: what the export reports is the first frame it could not write. The pictures
    // after it that other threads had already made are removed again, so that the files left
    // are the frames before the one reported.
    const unsigned threads = std::min(workerCount(), last - first + 1);
    const std::size_t frameBytes = std::size_t{h.frameWidth} * h.frameHeight;
    const unsigned batch = batchFrames(frameBytes * 3, threads);
    std::vector<std::vector<std::uint8_t>> files(threads);
    std::vector<std::string> errors[2] = {std::vector<std::string>(batch), std::vector<std::string>(batch)};
    std::vector<char> done[2] = {std::vector<char>(batch), std::vector<char>(batch)};
    // Of every frame, whether its picture was made: each frame's own byte, set by its thread.
    std::vector<char> made(std::size_t{last} + 1);
    std::vector<FrameConverter> converters(threads, FrameConverter(h.frameWidth, h.frameHeight));
    std::vector<std::vector<std::uint8_t>> frames(threads, std::vector<std::uint8_t>(frameBytes));
    constexpr unsigned noFailure = std::numeric_limits<unsigned>::max();
    std::atomic<unsigned> firstFailed{noFailure};
    unsigned failedFrame = 0;
    std::string failedName;
    std::string error;
    Batches batches;
    batches.gather = [&](unsigned, unsigned frame) {
        return frame <= last && firstFailed == noFailure ? std::min(batch, last - frame + 1) : 0u;
    };
    batches.convert = [&](unsigned share, unsigned side, unsigned k, unsigned frame) {
        done[side][k] = false;
        errors[side][k].clear();
        if (frame > firstFailed)
            return;
        reader.readFrame(static_cast<std::uint16_t>(frame), frames[share].data());
        std::vector<std::uint8_t>& file = files[share];
        if (!converters[share].pictureFile(frames[share].data(), png, file))
            errors[side][k] = std::strerror(ENOMEM);
        else if (writeWholeFile(all ? numberedExportName(out, frame) : out, file.data(), file.size(), replace,
                                errors[side][k]))
            done[side][k] = made[frame] = true;
        if (!done[side][k]) {
            unsigned seen = firstFailed;
            while (frame < seen && !firstFailed.compare_exchange_weak(seen, frame)) {
            }
        }
    };
    Progress progress(last - first + 1);
    batches.write = [&](unsigned side, unsigned frame, unsigned n) {
        for (unsigned k = 0; k < n; ++k) {
            if (!done[side][k]) {
                // Every frame before the first failed one was made, so this is that failure.
                failedFrame = frame + k;
                const std::string name = all ? numberedExportName(out, failedFrame) : out;
                failedName = name == "-" ? "standard output" : name;
                error = errors[side][k];
                return false;
            }
            progress.update(frame + k - first + 1);
        }
        return true;
    };
    WorkerThreads workers(threads);
    if (runBatches(workers, batches, first))
        return exitSuccess;
    // Every thread has ended: what they made after the failed frame goes again.
    std::vector<std::string> kept;
    for (unsigned frame = failedFrame + 1; all && frame <= last; ++frame) {
        const std::string name = numberedExportName(out, frame);
        if (made[frame] && ::unlink(name.c_str()) != 0 && errno != ENOENT)
            kept.push_back(name + " (" + std::strerror(errno) + ")");
    }
    badFile(failedName, error);
    if (all) {
        std::string written = failedFrame > 2   ? "the pictures of frames 1 to " + std::to_string(failedFrame - 1) +
                                                      " are written, none after them"
                              : failedFrame == 2 ? "the picture of frame 1 is written, none after it"
                                                 : "no picture is written";
        for (const std::string& name : kept)
            written += "; " + name + " was made but cannot be removed";
        complain(out, written);
    }
    return exitBadFile;
}

// The movie's rate as a fraction: frameCount frames in `length` hundredths of a second. Without
// a length the recorder's start-up rate of 12.5 frames a second stands in.
void movieRate(const MovieHeader& h, std::uint32_t& numerator, std::uint32_t& denominator)
{
    std::uint64_t n = std::uint64_t{h.frameCount} * 100;
    std::uint64_t d = h.movieLength;
    if (d == 0 || n == 0) {
        n = 25;
        d = 2;
    }
    const std::uint64_t common = std::gcd(n, d);
    numerator = static_cast<std::uint32_t>(n / common);
    denominator = static_cast<std::uint32_t>(d / common);
}

int toY4mCommand(const Arguments& args)
{
    const std::string& path = args.files()[0];
    const std::string out = args.files().size() > 1 ? args.files()[1] : "-";
    FlmReader reader;
    if (const int status = openMovie(reader, path))
        return status;
    const MovieHeader& h = reader.header();
    const unsigned written = framesToWrite(reader, path);
    if (written == 0)
        return exitBadFile;
    Y4mFormat format;
    format.width = h.frameWidth;
    format.height = h.frameHeight;
    format.chroma = args.has("--444") ? Y4mChroma::c444 : Y4mChroma::c420jpeg;
    movieRate(h, format.rateNumerator, format.rateDenominator);
    const Y4mWriter writer(format);

    bool replace = false;
    if (const int status = claimOutput(args, out, replace))
        return status;
    Output output;
    const std::string outName = out == "-" ? "standard output" : out;
    const std::string header = writer.streamHeader();
    if (!output.open(out, replace) || !output.write(header.data(), header.size()))
        return badFile(outName, output.error());
    // Each frame is converted and written at once, on this one thread, while its bytes are still
    // in the processor's caches: conversion is the smaller part of the work. Frames converted on
    // other threads had to be fetched from their caches for the write, which cost more processor
    // time than converting them, and waking the threads more again.
    FrameConverter converter(h.frameWidth, h.frameHeight);
    std::vector<std::uint8_t> frame(std::size_t{h.frameWidth} * h.frameHeight);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(writer.recordBytes()));
    for (unsigned k = 1; k <= written; ++k) {
        reader.readFrame(static_cast<std::uint16_t>(k), frame.data());
        converter.y4mFrame(frame.data(), writer, record.data());
        if (!output.write(record.data(), record.size()))
            return badFile(outName, output.error());
    }
    return output.finish() ? exitSuccess : badFile(outName, output.error());
}

int fromY4mCommand(const Arguments& args)
{
    const std::string& in = args.files()[0];
    const std::string& out = args.files()[1];
    const std::string inName = in == "-" ? "standard input" : in;
    Y4mReader reader;
    if (reader.open(in) != Y4mStatus::ok)
        return badFile(inName, reader.problem());
    const Y4mFormat& format = reader.format();
    // The card's capture window: a width of whole groups of 8, centred in the picture.
    const int width = std::min(format.width, int{FrameStore::cardWidth}) / 8 * 8;
    const int height = std::min(format.height, int{FrameStore::cardHeight});
    if (width == 0)
        return badFile(inName, "frames narrower than 8 pixels cannot be recorded");
    const int left = (format.width - width) / 2;
    const int top = (format.height - height) / 2;
    const std::uint64_t frameBytes = std::uint64_t(width) * height;
    const std::uint64_t mostFrames = std::min<std::uint64_t>(0xFFFF, 0xFFFFFFFFull / frameBytes);

    bool replace = false;
    if (const int status = claimOutput(args, out, replace))
        return status;

    MovieHeader header;
    initHeader(header, nullptr);
    header.frameWidth = static_cast<std::uint16_t>(width);
    header.frameHeight = static_cast<std::uint16_t>(height);
    FlmWriter writer;
    // Encoding is most of the work, shared out over up to 8 threads with 3 frames each a batch:
    // on a busy machine more threads with fewer frames each cost more processor time in waking
    // and waiting than they save.
    const unsigned threads = workerCount(8);
    const unsigned batch = batchFrames(format.frameBytes(), threads, std::uint64_t{2} << 20, 3);
    std::vector<std::vector<std::uint8_t>> planes[2] = {std::vector<std::vector<std::uint8_t>>(batch),
                                                        std::vector<std::vector<std::uint8_t>>(batch)};
    std::vector<std::uint8_t> cards[2] = {std::vector<std::uint8_t>(batch * frameBytes),
                                          std::vector<std::uint8_t>(batch * frameBytes)};
    const std::string tooMany =
        "only the first " + std::to_string(mostFrames) + " frames fit into an FLM movie; the rest is left out";
    bool readFailed = false;
    FlmStatus written = FlmStatus::ok;
    std::uint64_t frames = 0;
    Batches batches;
    batches.write = [&](unsigned side, unsigned, unsigned n) {
        written = writer.writeFrames(cards[side].data(), n);
        frames += n;
        return written == FlmStatus::ok;
    };
    WorkerThreads workers(threads);

    // A file whose frames lie where their number puts them is read by the threads themselves,
    // each its own frames, so that reading is shared out as the encoding is.
    std::atomic<bool> misplaced{false};
    if (const std::uint64_t inPlace = reader.framesInPlace(); inPlace > 0) {
        if (const FlmStatus status = writer.create(out, header, replace); status != FlmStatus::ok)
            return badFile(out, writeProblem(status, writer));
        const std::uint64_t total = std::min(inPlace, mostFrames);
        std::vector<std::vector<std::uint8_t>> shares(threads);
        batches.gather = [&](unsigned, unsigned frame) {
            return frame <= total && !misplaced ? static_cast<unsigned>(std::min<std::uint64_t>(batch, total - frame + 1)) : 0u;
        };
        batches.convert = [&](unsigned share, unsigned side, unsigned k, unsigned frame) {
            if (reader.readPlanesAt(frame - 1, shares[share]) != Y4mStatus::ok) {
                misplaced = true;
                return;
            }
            encodeYuvFrame(format.planesOf(shares[share].data()), left, top, width, height,
                           cards[side].data() + k * frameBytes);
        };
        const auto write = batches.write;
        batches.write = [&](unsigned side, unsigned frame, unsigned n) { return !misplaced && write(side, frame, n); };
        runBatches(workers, batches);
        if (!misplaced && inPlace > mostFrames)
            complain(inName, tooMany);
        batches.write = write;
    }

    // Otherwise, or when a frame was not in its place after all, the stream is read from its
    // start a batch at a time; the threads encode a batch straight from its planes while the
    // batch before is written and the batch after it read.
    if (frames == 0 || misplaced) {
        if (misplaced && reader.rewind() != Y4mStatus::ok)
            return badFile(inName, reader.problem());
        frames = 0;
        written = FlmStatus::ok;
        if (const FlmStatus status = writer.create(out, header, replace); status != FlmStatus::ok)
            return badFile(out, writeProblem(status, writer));
        bool ended = false;
        batches.gather = [&](unsigned side, unsigned frame) {
            unsigned k = 0;
            while (k < batch && !ended) {
                const Y4mStatus status = reader.readPlanes(planes[side][k]);
                if (status == Y4mStatus::endOfStream) {
                    ended = true;
                } else if (status != Y4mStatus::ok) {
                    ended = readFailed = true;
                    return 0u;
                } else if (frame - 1 + k == mostFrames) {
                    complain(inName, tooMany);
                    ended = true;
                } else {
                    ++k;
                }
            }
            return k;
        };
        batches.convert = [&](unsigned, unsigned side, unsigned k, unsigned) {
            encodeYuvFrame(format.planesOf(planes[side][k].data()), left, top, width, height,
                           cards[side].data() + k * frameBytes);
        };
        runBatches(workers, batches);
    }
    if (written != FlmStatus::ok)
        return badFile(out, writeProblem(written, writer));
    if (readFailed)
        return badFile(inName, reader.problem());
    if (frames == 0)
        return badFile(inName, "the stream has no frames");
    std::uint64_t numerator = format.rateNumerator;
    std::uint64_t denominator = format.rateDenominator;
    if (numerator == 0 || denominator == 0) {
        numerator = 25;
        denominator = 1;
    }
    const std::uint64_t length = (frames * 100 * denominator + numerator / 2) / numerator;
    writer.writtenHeader().movieLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 0xFFFFFFFF));
    const FlmStatus committed = writer.commit();
    return committed == FlmStatus::ok ? exitSuccess : badFile(out, writeProblem(committed, writer));
}

int upgradeCommand(const Arguments& args)
{
    const std::string& in = args.files()[0];
    const std::string& out = args.files()[1];
    FlmReader reader;
    if (const int status = openMovie(reader, in))
        return status;
    const unsigned frames = framesToWrite(reader, in);
    if (frames == 0)
        return exitBadFile;
    // In place is the point of the command; any other existing OUT is claimed as outputs are.
    std::error_code error;
    bool replace = std::filesystem::equivalent(in, out, error);
    if (!replace)
        if (const int status = claimOutput(args, out, replace))
            return status;
    // The frames as Open would hold them, all read before OUT, which may be IN, is written.
    MovieHeader header = reader.header();
    FrameStore movie(header.frameWidth, header.frameHeight, static_cast<std::uint16_t>(frames), 16,
                     std::uint64_t{header.frameWidth} * header.frameHeight * frames);
    std::uint8_t* data = movie.lock();
    if (movie.frameCount() == 0 || !data)
        return badFile(in, flmStatusText(FlmStatus::noMemory));
    for (unsigned k = 1; k <= frames; ++k)
        reader.readFrame(static_cast<std::uint16_t>(k), data + (k - 1) * movie.frameStride());
    movie.unlock();
    // Frames left out take their share of the length with them, as a cut does.
    header.movieLength =
        static_cast<std::uint32_t>(std::uint64_t{header.movieLength} * frames / header.frameCount);
    FlmWriter writer;
    FlmStatus status = writer.create(out, header, replace);
    if (status == FlmStatus::ok)
        status = writer.writeFrames(movie);
    return status == FlmStatus::ok ? exitSuccess : badFile(out, writeProblem(status, writer));
}

// The video commands of the present run.
VideoCommands videoCommands{};

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"info", 1, 1, {movieIn}, {"--json"}, {},
         "Usage: zentavio-flm info FILE [--json]\n"
         "\n"
         "Shows the movie's header as the recorder's movie information does, one \"name: value\"\n"
         "a line: version, width, height, frames, length (seconds), data length, data offset,\n"
         "recorded, changed, author, company, information. Line breaks and other control\n"
         "characters in the texts are written as backslash escapes.\n"
         "\n"
         "  --json  one JSON object: version, width, height, frames, length (hundredths of a\n"
         "          second), dataLength, dataOffset, recorded and changed (ISO 8601 local\n"
         "          times, 2026-12-21T09:36:08), author, company, information (null for\n"
         "          version 0, which has no dates or texts), and consistent (whether data\n"
         "          length, frame figures and file length agree)\n",
         infoCommand},
        {"export", 2, 2, {movieIn, {nullptr, {".bmp", ".dib", ".png"}}}, {"--all", "--png"}, {"--frame"},
         "Usage: zentavio-flm export FILE OUT [-f N | -a] [--png]\n"
         "\n"
         "Writes frames as the recorder's export does: uncompressed 24-bit bitmaps through the\n"
         "5-6-5 colour table (.BMP and .DIB hold the same bytes). OUT ends in .bmp, .dib or\n"
         ".png, or has no extension; a single frame goes to standard output for OUT -.\n"
         "\n"
         "  -f, --frame N  frame N, counted from 1 (the default: frame 1), to OUT\n"
         "  -a, --all      every frame, named as the recorder names them: OUT's name cut to 5\n"
         "                 characters, the frame number in three digits, OUT's extension\n"
         "                 (OUT /pics/HOLIDAY.BMP: /pics/HOLID001.BMP, /pics/HOLID002.BMP, ...)\n"
         "  --png          PNG pictures of the same pixels (also when OUT ends in .png)\n",
         exportCommand},
        {"to-y4m", 1, 2, {movieIn, {nullptr, {".y4m"}}}, {"--444"}, {},
         "Usage: zentavio-flm to-y4m FILE [OUT|-] [--444]\n"
         "\n"
         "Writes the movie as a YUV4MPEG2 stream (BT.601, limited range) to OUT or, without\n"
         "OUT or with -, to standard output. The frame rate is the movie's frame count over\n"
         "its length (12.5 frames a second for a movie without a length).\n"
         "\n"
         "  --444  full colour resolution (C444) instead of 4:2:0 (C420jpeg)\n",
         toY4mCommand},
        {"from-y4m", 2, 2, {streamIn, movieOut}, {}, {},
         "Usage: zentavio-flm from-y4m IN OUT.flm\n"
         "\n"
         "Encodes the frames of a YUV4MPEG2 stream (IN, or - for standard input) into the\n"
         "capture card's pixel format and saves them as a version-1 FLM movie. Pictures larger\n"
         "than the card's 384 x 288 are cropped to their centre, as the card's capture window\n"
         "is; the width is cut to a multiple of 8. The movie's length follows the stream's\n"
         "frame rate (25 frames a second when the stream gives none).\n",
         fromY4mCommand},
        {"to-video", 2, 2, {movieIn, videoOut}, {}, {"--codec", "--crf"}, toVideoHelp,
         [](const Arguments& args) { return videoCommands.toVideo(args); }},
        {"from-video", 2, 2, {streamIn, movieOut}, {}, {"--size", "--rate", "--start", "--frames"}, fromVideoHelp,
         [](const Arguments& args) { return videoCommands.fromVideo(args); }},
        {"upgrade", 2, 2, {movieIn, movieOut}, {}, {},
         "Usage: zentavio-flm upgrade IN OUT\n"
         "\n"
         "Opens a movie of any file version as the recorder's Open does and writes it as its\n"
         "Save does: version 1, the frame data right after the header, a consistent data\n"
         "length. OUT may be IN itself.\n",
         upgradeCommand},
        {"thumbnail", 2, 2, {movieIn, {nullptr, {".png"}}}, {}, {"--size"}, thumbnailHelp, thumbnailCommand},
    };
    return table;
}

// A command that writes a file: its output places name the extensions they write.
bool writesFiles(const Command& command)
{
    return std::any_of(command.places.begin(), command.places.end(),
                       [](const FilePlace& place) { return !place.extensions.empty(); });
}

} // namespace

int runTool(const std::vector<std::string>& words, const VideoCommands& video)
{
    videoCommands = video;
    if (words.empty())
        return usageError("", "no command given");
    const std::string& name = words[0];
    const auto& table = commands();
    const auto find = [&](const std::string& wanted) {
        return std::find_if(table.begin(), table.end(), [&](const Command& c) { return wanted == c.name; });
    };
    if (name == "--help" || name == "-h" || name == "help") {
        // "help COMMAND" is "COMMAND --help".
        if (name == "help" && words.size() > 2)
            return usageError("help", "one command at most");
        if (name == "help" && words.size() == 2) {
            const auto command = find(words[1]);
            if (command == table.end())
                return usageError("", "unknown command " + words[1]);
            std::fputs(command->help, stdout);
            if (writesFiles(*command))
                std::fputs(overwriteHelp, stdout);
        } else {
            std::fputs(toolHelp, stdout);
        }
        return std::fflush(stdout) == 0 ? exitSuccess : badFile("standard output", std::strerror(errno));
    }
    if (name == "--version") {
        std::fputs("zentavio-flm " ZENTAVIO_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? exitSuccess : badFile("standard output", std::strerror(errno));
    }
    const auto command = find(name);
    if (command == table.end())
        return usageError("", name[0] == '-' ? "the command comes first, then its options" : "unknown command " + name);

    std::set<std::string> flags = command->flags;
    flags.insert("--help");
    // Every command that writes a file takes the rules of overwriting.
    const bool writes = writesFiles(*command);
    if (writes)
        flags.insert({"--overwrite", "--no-overwrite"});
    Arguments args;
    if (!args.parse(std::vector<std::string>(words.begin() + 1, words.end()), flags, command->valued))
        return usageError(name, args.error());
    if (args.has("--help")) {
        std::fputs(command->help, stdout);
        if (writes)
            std::fputs(overwriteHelp, stdout);
        return std::fflush(stdout) == 0 ? exitSuccess : badFile("standard output", std::strerror(errno));
    }
    if (args.has("--overwrite") && args.has("--no-overwrite"))
        return usageError(name, "-y (--overwrite) and -n (--no-overwrite) exclude each other");
    const std::size_t files = args.files().size();
    if (files < command->leastFiles)
        return usageError(name, "too few file names");
    if (files > command->mostFiles)
        return usageError(name, "too many file names");
    for (std::size_t i = 0; i < files; ++i) {
        const std::string& file = args.files()[i];
        const FilePlace& place = command->places[i];
        if (file.empty())
            return usageError(name, "a file name is empty");
        if (file == "-") {
            if (place.noStandardStream)
                return usageError(name, std::string("- cannot stand here: ") + place.noStandardStream);
            continue;
        }
        const std::string extension = extensionOf(file);
        if (!place.extensions.empty() && !extension.empty() &&
            std::find(place.extensions.begin(), place.extensions.end(), extension) == place.extensions.end()) {
            std::string written;
            for (const std::string& e : place.extensions)
                written += (written.empty() ? "" : e == place.extensions.back() ? " or " : ", ") + e;
            return usageError(name, file + ": " + name + " writes " + written + " files, not " + extension);
        }
    }
    return command->run(args);
}

} // namespace zentavio::flm

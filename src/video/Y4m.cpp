/*
 * Reads and writes YUV4MPEG2 streams, converting between their luma and colour planes and RGB. A
 * reader's open parses the stream line and notes where the frames start; after that, frames are
 * either taken in sequence through the stdio position or fetched by index with positioned reads
 * that leave that position alone. The stream's format supplies the frame size and plane layout on
 * which reader and writer both depend. The writer passes each pixel once through a sampler that
 * returns luma and colour parts packed in one integer, then averages the colour parts per block.
 * Reader failures come back as a status, in most cases with a stored problem text.
 */
#include "video/Y4m.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/kernel/FileAccess.h"

namespace zentavio {
namespace {

// Nine characters long; open compares exactly that many and parseHeader starts its scan right
// after them, so the literal 9s there must change together with this text.
constexpr const char* streamMagic = "YUV4MPEG2";
// Real headers are a few dozen bytes; the bound keeps a stream without line ends from growing
// the line without end.
constexpr std::size_t maxHeaderLine = 4096;
// The first frame's memory grows in steps of at least this many bytes.
constexpr std::size_t growStep = std::size_t{1} << 20;

// Succeeds only if the whole range is decimal digits that fit 64 bits. from_chars stops at the
// first foreign character, so "12x" leaves ptr short of end and is refused, as are signs, spaces
// and overflow.
bool parseNumber(const char* begin, const char* end, std::uint64_t& value)
{
    if (begin == end)
        return false;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Both outputs stay untouched on failure. Zeros pass, so "0:0" is accepted and callers must be
// ready for a zero denominator.
bool parseRatio(const std::string& text, std::uint32_t& numerator, std::uint32_t& denominator)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::uint64_t n = 0;
    std::uint64_t d = 0;
    if (!parseNumber(text.data(), text.data() + colon, n) ||
        !parseNumber(text.data() + colon + 1, text.data() + text.size(), d) || n > 0xFFFFFFFF || d > 0xFFFFFFFF)
        return false;
    numerator = static_cast<std::uint32_t>(n);
    denominator = static_cast<std::uint32_t>(d);
    return true;
}

} // namespace

// Halving rounds up so that an odd last column still has a colour sample: width 5 gives 3. This
// has to agree with the rounding in encodePlanes.
int Y4mFormat::chromaWidth() const
{
    switch (chroma) {
    case Y4mChroma::c444:
        return width;
    case Y4mChroma::mono:
        return 0;
    default:
        return (width + 1) / 2;
    }
}

// Only the 4:2:0 layouts halve the rows, again rounding up; 4:2:2 keeps full height.
int Y4mFormat::chromaHeight() const
{
    switch (chroma) {
    case Y4mChroma::c444:
    case Y4mChroma::c422:
        return height;
    case Y4mChroma::mono:
        return 0;
    default:
        return (height + 1) / 2;
    }
}

// The casts widen to 64 bits before multiplying, so the product cannot overflow int. A 5 x 3
// picture in 4:2:0 takes 15 + 2 * 3 * 2 = 27 bytes.
std::uint64_t Y4mFormat::frameBytes() const
{
    return std::uint64_t(width) * height + 2 * std::uint64_t(chromaWidth()) * chromaHeight();
}

// The planes point into `frame` without copying, so the buffer must hold frameBytes() bytes and
// outlive the result. The order is luma, U, V with no padding between rows or planes.
YuvPlanes Y4mFormat::planesOf(const std::uint8_t* frame) const
{
    YuvPlanes planes;
    planes.luma = frame;
    planes.width = width;
    planes.height = height;
    planes.chromaWidth = chromaWidth();
    planes.columnShift = chroma == Y4mChroma::c444 ? 0 : 1;
    planes.rowShift = chroma == Y4mChroma::c444 || chroma == Y4mChroma::c422 ? 0 : 1;
    // Without colour planes u and v are left as YuvPlanes initialises them; readers test these
    // pointers before using the shifts.
    if (chroma != Y4mChroma::mono) {
        planes.u = frame + std::size_t(width) * height;
        planes.v = planes.u + std::size_t(planes.chromaWidth) * chromaHeight();
    }
    return planes;
}

// The same spelling is written by streamHeader and matched by parseHeader, so a layout's tag
// changes for both at once.
const char* y4mChromaTag(Y4mChroma chroma)
{
    switch (chroma) {
    case Y4mChroma::c420jpeg:
        return "420jpeg";
    case Y4mChroma::c420mpeg2:
        return "420mpeg2";
    case Y4mChroma::c420paldv:
        return "420paldv";
    case Y4mChroma::c420:
        return "420";
    case Y4mChroma::c422:
        return "422";
    case Y4mChroma::c444:
        return "444";
    case Y4mChroma::mono:
        return "mono";
    }
    return "420jpeg";
}

const char* y4mStatusText(Y4mStatus status)
{
    switch (status) {
    case Y4mStatus::ok:
        return "no error";
    case Y4mStatus::endOfStream:
        return "the stream has no more frames";
    case Y4mStatus::cannotOpen:
        return "the file does not exist or cannot be read";
    case Y4mStatus::badHeader:
        return "not a YUV4MPEG2 stream";
    case Y4mStatus::unsupported:
        return "unsupported YUV4MPEG2 colour layout";
    case Y4mStatus::tooLarge:
        return "the frames are too large";
    case Y4mStatus::badFrame:
        return "a frame does not start with a FRAME line";
    case Y4mStatus::truncated:
        return "the stream ends inside a frame";
    case Y4mStatus::cannotSeek:
        return "the stream cannot be rewound";
    }
    return "unknown error";
}

// Runs the same fine-sum path as the averaged blocks, with a count of one pixel.
Yuv yuvFromRgb(int r, int g, int b)
{
    return Yuv{lumaOfRgb(r, g, b), chromaOfFineSum(fineUOfRgb(r, g, b), 1), chromaOfFineSum(fineVOfRgb(r, g, b), 1)};
}

Y4mReader::~Y4mReader()
{
    close();
}

// May be called repeatedly. Standard input is let go but not closed, and firstFrame_ at -1 makes
// rewind and the positioned reads refuse until the next open. The problem text survives, so open
// can close after recording a failure.
void Y4mReader::close()
{
    if (file_ && ownsFile_)
        std::fclose(file_);
    file_ = nullptr;
    ownsFile_ = false;
    firstFrame_ = -1;
}

Y4mStatus Y4mReader::fail(Y4mStatus status, const std::string& problem)
{
    problem_ = problem;
    return status;
}

// Gives three outcomes: true for a line ended by a newline, which is dropped; false with `ended`
// set at the end of input or on a read error, with the partial bytes kept in `line`; false with
// `ended` clear when the line exceeds `limit`. A line of exactly `limit` bytes still passes.
bool Y4mReader::readLine(std::string& line, std::size_t limit, bool& ended)
{
    line.clear();
    ended = false;
    for (;;) {
        const int c = std::getc(file_);
        if (c == EOF) {
            ended = true;
            return false;
        }
        if (c == '\n')
            return true;
        if (line.size() >= limit)
            return false;
        line.push_back(static_cast<char>(c));
    }
}

// Fills a local format and stores it only once everything has been checked, so a bad header leaves
// format_ as it was. Absent tags keep the defaults of Y4mFormat, and a repeated tag overrides the
// earlier one.
Y4mStatus Y4mReader::parseHeader(const std::string& line)
{
    Y4mFormat format;
    bool haveWidth = false;
    bool haveHeight = false;
    std::size_t at = std::strlen(streamMagic);
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        // find returns npos, the largest size_t, for the last token; min turns that into the end
        // of the line. Spaces were skipped above, so the token has at least one character and
        // token[0] is valid.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string token = line.substr(at, end - at);
        at = end;
        const std::string value = token.substr(1);
        std::uint64_t number = 0;
        switch (token[0]) {
        case 'W':
        case 'H':
            if (!parseNumber(value.data(), value.data() + value.size(), number) || number == 0)
                return fail(Y4mStatus::badHeader, "bad frame size " + token);
            // Bounding the side here keeps the cast to int below in range; the size of the whole
            // frame is checked after the loop, when both sides and the layout are known.
            if (number > std::uint64_t(y4mMaxSide))
                return fail(Y4mStatus::tooLarge, "frame size " + token + " is beyond " + std::to_string(y4mMaxSide));
            (token[0] == 'W' ? format.width : format.height) = static_cast<int>(number);
            (token[0] == 'W' ? haveWidth : haveHeight) = true;
            break;
        case 'F':
            if (!parseRatio(value, format.rateNumerator, format.rateDenominator))
                return fail(Y4mStatus::badHeader, "bad frame rate " + token);
            break;
        case 'A':
            if (!parseRatio(value, format.aspectNumerator, format.aspectDenominator))
                return fail(Y4mStatus::badHeader, "bad pixel aspect " + token);
            break;
        case 'I':
            // The length test comes first so that value[0] is a real character and not the
            // terminator, which strchr would also find.
            if (value.size() != 1 || std::strchr("ptbm?", value[0]) == nullptr)
                return fail(Y4mStatus::badHeader, "bad interlacing " + token);
            format.interlacing = value[0];
            break;
        case 'C': {
            static constexpr Y4mChroma layouts[] = {Y4mChroma::c420jpeg, Y4mChroma::c420mpeg2, Y4mChroma::c420paldv,
                                                    Y4mChroma::c420,     Y4mChroma::c422,      Y4mChroma::c444,
                                                    Y4mChroma::mono};
            // The whole value must match a tag. An unknown layout is refused and not skipped like
            // other unknown tags, because it decides the plane sizes and so where each frame ends.
            const auto found = std::find_if(std::begin(layouts), std::end(layouts),
                                            [&](Y4mChroma c) { return value == y4mChromaTag(c); });
            if (found == std::end(layouts))
                return fail(Y4mStatus::unsupported, "colour layout C" + value + " is not supported");
            format.chroma = *found;
            break;
        }
        default:
            // X tags and tags of later versions carry nothing the picture needs.
            break;
        }
    }
    if (!haveWidth || !haveHeight)
        return fail(Y4mStatus::badHeader, "the stream header gives no frame size");
    if (format.frameBytes() > y4mMaxFrameBytes)
        return fail(Y4mStatus::tooLarge, "a frame of " + std::to_string(format.width) + " x " +
                                             std::to_string(format.height) + " is too large");
    format_ = format;
    return Y4mStatus::ok;
}

Y4mStatus Y4mReader::open(const std::string& path)
{
    close();
    problem_.clear();
    if (path == "-") {
        file_ = stdin;
    } else {
        // A named pipe or a device is refused before anything waits on it.
        int error = 0;
        const int fd = platform::openRegularFile(path, error);
        if (fd < 0)
            return fail(Y4mStatus::cannotOpen, platform::fileErrorText(error));
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            // The error text is taken before ::close, which may overwrite errno. The descriptor is
            // closed by hand because no FILE took it over.
            const std::string reason = platform::fileErrorText(errno);
            ::close(fd);
            return fail(Y4mStatus::cannotOpen, reason);
        }
        // Set only for a file opened here, so that close leaves stdin open.
        ownsFile_ = true;
    }
    std::string line;
    bool ended = false;
    // A line shorter than nine characters compares unequal, and the tenth character, if there is
    // one, must be a space, so a longer word that merely begins with the magic is refused.
    if (!readLine(line, maxHeaderLine, ended) || line.compare(0, 9, streamMagic) != 0 ||
        (line.size() > 9 && line[9] != ' ')) {
        const Y4mStatus status = fail(Y4mStatus::badHeader, y4mStatusText(Y4mStatus::badHeader));
        close();
        return status;
    }
    const Y4mStatus status = parseHeader(line);
    if (status != Y4mStatus::ok) {
        close();
        return status;
    }
    // ftell gives -1 on a pipe. Reading in sequence still works then, while rewind, framesInPlace
    // and readPlanesAt take the negative value as "not seekable".
    firstFrame_ = std::ftell(file_);
    return Y4mStatus::ok;
}

Y4mStatus Y4mReader::rewind()
{
    if (!file_ || firstFrame_ < 0 || std::fseek(file_, firstFrame_, SEEK_SET) != 0)
        return fail(Y4mStatus::cannotSeek, y4mStatusText(Y4mStatus::cannotSeek));
    return Y4mStatus::ok;
}

// Counts frames from the file size alone, which holds only if each frame line is the plain one the
// writer emits. With records of 100 bytes, 300 bytes of data give 3, while 350 give 0, meaning
// that frames cannot be located by index. An exact division does not prove the layout, so
// readPlanesAt still checks each frame line.
std::uint64_t Y4mReader::framesInPlace() const
{
    struct stat file {};
    if (!file_ || firstFrame_ < 0 || ::fstat(::fileno(file_), &file) != 0 || !S_ISREG(file.st_mode) ||
        file.st_size < firstFrame_)
        return 0;
    const std::uint64_t record = std::strlen(Y4mWriter::frameHeader) + format_.frameBytes();
    const std::uint64_t data = static_cast<std::uint64_t>(file.st_size - firstFrame_);
    return data % record == 0 ? data / record : 0;
}

namespace {

// Reads `bytes` at `offset`; false when the file ends first or cannot be read.
bool readAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t bytes)
{
    while (bytes > 0) {
        // pread takes its own offset and leaves the descriptor's position alone, so sequential
        // reading through file_ is not disturbed. It may return fewer bytes than asked, hence the
        // loop.
        const ssize_t got = ::pread(fd, out, bytes, static_cast<off_t>(offset));
        // A signal that interrupts the call before any data arrived is no failure; the same read
        // is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

// Computes the frame's place as firstFrame_ + index * record, so it is meant for streams where
// framesInPlace is not 0. An index past the end comes back as truncated. Being const, it reports
// by status alone and does not set the problem text.
Y4mStatus Y4mReader::readPlanesAt(std::uint64_t index, std::vector<std::uint8_t>& planes) const
{
    if (!file_ || firstFrame_ < 0)
        return Y4mStatus::cannotOpen;
    const std::size_t lineBytes = std::strlen(Y4mWriter::frameHeader);
    const std::size_t bytes = static_cast<std::size_t>(format_.frameBytes());
    const std::uint64_t at = static_cast<std::uint64_t>(firstFrame_) + index * (lineBytes + bytes);
    // Must be at least as long as Y4mWriter::frameHeader, since that many bytes are read into it.
    std::uint8_t line[8];
    if (!readAt(::fileno(file_), at, line, lineBytes))
        return Y4mStatus::truncated;
    if (std::memcmp(line, Y4mWriter::frameHeader, lineBytes) != 0)
        return Y4mStatus::badFrame;
    planes.resize(bytes);
    return readAt(::fileno(file_), at + lineBytes, planes.data(), bytes) ? Y4mStatus::ok : Y4mStatus::truncated;
}

// Reads the next frame in sequence. `planes` may end up larger than the frame, because a bigger
// buffer passed in is not shrunk; only the first frameBytes() bytes belong to the frame.
Y4mStatus Y4mReader::readPlanes(std::vector<std::uint8_t>& planes)
{
    if (!file_)
        return fail(Y4mStatus::cannotOpen, y4mStatusText(Y4mStatus::cannotOpen));
    std::string line;
    bool ended = false;
    if (!readLine(line, maxHeaderLine, ended)) {
        // Input that stops exactly between two frames is the normal end and sets no problem text;
        // input that stops within the frame line counts as truncated.
        if (ended && line.empty())
            return Y4mStatus::endOfStream;
        return fail(ended ? Y4mStatus::truncated : Y4mStatus::badFrame,
                    ended ? y4mStatusText(Y4mStatus::truncated) : y4mStatusText(Y4mStatus::badFrame));
    }
    // Parameters after "FRAME " are accepted and ignored, whereas readPlanesAt insists on the
    // plain line.
    if (line.compare(0, 5, "FRAME") != 0 || (line.size() > 5 && line[5] != ' '))
        return fail(Y4mStatus::badFrame, y4mStatusText(Y4mStatus::badFrame));

    // Memory grows only as bytes arrive: a header that promises a huge frame over a short
    // stream gets no more than the stream holds.
    const std::size_t bytes = static_cast<std::size_t>(format_.frameBytes());
    std::size_t have = 0;
    while (have < bytes) {
        // A buffer already large enough, as from an earlier frame, is filled in one read.
        // Otherwise the amount held at most doubles, starting at growStep: a 5 MiB frame arrives
        // in steps of 1, 1, 2 and 1 MiB.
        const std::size_t step = planes.size() >= bytes ? bytes - have : std::min(bytes - have, std::max(have, growStep));
        if (planes.size() < have + step)
            planes.resize(have + step);
        const std::size_t got = std::fread(planes.data() + have, 1, step, file_);
        have += got;
        // fread returns less than asked only at the end of input or on an error, so there is no
        // point in retrying.
        if (got < step)
            return fail(Y4mStatus::truncated, y4mStatusText(Y4mStatus::truncated));
    }
    return Y4mStatus::ok;
}

// planes_ is kept between calls, so its memory grows for the first frame and is reused afterwards.
// `rgb` is not touched unless a frame was read.
Y4mStatus Y4mReader::readFrame(std::vector<std::uint8_t>& rgb)
{
    const Y4mStatus status = readPlanes(planes_);
    if (status != Y4mStatus::ok)
        return status;
    const YuvPlanes p = format_.planesOf(planes_.data());
    rgb.resize(std::size_t(p.width) * p.height * 3);
    std::uint8_t* out = rgb.data();
    for (int row = 0; row < p.height; ++row) {
        const std::uint8_t* lumaRow = p.luma + std::size_t(row) * p.width;
        const std::size_t chromaRow = std::size_t(row >> p.rowShift) * p.chromaWidth;
        for (int column = 0; column < p.width; ++column, out += 3) {
            // 128 is the neutral colour value, so a mono stream becomes grey. With a shift of 1,
            // columns 4 and 5 both read sample 2.
            const int u = p.u ? p.u[chromaRow + (column >> p.columnShift)] : 128;
            const int v = p.v ? p.v[chromaRow + (column >> p.columnShift)] : 128;
            const Rgb colour = rgbFromYuv(lumaRow[column], u, v);
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
    return Y4mStatus::ok;
}

// Writes the tags parseHeader reads, so the reader can take back the format; the closing X tag is
// one it skips.
std::string Y4mWriter::streamHeader() const
{
    return std::string(streamMagic) + " W" + std::to_string(format_.width) + " H" + std::to_string(format_.height) +
           " F" + std::to_string(format_.rateNumerator) + ":" + std::to_string(format_.rateDenominator) + " I" +
           format_.interlacing + " A" + std::to_string(format_.aspectNumerator) + ":" +
           std::to_string(format_.aspectDenominator) + " C" + y4mChromaTag(format_.chroma) +
           " XCOLORRANGE=LIMITED\n";
}

namespace {

// Samples a block of pixels: their lumas go to the luma plane; returns the sum of their colour
// parts. Compile-time sizes for the blocks inside the picture, run-time ones at its edges.
template <int rows, int columns, class Sample>
std::uint64_t sampleBlock(const Sample& sample, std::uint8_t* luma, std::size_t at, std::size_t width)
{
    std::uint64_t colour = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A sample holds luma in its lowest byte, the U part in the 24 bits above it and the V
            // part from bit 32 up. Dropping the low byte lets both parts be summed in one
            // addition, provided the U sum of a block stays below 2^24 and does not carry into V.
            const std::uint64_t samples = sample(at + r * width + c);
            luma[at + r * width + c] = static_cast<std::uint8_t>(samples);
            colour += samples >> 8;
        }
    }
    return colour;
}

template <class Sample>
std::uint64_t sampleEdgeBlock(const Sample& sample, std::uint8_t* luma, std::size_t at, std::size_t width, int rows,
                              int columns)
{
    // Goes pixel by pixel through the 1 x 1 block, so edges get the same sampling as the interior.
    std::uint64_t colour = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            colour += sampleBlock<1, 1>(sample, luma, at + r * width + c, width);
    return colour;
}

// Splits the packed sum: U in the low 24 bits, V above. `count` is the number of pixels actually
// added, which is smaller at an odd edge, so the average is not pulled down.
void putColour(std::uint64_t colour, std::uint32_t count, std::uint8_t* u, std::uint8_t* v)
{
    *u = chromaOfFineSum(colour & 0xFFFFFF, count);
    *v = chromaOfFineSum(static_cast<std::uint32_t>(colour >> 24), count);
}

// Every pixel is sampled once: its luma goes to the luma plane, its colour parts into the sum
// of the colour sample that covers it (1 or 2 columns, 1 or 2 rows; fewer at an odd edge).
template <int columnShift, int rowShift, class Sample>
void encodePlanes(int width, int height, const Sample& sample, std::uint8_t* luma, std::uint8_t* uPlane,
                  std::uint8_t* vPlane)
{
    constexpr int blockColumns = 1 << columnShift;
    constexpr int blockRows = 1 << rowShift;
    constexpr std::uint32_t blockCount = blockColumns * blockRows;
    // Rounds up like Y4mFormat::chromaWidth; a different result would shift the rows of the colour
    // planes. For 5 x 3 pixels in 4:2:0 it is 3, with wholeColumns at 2: the first block row has
    // two full blocks and one of 1 x 2 pixels.
    const int chromaWidth = (width + blockColumns - 1) >> columnShift;
    const int chromaHeight = (height + blockRows - 1) >> rowShift;
    const int wholeColumns = width >> columnShift;
    for (int cy = 0; cy < chromaHeight; ++cy) {
        const int top = cy << rowShift;
        const int rows = std::min(blockRows, height - top);
        const std::size_t rowStart = std::size_t(top) * width;
        std::uint8_t* u = uPlane + std::size_t(cy) * chromaWidth;
        std::uint8_t* v = vPlane + std::size_t(cy) * chromaWidth;
        int cx = 0;
        // A last row of blocks cut short by an odd height skips the fixed-size loop, and cx stays
        // 0 so that the edge loop below covers its full width.
        if (rows == blockRows) {
            for (; cx < wholeColumns; ++cx) {
                const std::uint64_t colour =
                    sampleBlock<blockRows, blockColumns>(sample, luma, rowStart + (std::size_t(cx) << columnShift), width);
                putColour(colour, blockCount, u + cx, v + cx);
            }
        }
        // Picks up where the loop above stopped: just the odd last column, a whole short row, or
        // nothing when the size divides evenly.
        for (; cx < chromaWidth; ++cx) {
            const int left = cx << columnShift;
            const int columns = std::min(blockColumns, width - left);
            const std::uint64_t colour = sampleEdgeBlock(sample, luma, rowStart + left, width, rows, columns);
            putColour(colour, static_cast<std::uint32_t>(rows * columns), u + cx, v + cx);
        }
    }
}

} // namespace

std::uint64_t Y4mWriter::recordBytes() const
{
    return std::strlen(frameHeader) + format_.frameBytes();
}

// Writes one complete record, frame line and planes, so `out` needs room for recordBytes() bytes.
// `sample` is called with a pixel's index in row order and must return the packed layout that
// sampleBlock takes apart.
template <class Sample>
void Y4mWriter::encode(Sample sample, std::uint8_t* out) const
{
    const int width = format_.width;
    const int height = format_.height;
    const std::size_t headerBytes = std::strlen(frameHeader);
    std::memcpy(out, frameHeader, headerBytes);
    std::uint8_t* luma = out + headerBytes;
    std::uint8_t* uPlane = luma + std::size_t(width) * height;
    std::uint8_t* vPlane = uPlane + std::size_t(format_.chromaWidth()) * format_.chromaHeight();
    switch (format_.chroma) {
    case Y4mChroma::mono:
        // The cast keeps the luma byte and drops the colour parts; no colour planes follow.
        for (std::size_t at = 0, n = std::size_t(width) * height; at < n; ++at)
            luma[at] = static_cast<std::uint8_t>(sample(at));
        break;
    case Y4mChroma::c444:
        encodePlanes<0, 0>(width, height, sample, luma, uPlane, vPlane);
        break;
    case Y4mChroma::c422:
        encodePlanes<1, 0>(width, height, sample, luma, uPlane, vPlane);
        break;
    // All the 4:2:0 variants get the same 2 x 2 average; they differ only in the tag of the stream
    // header.
    default:
        encodePlanes<1, 1>(width, height, sample, luma, uPlane, vPlane);
        break;
    }
}

// Appends to `out`, so several frames can be gathered in one buffer. The write pointer is taken
// after the resize, which may move the storage; for the same reason `rgb` must not point into
// `out`.
void Y4mWriter::encodeFrame(const std::uint8_t* rgb, std::vector<std::uint8_t>& out) const
{
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(recordBytes()));
    encode([rgb](std::size_t at) { return samplesOfRgb(rgb[3 * at], rgb[3 * at + 1], rgb[3 * at + 2]); },
           out.data() + start);
}

// Saves the colour conversion per pixel by looking up ready samples. The palette entries must be
// packed as samplesOfRgb packs them, each index must lie within the palette, and the caller
// provides recordBytes() bytes at `out`, as nothing is resized here.
void Y4mWriter::encodeIndexed(const std::uint16_t* indices, const std::uint64_t* palette, std::uint8_t* out) const
{
    encode([indices, palette](std::size_t at) { return palette[indices[at]]; }, out);
}

} // namespace zentavio

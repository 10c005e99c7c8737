#pragma once

// YUV4MPEG2 streams: a text header line ("YUV4MPEG2 W384 H288 F25:1 Ip A1:1 C420jpeg"), then for
// every frame a line starting "FRAME" and the planes Y, U, V of 8-bit samples. Colours are
// BT.601 with limited range (Y 16 to 235, U and V 16 to 240), as players take Y4M by default.
//
// The reader trusts nothing in the stream: sizes are bounded, header lines are bounded, and a
// frame's memory grows only as its bytes really arrive, so a hostile header cannot make it
// allocate more than the stream holds.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zentavio {

enum class Y4mChroma { c420jpeg, c420mpeg2, c420paldv, c420, c422, c444, mono };

// Where a frame's samples lie: pixel (x, y) has luma[y * width + x] and the colour samples
// u and v at (y >> rowShift) * chromaWidth + (x >> columnShift); without colour planes (u and v
// null) its colour is neutral, 128.
struct YuvPlanes {
    const std::uint8_t* luma = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int columnShift = 0;
    int rowShift = 0;
};

struct Y4mFormat {
    int width = 0;
    int height = 0;
    // Frames a second as a fraction; 0:0 when the stream does not say.
    std::uint32_t rateNumerator = 0;
    std::uint32_t rateDenominator = 0;
    std::uint32_t aspectNumerator = 1;
    std::uint32_t aspectDenominator = 1;
    char interlacing = 'p';
    Y4mChroma chroma = Y4mChroma::c420jpeg;

    int chromaWidth() const;
    int chromaHeight() const;
    // Bytes of one frame's planes, without its FRAME line.
    std::uint64_t frameBytes() const;
    // The planes of a frame read by Y4mReader::readPlanes.
    YuvPlanes planesOf(const std::uint8_t* frame) const;
};

// The C tag of a chroma layout ("420jpeg", "444", "mono").
const char* y4mChromaTag(Y4mChroma chroma);

// The largest stream the reader takes: a side of 32,768 samples, a gigabyte of planes a frame.
constexpr int y4mMaxSide = 32768;
constexpr std::uint64_t y4mMaxFrameBytes = std::uint64_t{1} << 30;

enum class Y4mStatus {
    ok,
    endOfStream, // no further frame: the stream ended cleanly
    cannotOpen,
    badHeader,   // not a YUV4MPEG2 stream, or its header cannot be read
    unsupported, // a chroma layout other than 8-bit 4:2:0, 4:2:2, 4:4:4 or mono
    tooLarge,    // beyond y4mMaxSide or y4mMaxFrameBytes
    badFrame,    // a frame does not start with a FRAME line
    truncated,   // the stream ends inside a frame
    cannotSeek,  // rewind on a stream that cannot go back (a pipe)
};

const char* y4mStatusText(Y4mStatus status);

// BT.601, limited range, in 16-bit fixed point.
struct Yuv {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};
struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
constexpr std::uint8_t clampToByte(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}
inline Rgb rgbFromYuv(int y, int u, int v)
{
    const int luma = 76309 * (y - 16) + 32768;
    const int du = u - 128;
    const int dv = v - 128;
    return Rgb{clampToByte((luma + 104597 * dv) >> 16), clampToByte((luma - 25675 * du - 53279 * dv) >> 16),
               clampToByte((luma + 132201 * du) >> 16)};
}

// Luma of an RGB pixel.
inline std::uint8_t lumaOfRgb(int r, int g, int b)
{
    return static_cast<std::uint8_t>((16829 * r + 33039 * g + 6416 * b + (16 << 16) + 32768) >> 16);
}
// Colour differences with 8 bits of fraction (128.0 is 32768), so that subsampled planes can
// average several pixels before rounding once.
inline std::uint16_t fineUOfRgb(int r, int g, int b)
{
    return static_cast<std::uint16_t>((-9714 * r - 19071 * g + 28784 * b + (128 << 16) + 128) >> 8);
}
inline std::uint16_t fineVOfRgb(int r, int g, int b)
{
    return static_cast<std::uint16_t>((28784 * r - 24103 * g - 4681 * b + (128 << 16) + 128) >> 8);
}
// The sample of the sum of `count` fine colour differences; `count` is 1, 2 or 4.
inline std::uint8_t chromaOfFineSum(std::uint32_t sum, std::uint32_t count)
{
    return static_cast<std::uint8_t>((sum + count * 128) >> (8 + std::countr_zero(count)));
}
Yuv yuvFromRgb(int r, int g, int b);
// The three samples of a pixel in one word: luma in bits 0-7, the fine colour differences in
// bits 8-31 and 32-55, so that the colour parts of four pixels add up without overflowing.
inline std::uint64_t samplesOfRgb(int r, int g, int b)
{
    return std::uint64_t{lumaOfRgb(r, g, b)} | std::uint64_t{fineUOfRgb(r, g, b)} << 8 |
           std::uint64_t{fineVOfRgb(r, g, b)} << 32;
}

class Y4mReader {
public:
    Y4mReader() = default;
    ~Y4mReader();
    Y4mReader(const Y4mReader&) = delete;
    Y4mReader& operator=(const Y4mReader&) = delete;

    // Opens a file, or standard input for "-", and reads the stream header. Only regular files
    // are opened (cannotOpen for anything else, with the reason in problem()).
    Y4mStatus open(const std::string& path);
    void close();

    // The next frame as RGB: width x height pixels of red, green, blue, top row first. Colour
    // planes of lower resolution are taken by their nearest sample. endOfStream after the last.
    Y4mStatus readFrame(std::vector<std::uint8_t>& rgb);
    // The next frame's planes as they are in the stream (format().frameBytes() bytes).
    Y4mStatus readPlanes(std::vector<std::uint8_t>& planes);
    // Back to the first frame (files only); a video source loops so.
    Y4mStatus rewind();

    // Frames by their place, for several threads at once: in a file whose frames all have a
    // bare FRAME line, frame `index` (from 0) lies at a place known in advance. framesInPlace()
    // is their number when the stream is such a file as far as its length tells (0 otherwise);
    // readPlanesAt() reads one of them without moving the stream, and answers badFrame when
    // the frame is not where it should be (a FRAME line with tags shifts all after it).
    std::uint64_t framesInPlace() const;
    Y4mStatus readPlanesAt(std::uint64_t index, std::vector<std::uint8_t>& planes) const;

    const Y4mFormat& format() const { return format_; }
    // Why the last call failed, in English.
    const std::string& problem() const { return problem_; }

private:
    Y4mStatus fail(Y4mStatus status, const std::string& problem);
    Y4mStatus parseHeader(const std::string& line);
    // Reads a line up to its '\n' (not kept); false at the end of the stream or past `limit`.
    bool readLine(std::string& line, std::size_t limit, bool& ended);

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    long firstFrame_ = -1;
    Y4mFormat format_;
    std::vector<std::uint8_t> planes_;
    std::string problem_;
};

class Y4mWriter {
public:
    explicit Y4mWriter(const Y4mFormat& format) : format_(format) {}

    std::string streamHeader() const;
    static constexpr const char* frameHeader = "FRAME\n";
    // Appends the FRAME line and the planes of an RGB picture (width x height x 3, top row
    // first). Subsampled planes average the pixels each sample covers.
    void encodeFrame(const std::uint8_t* rgb, std::vector<std::uint8_t>& out) const;
    // The same for a picture of indices into a palette of samplesOfRgb values, as pictures of
    // few colours are converted fastest; writes recordBytes() bytes at `out`.
    void encodeIndexed(const std::uint16_t* indices, const std::uint64_t* palette, std::uint8_t* out) const;
    // Bytes of one frame in the stream: its FRAME line and its planes.
    std::uint64_t recordBytes() const;

    const Y4mFormat& format() const { return format_; }

private:
    template <class Sample>
    void encode(Sample sample, std::uint8_t* out) const;

    Y4mFormat format_;
};

} // namespace zentavio

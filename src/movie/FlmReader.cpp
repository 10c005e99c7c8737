#include "movie/FlmReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/FileAccess.h"

namespace zentavio {
namespace {

constexpr std::uint64_t pieceSize = 16384;
// The old layout: magic, version, half the width, height, count, then the frames.
constexpr std::uint64_t oldDataStart = 10;
// Old files are taken to run at 12 frames a second.
constexpr std::uint32_t oldFramesPerSecond = 12;

std::uint16_t little16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

} // namespace

FlmReader::~FlmReader()
{
    close();
}

void FlmReader::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

FlmStatus FlmReader::refuse(const std::string& problem)
{
    problem_ = problem;
    close();
    return FlmStatus::badFormat;
}

// Reads until `bytes` are in or the file ends; returns the bytes read.
std::uint64_t FlmReader::readAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t bytes)
{
    std::uint64_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(fd_, out + done, static_cast<std::size_t>(bytes - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::uint64_t>(got);
    }
    return done;
}

FlmStatus FlmReader::open(const std::string& path)
{
    close();
    problem_.clear();
    error_ = 0;
    // Named pipes, devices and directories are refused before anything waits on them.
    fd_ = platform::openRegularFile(path, error_);
    struct stat file {};
    if (fd_ < 0 || ::fstat(fd_, &file) != 0) {
        if (error_ == 0)
            error_ = errno;
        close();
        problem_ = platform::fileErrorText(error_);
        return FlmStatus::cannotOpen;
    }
    fileSize_ = static_cast<std::uint64_t>(file.st_size);

    std::uint8_t bytes[movieHeaderSize] = {};
    const std::uint64_t got = readAt(0, bytes, movieHeaderSize);
    if (got < 3 || std::memcmp(bytes, "FLM", 3) != 0)
        return refuse("not an FLM movie");

    initHeader(header_, nullptr);
    header_.fileVersion = got > 3 ? bytes[3] : 0;
    std::uint32_t width = 0;
    if (header_.fileVersion == 0) {
        // Only bytes the file really has count; a header cut short keeps zeros.
        std::uint8_t old[6] = {};
        std::memcpy(old, bytes + 4, static_cast<std::size_t>(std::min<std::uint64_t>(got > 4 ? got - 4 : 0, 6)));
        width = std::uint32_t{little16(old)} * 2;
        header_.frameHeight = little16(old + 2);
        header_.frameCount = little16(old + 4);
        header_.movieLength = std::uint32_t{header_.frameCount} * 100 / oldFramesPerSecond;
        header_.dataLength = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(fileSize_ > oldDataStart ? fileSize_ - oldDataStart : 0, 0xFFFFFFFF));
        dataStart_ = oldDataStart;
    } else {
        std::memcpy(reinterpret_cast<std::uint8_t*>(&header_) + 4, bytes + 4,
                    static_cast<std::size_t>(got > 4 ? got - 4 : 0));
        width = header_.frameWidth;
        dataStart_ = header_.dataOffset;
        // The texts are kept byte for byte; whoever reads them stops at the end of the field.
    }

    // The card's picture bounds every frame; a larger size would paint outside the picture
    // area and ask for absurd amounts of memory.
    const std::uint32_t height = header_.frameHeight;
    if (width == 0 || height == 0 || width > FrameStore::cardWidth || height > FrameStore::cardHeight)
        return refuse("frame size " + std::to_string(width) + " x " + std::to_string(height) +
                      " is outside the card's 384 x 288 picture");
    header_.frameWidth = static_cast<std::uint16_t>(width);
    return FlmStatus::ok;
}

std::uint64_t FlmReader::storeSize() const
{
    const std::uint64_t frames = std::uint64_t{header_.frameWidth} * header_.frameHeight * header_.frameCount;
    const std::uint64_t present = fileSize_ > dataStart_ ? fileSize_ - dataStart_ : 0;
    return std::max(frames, std::min<std::uint64_t>(header_.dataLength, present));
}

std::uint64_t FlmReader::frameStride() const
{
    return header_.frameCount ? storeSize() / header_.frameCount : 0;
}

std::uint16_t FlmReader::framesInFile() const
{
    const std::uint64_t stride = frameStride();
    if (stride == 0 || fileSize_ <= dataStart_)
        return 0;
    const std::uint64_t held = (fileSize_ - dataStart_ + stride - 1) / stride;
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(held, header_.frameCount));
}

bool FlmReader::consistent() const
{
    const std::uint64_t frames = std::uint64_t{header_.frameWidth} * header_.frameHeight * header_.frameCount;
    return header_.dataLength == frames && fileSize_ == dataStart_ + header_.dataLength;
}

FlmStatus FlmReader::load(std::unique_ptr<FrameStore>& movie, std::uint16_t bitmapBits)
{
    movie.reset();
    if (fd_ < 0)
        return FlmStatus::cannotOpen;
    if (header_.frameCount == 0)
        return FlmStatus::noFrames;
    auto store = std::make_unique<FrameStore>(header_.frameWidth, header_.frameHeight, header_.frameCount,
                                              bitmapBits, storeSize(), true);
    if (store->frameCount() == 0)
        return FlmStatus::noMemory;
    store->setLength(header_.movieLength);
    movie = std::move(store);

    std::uint8_t* data = movie->lock();
    if (!data)
        return FlmStatus::lockFailed;
    // The block is zero-filled, so the pieces go straight into it and a file that ends early
    // leaves the rest black.
    const std::uint64_t size = movie->dataSize();
    for (std::uint64_t offset = 0; offset < size; offset += pieceSize) {
        const std::uint64_t piece = std::min(pieceSize, size - offset);
        if (readAt(dataStart_ + offset, data + offset, piece) < piece)
            break;
    }
    movie->unlock();
    return FlmStatus::ok;
}

bool FlmReader::readFrame(std::uint16_t frame, std::uint8_t* out)
{
    if (fd_ < 0 || frame == 0 || frame > header_.frameCount)
        return false;
    const std::uint64_t bytes = std::uint64_t{header_.frameWidth} * header_.frameHeight;
    const std::uint64_t got = readAt(dataStart_ + (frame - 1) * frameStride(), out, bytes);
    std::memset(out + got, 0, static_cast<std::size_t>(bytes - got));
    return true;
}

} // namespace zentavio

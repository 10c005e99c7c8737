#include "movie/FlmWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zentavio {
namespace {

constexpr std::uint64_t pieceSize = 16384;
constexpr std::uint64_t maxDataLength = 0xFFFFFFFF;

} // namespace

FlmWriter::FlmWriter() : buffer_(std::make_unique<std::uint8_t[]>(pieceSize)) {}

void FlmWriter::abandon()
{
    file_.abandon();
    buffered_ = 0;
}

FlmStatus FlmWriter::fail(FlmStatus status)
{
    abandon();
    return status;
}

FlmStatus FlmWriter::create(const std::string& path, MovieHeader& header, bool mayReplace)
{
    abandon();
    dataWritten_ = 0;
    framesWritten_ = 0;
    // A folder that takes no new file gets the movie written over its old file, as Save always did.
    if (!file_.create(path, true, mayReplace))
        return FlmStatus::cannotCreate;
    // A movie that replaces another waits for the disk at commit: its frames go ahead meanwhile.
    if (file_.replaces())
        file_.sendAhead();
    header.changedDate = packDate();
    header.changedTime = packTime();
    header.fileVersion = 1;
    header.dataOffset = movieHeaderSize;
    header_ = header;
    MovieHeader written = header_;
    // Over the old file in place, the file is a movie again only once it is whole: commit writes
    // the mark that makes it one. A write that fails half-way, or a kill, leaves no file that
    // passes for a sound movie, the old one's tail after the new one's start.
    if (file_.way() == platform::ReplacementFile::Way::inPlace)
        std::memset(written.magic, 0, sizeof written.magic);
    if (!file_.write(&written, movieHeaderSize))
        return fail(FlmStatus::diskFull);
    return FlmStatus::ok;
}

// Frame bytes go out in 16 KB pieces: straight from the source where a whole piece is there,
// through the buffer where pieces meet across frames.
FlmStatus FlmWriter::append(const std::uint8_t* data, std::uint64_t bytes)
{
    while (bytes > 0) {
        if (buffered_ == 0 && bytes >= pieceSize) {
            if (!file_.write(data, pieceSize))
                return fail(FlmStatus::diskFull);
            data += pieceSize;
            bytes -= pieceSize;
            dataWritten_ += pieceSize;
            continue;
        }
        const std::uint64_t taken = std::min(bytes, pieceSize - buffered_);
        std::memcpy(buffer_.get() + buffered_, data, static_cast<std::size_t>(taken));
        buffered_ += taken;
        data += taken;
        bytes -= taken;
        dataWritten_ += taken;
        if (buffered_ == pieceSize) {
            buffered_ = 0;
            if (!file_.write(buffer_.get(), pieceSize))
                return fail(FlmStatus::diskFull);
        }
    }
    return FlmStatus::ok;
}

FlmStatus FlmWriter::writeFrame(const std::uint8_t* frame)
{
    if (!file_.isOpen())
        return FlmStatus::cannotCreate;
    const std::uint64_t frameBytes = std::uint64_t{header_.frameWidth} * header_.frameHeight;
    if (framesWritten_ >= 0xFFFF || dataWritten_ + frameBytes > maxDataLength)
        return fail(FlmStatus::tooLarge);
    const FlmStatus status = append(frame, frameBytes);
    if (status == FlmStatus::ok)
        ++framesWritten_;
    return status;
}

FlmStatus FlmWriter::writeFrames(const std::uint8_t* frames, std::uint32_t count)
{
    if (!file_.isOpen())
        return FlmStatus::cannotCreate;
    const std::uint64_t frameBytes = std::uint64_t{header_.frameWidth} * header_.frameHeight;
    if (framesWritten_ + count > 0xFFFF || dataWritten_ + frameBytes * count > maxDataLength)
        return fail(FlmStatus::tooLarge);
    // What an earlier frame left in the buffer goes first, so that the bytes keep their order.
    if (buffered_ > 0) {
        if (!file_.write(buffer_.get(), static_cast<std::size_t>(buffered_)))
            return fail(FlmStatus::diskFull);
        buffered_ = 0;
    }
    if (!file_.write(frames, static_cast<std::size_t>(frameBytes * count)))
        return fail(FlmStatus::diskFull);
    dataWritten_ += frameBytes * count;
    framesWritten_ += count;
    return FlmStatus::ok;
}

FlmStatus FlmWriter::commit()
{
    if (!file_.isOpen())
        return FlmStatus::cannotCreate;
    if (buffered_ > 0 && !file_.write(buffer_.get(), static_cast<std::size_t>(buffered_)))
        return fail(FlmStatus::diskFull);
    buffered_ = 0;
    // Whatever the header in memory said, the file describes exactly the frames it holds.
    header_.frameCount = static_cast<std::uint16_t>(framesWritten_);
    header_.dataLength = static_cast<std::uint32_t>(dataWritten_);
    header_.fileVersion = 1;
    header_.dataOffset = movieHeaderSize;
    // In place, the old file's longer end goes before the header makes the file a movie again.
    if (!file_.cutToWritten() || !file_.writeAt(0, &header_, movieHeaderSize))
        return fail(FlmStatus::diskFull);
    // A movie that replaces another is on the disk before it takes the old one's place.
    if (!file_.commit(platform::ReplacementFile::Sync::whenReplacing))
        return fail(file_.error() == ENOSPC || file_.error() == EDQUOT || file_.error() == EFBIG
                        ? FlmStatus::diskFull
                        : FlmStatus::cannotCreate);
    return FlmStatus::ok;
}

FlmStatus FlmWriter::writeFrames(FrameStore& store, std::uint16_t first, std::uint16_t count)
{
    if (!file_.isOpen())
        return FlmStatus::cannotCreate;
    const std::uint16_t frames = store.frameCount();
    if (first == 0 || first > frames)
        count = 0;
    else if (count == 0 || count > frames - (first - 1))
        count = static_cast<std::uint16_t>(frames - (first - 1));
    const std::uint64_t frameBytes = store.frameBytes();
    if (frameBytes * count > maxDataLength)
        return fail(FlmStatus::tooLarge);
    header_.frameWidth = store.width();
    header_.frameHeight = store.height();

    const bool wasLocked = store.lockedData() != nullptr;
    const std::uint8_t* data = store.lock();
    if (!data && count > 0)
        return fail(FlmStatus::lockFailed);
    const std::uint64_t stride = store.frameStride();
    FlmStatus status = FlmStatus::ok;
    if (stride == frameBytes) {
        // Frames back to back: one run of pieces straight from the block.
        status = append(data + (first - 1) * stride, frameBytes * count);
    } else {
        for (std::uint16_t k = 0; k < count && status == FlmStatus::ok; ++k)
            status = append(data + (first - 1 + k) * stride, frameBytes);
    }
    if (!wasLocked)
        store.unlock();
    if (status != FlmStatus::ok)
        return status;
    framesWritten_ += count;
    return commit();
}

} // namespace zentavio

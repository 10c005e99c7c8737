#include "movie/FrameStore.h"

#include <algorithm>
#include <cstring>

namespace zentavio {

using namespace platform;

FrameStore::FrameStore(std::uint16_t width, std::uint16_t height, std::uint16_t frameCount,
                       std::uint16_t bitmapBits, std::uint64_t dataSize, bool countAsGiven)
    : bitmapBits_(bitmapBits), width_(width), height_(height)
{
    const std::uint64_t bytesPerFrame = frameBytes();
    if (frameCount == allFreeMemory && !countAsGiven && bytesPerFrame > 0) {
        // More frames than a 16-bit count can hold become the most it can hold, not a wrapped count.
        const std::uint64_t frames = globalCompact(0) / 6 / bytesPerFrame;
        frameCount = static_cast<std::uint16_t>(std::min<std::uint64_t>(frames, 0xFFFF));
    }
    frameCount_ = frameCount;
    length_ = std::uint32_t{frameCount} * 100 / 8;

    // A given size smaller than the frames would let frame accesses run past the block.
    const std::uint64_t framesSize = bytesPerFrame * frameCount;
    dataSize_ = std::max(dataSize, framesSize);

    originX_ = static_cast<std::uint16_t>((cardWidth - width) / 2);
    originY_ = static_cast<std::uint16_t>((cardHeight - height) / 2);
    if (width > cardWidth)
        originX_ = 0;
    if (height > cardHeight)
        originY_ = 0;

    if (frameCount_ > 0) {
        position_ = 1;
        block_ = dataSize_ > 0 ? globalAlloc(memZeroInit, dataSize_) : 0;
        if (block_ == 0)
            frameCount_ = 0;
    }
    if (frameCount_ == 0) {
        position_ = 0;
        block_ = 0;
    }
    createBitmap(bitmapBits);
}

FrameStore::~FrameStore()
{
    if (bitmap_)
        deleteObject(bitmap_);
    if (block_)
        globalFree(block_);
}

std::uint8_t* FrameStore::lock()
{
    if (lockedData_)
        return lockedData_;
    if (block_ == 0)
        return nullptr;
    lockedData_ = static_cast<std::uint8_t*>(globalLock(block_));
    return lockedData_;
}

void FrameStore::unlock()
{
    if (lockedData_)
        globalUnlock(block_);
    lockedData_ = nullptr;
}

void FrameStore::cut(std::uint16_t first, std::uint16_t count)
{
    if (count == 0 || first == 0 || frameCount_ == 0 || first > frameCount_ + 1)
        return;
    if (first == 1 && count >= frameCount_)
        count = static_cast<std::uint16_t>(frameCount_ - 1);
    count = std::min<std::uint16_t>(count, static_cast<std::uint16_t>(frameCount_ - (first - 1)));

    // Frames are moved by the store's own stride, which is the frame size for every store the
    // recorder builds and never less than it for a store read from a file.
    const std::uint64_t stride = frameStride();
    const bool wasLocked = lockedData_ != nullptr;
    std::uint8_t* base = wasLocked ? lockedData_ : static_cast<std::uint8_t*>(globalLock(block_));
    if (base && count > 0) {
        const std::uint64_t kept = std::uint64_t{frameCount_} - (first - 1) - count;
        std::memmove(base + (first - 1) * stride, base + (first - 1 + count) * stride,
                     static_cast<std::size_t>(kept * stride));
    }
    if (!wasLocked && base)
        globalUnlock(block_);

    length_ = static_cast<std::uint32_t>(std::uint64_t{length_} * (frameCount_ - count) / frameCount_);
    frameCount_ = static_cast<std::uint16_t>(frameCount_ - count);
    dataSize_ = std::uint64_t{frameCount_} * stride;

    if (position_ < first) {
        // unchanged
    } else if (position_ > first + count) {
        position_ = static_cast<std::uint16_t>(position_ - count);
    } else {
        position_ = static_cast<std::uint16_t>(std::max(first - 1, 1));
    }

    // A failed shrink keeps the old, larger block; the data and the new count stay valid.
    if (MemoryHandle shrunk = globalReAlloc(block_, dataSize_, 0))
        block_ = shrunk;
}

std::uint32_t FrameStore::setLength(std::uint32_t value)
{
    length_ = value;
    return length_;
}

std::uint16_t FrameStore::setPosition(std::uint16_t frame)
{
    position_ = frameCount_ > 0 ? std::min(frame, frameCount_) : 0;
    return position_;
}

void FrameStore::setOriginX(std::uint16_t x)
{
    const std::uint16_t limit = width_ <= cardWidth ? static_cast<std::uint16_t>(cardWidth - width_) : 0;
    originX_ = std::min(x, limit);
}

void FrameStore::setOriginY(std::uint16_t y)
{
    const std::uint16_t limit = height_ <= cardHeight ? static_cast<std::uint16_t>(cardHeight - height_) : 0;
    originY_ = std::min(y, limit);
}

void FrameStore::createBitmap(std::uint16_t bits)
{
    if (bitmap_)
        deleteObject(bitmap_);
    bitmap_ = platform::createBitmap(width_, height_, 1, bits & 0xFF, nullptr);
}

} // namespace zentavio

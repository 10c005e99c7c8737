#pragma once

// The frames of one movie in one zero-filled memory block, frames back to back, with the movie's
// duration, the current frame, the capture window's place in the card's picture and the display
// bitmap that the frame being shown is converted into.

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Memory.h"

namespace zentavio {

class FrameStore {
public:
    // The card's whole picture; a capture window always lies inside it.
    static constexpr std::uint16_t cardWidth = 384;
    static constexpr std::uint16_t cardHeight = 288;
    // A frame count of this value asks for as many frames as about a sixth of the free memory holds.
    static constexpr std::uint16_t allFreeMemory = 32767;

    // dataSize 0 means frameCount x width x height. A failed allocation leaves frameCount 0; every
    // creator checks that and deletes the store. countAsGiven takes a frame count of 32767 as it
    // is (a movie read from a file may have exactly that many frames).
    FrameStore(std::uint16_t width, std::uint16_t height, std::uint16_t frameCount, std::uint16_t bitmapBits,
               std::uint64_t dataSize = 0, bool countAsGiven = false);
    ~FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    // The block's address, cached: a second lock returns the same address without locking again,
    // and one unlock releases it. Null when the store holds no frames.
    std::uint8_t* lock();
    void unlock();

    // Removes `count` frames from frame `first` (1-based) on and shrinks the block; a cut always
    // keeps at least one frame.
    void cut(std::uint16_t first, std::uint16_t count);
    std::uint32_t setLength(std::uint32_t value);
    std::uint16_t setPosition(std::uint16_t frame);
    void setOriginX(std::uint16_t x);
    void setOriginY(std::uint16_t y);
    void createBitmap(std::uint16_t bits);

    platform::MemoryHandle block() const { return block_; }
    std::uint64_t dataSize() const { return dataSize_; }
    platform::BitmapHandle bitmap() const { return bitmap_; }
    std::uint16_t bitmapBits() const { return bitmapBits_; }
    std::uint8_t* lockedData() const { return lockedData_; }
    std::uint32_t length() const { return length_; }
    std::uint16_t originX() const { return originX_; }
    std::uint16_t originY() const { return originY_; }
    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }
    std::uint16_t frameCount() const { return frameCount_; }
    std::uint16_t position() const { return position_; }

    // Bytes of one frame: width x height.
    std::uint32_t frameBytes() const { return std::uint32_t{width_} * height_; }
    // Distance between the starts of two frames: dataSize / frameCount, never less than a frame.
    std::uint64_t frameStride() const { return frameCount_ ? dataSize_ / frameCount_ : 0; }

private:
    platform::MemoryHandle block_ = 0;
    std::uint64_t dataSize_ = 0;
    platform::BitmapHandle bitmap_ = 0;
    std::uint16_t bitmapBits_ = 0;
    std::uint8_t* lockedData_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint16_t originX_ = 0;
    std::uint16_t originY_ = 0;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::uint16_t frameCount_ = 0;
    std::uint16_t position_ = 0;
};

} // namespace zentavio

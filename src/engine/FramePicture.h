#pragma once

// How a captured frame becomes the picture of a store: converted through the colour table into
// display pixels and copied into the store's display bitmap. Showing the picture is the window's
// part; this is what playback, the live view and the window's showFrame share.

#include <cstdint>

#include "movie/FrameStore.h"
#include "platform/kernel/Memory.h"

namespace zentavio {

// The display that frames are shown on: the colour table's block and the display's depth.
// Frames are converted only where a table was built for the display (16 and 15 bits).
struct FrameConversion {
    platform::MemoryHandle table = 0;
    int displayBits = 16;
    bool converts = false;
};

// Bytes of a display buffer for one frame of the store's size.
std::uint64_t displayBytes(const FrameStore& store, int displayBits);

// The frame at the store's position in its block, locking the block (the lock is the store's,
// cached); null when the store holds no frames.
const std::uint8_t* currentFrame(FrameStore& store);

// Converts `frame`, captured at the store's size, through the locked `table` into `pixels` (a
// display buffer of the store's size) and copies them into the store's bitmap. Without a frame,
// a table or a display the table serves, the pixels go in as they are.
void putFrame(FrameStore& store, const std::uint8_t* frame, const std::uint16_t* table,
              const FrameConversion& conversion, std::uint8_t* pixels);

} // namespace zentavio

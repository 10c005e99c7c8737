/*
 * Brings one stored or captured frame into a store's bitmap: currentFrame finds it, putFrame
 * converts and copies it, and displayBytes gives the size that the caller's pixel buffer needs.
 */
#include "engine/FramePicture.h"

#include "platform/gdi/Gdi.h"
#include "video/ColorTable.h"

namespace zentavio {

using namespace platform;

std::uint64_t displayBytes(const FrameStore& store, int displayBits)
{
    // Display pixels take two bytes on the 16- and 15-bit displays the table is built for.
    return std::uint64_t{store.frameBytes()} * static_cast<std::uint64_t>((displayBits + 7) / 8);
}

const std::uint8_t* currentFrame(FrameStore& store)
{
    const std::uint8_t* data = store.lock();
    if (!data || store.position() == 0)
        return nullptr;
    // Positions count from 1, so position 3 lies two strides into the block; 0 was turned away
    // above, as it would wrap.
    return data + store.frameStride() * (store.position() - 1u);
}

void putFrame(FrameStore& store, const std::uint8_t* frame, const std::uint16_t* table,
              const FrameConversion& conversion, std::uint8_t* pixels)
{
    if (frame && table && conversion.converts)
        convertFrame16(frame, reinterpret_cast<std::uint16_t*>(pixels), table, static_cast<std::int16_t>(store.width()),
                       static_cast<std::int16_t>(store.height()));
    setBitmapBits(store.bitmap(), static_cast<std::uint32_t>(displayBytes(store, conversion.displayBits)), pixels);
}

} // namespace zentavio

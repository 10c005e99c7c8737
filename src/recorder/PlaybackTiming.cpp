/*
 * Chooses the next frame by the clock or by counting; position 0 is returned only for an empty
 * movie.
 */
#include "recorder/PlaybackTiming.h"

namespace zentavio {

NextFrame nextPlaybackFrame(std::uint16_t position, std::uint16_t frameCount, bool synchronous, std::uint32_t length,
                            std::int64_t elapsed)
{
    if (frameCount == 0)
        return {0, false};
    if (synchronous && length > 0) {
        // Whole frame periods elapsed; 64 bits, so long movies do not wrap.
        const std::uint64_t q = elapsed <= 0 ? 0 : std::uint64_t{frameCount} * static_cast<std::uint64_t>(elapsed) / length;
        // With 100 frames and length 400, elapsed 10 gives q = 2, thus frame 3; elapsed 400 gives
        // q = 100 and restarts.
        if (q < frameCount)
            return {static_cast<std::uint16_t>(q + 1), false};
        return {1, true};
    }
    if (position >= frameCount)
        return {1, false};
    return {static_cast<std::uint16_t>(position + 1), false};
}

} // namespace zentavio

/*
 * Converts between clock ticks and movie time and picks the next frame to show. These functions
 * keep no state: the caller holds the clock origin, and moves it when told that the movie has run
 * out.
 */
#include "engine/PlaybackClock.h"

namespace zentavio {

// 18.2 ticks a second: 100 / 18.2 = 500 / 91.
std::int64_t ticksToHundredths(std::int64_t ticks)
{
    // Multiplying first keeps the precision: 18 ticks give 9000 / 91 = 98.
    return ticks * 500 / 91;
}

std::int64_t hundredthsToTicks(std::int64_t hundredths)
{
    return hundredths * 91 / 500;
}

std::int64_t frameStartTime(std::uint16_t position, std::uint16_t frameCount, std::uint32_t length)
{
    if (frameCount == 0 || position == 0)
        return 0;
    return static_cast<std::int64_t>(std::uint64_t{position - 1u} * length / frameCount);
}

std::int64_t playClockOrigin(std::int64_t now, std::uint16_t position, std::uint16_t frameCount, std::uint32_t length)
{
    return now - hundredthsToTicks(frameStartTime(position, frameCount, length));
}

NextFrame nextPlaybackFrame(std::uint16_t position, std::uint16_t frameCount, bool synchronous, std::uint32_t length,
                            std::int64_t elapsed)
{
    if (frameCount == 0)
        return {0, false};
    // Time alone decides here, so late steps skip frames and early ones repeat them. With 10
    // frames over 1000 hundredths, 450 elapsed gives q = 4 and frame 5; 1000 gives q = 10, past
    // the end, and starts again at frame 1.
    if (synchronous && length > 0) {
        // Whole frame periods elapsed.
        const std::uint64_t q = elapsed <= 0 ? 0 : std::uint64_t{frameCount} * static_cast<std::uint64_t>(elapsed) / length;
        if (q < frameCount)
            return {static_cast<std::uint16_t>(q + 1), false};
        return {1, true};
    }
    if (position >= frameCount)
        return {1, false};
    return {static_cast<std::uint16_t>(position + 1), false};
}

} // namespace zentavio

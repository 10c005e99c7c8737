#pragma once

// The clock of synchronous play: which frame a running playback shows next, from where the movie
// stands and the time elapsed since the movie's time 0. The clock counts 18.2 ticks a second, a
// movie's time is in hundredths of a second; everything here is 64-bit, so neither long movies
// nor long runs wrap.

#include <cstdint>

namespace zentavio {

// Ticks x 100 / 18.2 and back, truncated towards zero.
std::int64_t ticksToHundredths(std::int64_t ticks);
std::int64_t hundredthsToTicks(std::int64_t hundredths);

// Where frame `position` (1-based) starts in the movie's time: (position - 1) x length / frames.
std::int64_t frameStartTime(std::uint16_t position, std::uint16_t frameCount, std::uint32_t length);

// The clock reading at which the movie's time 0 lies when frame `position` is on the screen `now`.
std::int64_t playClockOrigin(std::int64_t now, std::uint16_t position, std::uint16_t frameCount, std::uint32_t length);

struct NextFrame {
    std::uint16_t position; // 1-based
    bool restartClock;      // the movie has run out: its time 0 is now
    friend bool operator==(const NextFrame&, const NextFrame&) = default;
};

// `elapsed` is in hundredths of a second since the movie's time 0 and counts only in synchronous
// play of a movie with a recorded length; otherwise playback steps one frame at a time and wraps
// from the last frame to the first.
NextFrame nextPlaybackFrame(std::uint16_t position, std::uint16_t frameCount, bool synchronous, std::uint32_t length,
                            std::int64_t elapsed);

} // namespace zentavio

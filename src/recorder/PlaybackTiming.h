#pragma once

// Which frame a running playback shows next. Kept apart from the step that shows it, so that the
// rule can be looked at on its own: it depends only on where the movie stands and, for
// synchronous play, on the time elapsed since the movie's time 0.

#include <cstdint>

namespace zentavio {

struct NextFrame {
    std::uint16_t position;   // 1-based
    bool restartClock;        // the movie has run out: its time 0 is now
};

// `elapsed` is in hundredths of a second since the movie's time 0 and counts only in synchronous
// play of a movie with a recorded length; otherwise playback steps one frame at a time and wraps
// from the last frame to the first.
NextFrame nextPlaybackFrame(std::uint16_t position, std::uint16_t frameCount, bool synchronous, std::uint32_t length,
                            std::int64_t elapsed);

} // namespace zentavio

#pragma once

// Playback with no window: one step per timer message runs the step machine over the movie. The
// engine owns its display buffer and its lock on the colour table, and holds the movie locked from
// start to stop; it keeps no frame address: every step takes its frame from the movie's position,
// which therefore always names the frame on the screen, whatever a command did to the movie
// between two steps. The window shows what a step put into the movie's bitmap.

#include <cstdint>

#include "engine/FramePicture.h"
#include "engine/StepMachine.h"
#include "movie/FrameStore.h"
#include "platform/kernel/GlobalBlock.h"

namespace zentavio {

class PlaybackEngine {
public:
    enum class Step {
        idle,        // nothing to do; the step is not busy
        started,     // the buffers are taken and the movie's current frame is in its bitmap
        shown,       // the next frame is in the movie's bitmap and the position names it
        released,    // the step let go of everything and is at rest
        startFailed, // no display buffer or no frames: the step is at rest again
    };

    PlaybackEngine() = default;
    ~PlaybackEngine() = default;
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // One timer message's step. `playing` is the transport's flag, `movie` the movie (or null),
    // `now` the tick clock's reading.
    Step step(bool playing, FrameStore* movie, const FrameConversion& conversion, bool synchronous, std::int64_t now);
    // Brings the step to rest at once, letting go of what it holds as its stopping step would;
    // `movie` is the movie it plays. Returns whether there was anything to let go of.
    bool release(FrameStore* movie);
    // Puts the movie's time of its current position at `now`, for a running playback: after a
    // jump, synchronous play goes on from the new frame in time too.
    void anchorClock(const FrameStore& movie, std::int64_t now);

    StepState state() const { return state_; }
    // The clock reading at which the movie's time 0 lies.
    std::int64_t clockOrigin() const { return clockOrigin_; }

private:
    bool start(FrameStore& movie, const FrameConversion& conversion, std::int64_t now);
    void show(FrameStore& movie, const FrameConversion& conversion);

    StepState state_ = StepState::idle;
    platform::GlobalBlock displayBlock_;
    platform::GlobalLock display_;
    platform::GlobalLock table_;
    bool movieLocked_ = false;
    std::int64_t clockOrigin_ = 0;
};

} // namespace zentavio

/*
 * Plays a movie step by step into its own bitmap. Starting takes the display buffer, the movie's
 * lock and the table's lock, and sets the clock origin; each later step turns the time since that
 * origin into a position and shows the frame there. Stopping gives everything back. The caller
 * passes the movie anew each time, and it must be the one that start locked.
 */
#include "engine/PlaybackEngine.h"

#include "engine/PlaybackClock.h"

namespace zentavio {

using namespace platform;

PlaybackEngine::Step PlaybackEngine::step(bool playing, FrameStore* movie, const FrameConversion& conversion,
                                          bool synchronous, std::int64_t now)
{
    const StepTransition t = stepTransition(state_, playing ? StepEvent::timerOn : StepEvent::timerOff);
    if (t.action == StepAction::none)
        return Step::idle;
    if (!movie) {
        // Nothing to play: a step that holds something lets go of it.
        return release(nullptr) ? Step::released : Step::idle;
    }
    switch (t.action) {
    case StepAction::start:
        if (!start(*movie, conversion, now))
            return Step::startFailed;
        // Set only after start succeeds, so a failure leaves the engine idle with nothing held.
        state_ = t.next;
        // The first step shows the frame the movie stands at.
        show(*movie, conversion);
        return Step::started;
    case StepAction::show: {
        const NextFrame next = nextPlaybackFrame(movie->position(), movie->frameCount(), synchronous, movie->length(),
                                                 ticksToHundredths(now - clockOrigin_));
        // Without this, the elapsed time would stay past the movie's length and each further step
        // would choose frame 1 again.
        if (next.restartClock)
            clockOrigin_ = now;
        // The next frame is chosen, then shown.
        movie->setPosition(next.position);
        show(*movie, conversion);
        return Step::shown;
    }
    case StepAction::release:
        state_ = t.next;
        release(movie);
        return Step::released;
    case StepAction::none:
        break;
    }
    return Step::idle;
}

bool PlaybackEngine::start(FrameStore& movie, const FrameConversion& conversion, std::int64_t now)
{
    // Zeroed because putFrame copies the buffer even when it converts nothing; the bitmap then
    // gets zeros instead of leftover memory.
    displayBlock_ = GlobalBlock(memMoveable | memZeroInit, displayBytes(movie, conversion.displayBits));
    display_ = GlobalLock(displayBlock_.handle());
    if (!display_ || !movie.lock()) {
        // Nothing to play into or from.
        display_.reset();
        displayBlock_.reset();
        return false;
    }
    movieLocked_ = true;
    table_ = GlobalLock(conversion.table);
    // Counted back from the current position, so a movie started at frame 5 of 10 goes on from
    // about there instead of jumping to frame 1.
    clockOrigin_ = playClockOrigin(now, movie.position(), movie.frameCount(), movie.length());
    return true;
}

void PlaybackEngine::show(FrameStore& movie, const FrameConversion& conversion)
{
    // The block as it is now: a command between two steps may have locked it anew.
    putFrame(movie, currentFrame(movie), table_.as<const std::uint16_t>(), conversion, display_.as<std::uint8_t>());
}

bool PlaybackEngine::release(FrameStore* movie)
{
    if (state_ == StepState::idle)
        return false;
    // The flag keeps the unlock paired with the one lock taken in start. Without a movie there is
    // nothing to unlock, but the engine's own locks still go.
    if (movieLocked_ && movie)
        movie->unlock();
    movieLocked_ = false;
    table_.reset();
    display_.reset();
    displayBlock_.reset();
    state_ = stepTransition(state_, StepEvent::released).next;
    return true;
}

void PlaybackEngine::anchorClock(const FrameStore& movie, std::int64_t now)
{
    // An idle engine needs no anchor, as start sets the origin itself.
    if (state_ != StepState::running || movie.frameCount() == 0)
        return;
    clockOrigin_ = playClockOrigin(now, movie.position(), movie.frameCount(), movie.length());
}

} // namespace zentavio
